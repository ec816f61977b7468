// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "encoding/cp932.h"
#include "platform/message_texts.h"

namespace mojikoro::platform {
namespace {

FileWriteResult Failure(std::string_view what, const std::string& path, int err) {
    return {false, {what, {path, std::strerror(err)}}};
}

struct WriteTarget {
    std::string path;  // the file a write really lands on
    Message error;     // why nothing may be written there (no format when it may)
};

// A symbolic link is followed to the file it names; a link to nothing or a loop of links
// is refused, as writing there would replace the link or a file the user did not name.
WriteTarget ResolveWriteTarget(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return {path, {}};
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        auto target = std::filesystem::canonical(path, ec);
        if (!ec) return {target.string(), {}};
        return {{}, Failure(text::kCannotFollowLink, path, ec.value()).error};
    }
    const int err = errno;
    if (err == ELOOP) {
        return {{}, {text::kLinksLoop, {path}}};
    }
    if (err == ENOENT || err == ENOTDIR) {
        std::array<char, 4096> buffer{};
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n <= 0) return {{}, {text::kLinkToUnknown, {path}}};
        return {{},
                {text::kLinkToMissing,
                 {path, std::string(buffer.data(), static_cast<std::size_t>(n))}}};
    }
    return {{}, Failure(text::kCannotFollowLink, path, err).error};
}

// Why an existing file must be left alone; nothing when it may be replaced.
std::optional<Message> RefusalToReplace(const std::string& path, const struct stat& st) {
    if (st.st_uid != ::geteuid()) return Message{text::kOtherUsersFile, {path}};
    if ((st.st_mode & S_IWUSR) == 0) return Message{text::kReadOnlyFile, {path}};
    return std::nullopt;
}

std::mutex reporterMutex;
RefusedSaveReporter refusedReporter;
std::set<std::string> toldRefusals;

FileWriteResult Refused(const std::string& target, Message message) {
    RefusedSaveReporter report;
    bool told = false;
    {
        std::lock_guard lock(reporterMutex);
        told = static_cast<bool>(refusedReporter);
        if (told && toldRefusals.insert(target).second) report = refusedReporter;
    }
    // Called unlocked: a message box runs an event loop, which may save again.
    if (report) report({text::kSaveRefused, {}, {message}});
    return {false, std::move(message), told};
}

void ForgetRefusal(const std::string& target) {
    std::lock_guard lock(reporterMutex);
    toldRefusals.erase(target);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

FileWriteResult TellFailedSave(const std::string& path, FileWriteResult result) {
    if (result.ok || result.told) return result;
    return Refused(path, std::move(result.error));
}

std::optional<Message> NotAFileProblem(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::nullopt;
    const std::string_view kind = S_ISDIR(st.st_mode)    ? text::kIsAFolder
                                  : S_ISFIFO(st.st_mode) ? text::kIsAFifo
                                  : S_ISSOCK(st.st_mode) ? text::kIsASocket
                                  : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)
                                      ? text::kIsADevice
                                      : text::kIsNoRegularFile;
    return Message{kind, {path}};
}

Message ForDisplay(Message message) {
    for (std::string& arg : message.args) arg = encoding::FileNameToCp932(arg);
    for (Message& reason : message.reasons) reason = ForDisplay(std::move(reason));
    return message;
}

void SetRefusedSaveReporter(RefusedSaveReporter reporter) {
    std::lock_guard lock(reporterMutex);
    refusedReporter = std::move(reporter);
    toldRefusals.clear();
}

FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const WriteTarget resolved = ResolveWriteTarget(path);
    if (!resolved.error.format.empty()) return Refused(path, resolved.error);
    const std::string& target = resolved.path;
    std::filesystem::path targetPath(target);
    std::string dir = targetPath.parent_path().string();
    if (dir.empty()) dir = ".";

    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return {false, *NotAFileProblem(target)};
    if (existed) {
        if (std::optional<Message> refusal = RefusalToReplace(target, old))
            return Refused(target, std::move(*refusal));
    }

    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + "/" + TemporaryFileName(targetPath.filename().string(), ::getpid(), counter++);
        // 0666 lets the umask decide for a new file, as any other file the user creates.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return Failure(text::kCannotCreate, temp, errno);
    }
    if (fd < 0) return Failure(text::kCannotCreate, temp, EEXIST);

    auto abandon = [&](std::string_view what) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Failure(what, target, err);
    };
    if (existed) {
        if (::fchmod(fd, old.st_mode & 07777) != 0) return abandon(text::kCannotSetPermissions);
        // Keep the group (a set-group-id folder's, say) when we may; ignored otherwise.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) errno = 0;
    }
    if (!WriteAll(fd, bytes)) return abandon(text::kCannotWrite);
    if (::fsync(fd) != 0) return abandon(text::kCannotFlush);
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return Failure(text::kCannotWrite, target, err);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return Failure(text::kCannotReplace, target, err);
    }
    SyncDirectory(dir);
    ForgetRefusal(path);
    ForgetRefusal(target);
    return {true, {}};
}

FileWriteResult AppendToFile(const std::string& path, std::string_view bytes) {
    std::string content;
    if (FileExists(path)) {
        auto old = ReadWholeFile(path);
        // Never replace a file we could not read: that would lose its content.
        if (!old) return {false, {text::kCannotRead, {path}}};
        content = std::move(*old);
    }
    content.append(bytes);
    return WriteFileAtomically(path, content);
}

namespace {

constexpr std::string_view kTemporaryInfix = ".tmp.";

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process id of a temporary file's name; 0 when the name is not one.
long TemporaryOwner(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    const auto lastDot = name.rfind('.');
    const std::string_view count = name.substr(lastDot + 1);
    const std::string_view rest = name.substr(0, lastDot);
    const auto infix = rest.rfind(kTemporaryInfix);
    // A target name of at least one byte between the leading dot and the infix.
    if (infix == std::string_view::npos || infix < 2) return 0;
    const std::string_view pid = rest.substr(infix + kTemporaryInfix.size());
    if (!AllDigits(pid) || pid.size() > 9 || !AllDigits(count)) return 0;
    return std::stol(std::string(pid));
}

}  // namespace

std::string TemporaryFileName(std::string_view fileName, long processId, unsigned count) {
    std::string name = ".";
    name += fileName;
    name += kTemporaryInfix;
    name += std::to_string(processId);
    name += '.';
    name += std::to_string(count);
    return name;
}

bool IsTemporaryFileName(std::string_view name) { return TemporaryOwner(name) > 0; }

int RemoveLeftoverTemporaries(const std::string& dir) {
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return 0;
    DIR* listing = ::fdopendir(dirFd);
    if (listing == nullptr) {
        ::close(dirFd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const long owner = TemporaryOwner(entry->d_name);
        if (owner <= 0) continue;
        // A process of that number still alive may be saving (in another directory that
        // links here): its file is not left over.
        if (::kill(static_cast<pid_t>(owner), 0) == 0 || errno == EPERM) continue;
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(listing);
    return removed;
}

int OpenForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const int fd = OpenForReading(path);
    if (fd < 0) return std::nullopt;
    std::string content;
    char block[65536];
    for (;;) {
        const ssize_t r = ::read(fd, block, sizeof block);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (r == 0) break;
        content.append(block, static_cast<std::size_t>(r));
    }
    ::close(fd);
    return content;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace mojikoro::platform
