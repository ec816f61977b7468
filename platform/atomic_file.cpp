#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace mojikoro::platform {
namespace {

FileWriteResult Failure(const std::string& what, const std::string& path, int err) {
    return {false, what + " " + path + ": " + std::strerror(err)};
}

// The file a write really lands on: the target of a symbolic link, else the path itself.
std::string WriteTarget(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        auto target = std::filesystem::weakly_canonical(path, ec);
        if (!ec) return target.string();
    }
    return path;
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

FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string target = WriteTarget(path);
    std::filesystem::path targetPath(target);
    std::string dir = targetPath.parent_path().string();
    if (dir.empty()) dir = ".";

    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return {false, target + " is not a regular file"};

    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + "/." + targetPath.filename().string() + ".tmp." + std::to_string(::getpid()) +
               "." + std::to_string(counter++);
        // 0666 lets the umask decide for a new file, as any other file the user creates.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return Failure("Cannot create", temp, errno);
    }
    if (fd < 0) return Failure("Cannot create", temp, EEXIST);

    auto abandon = [&](const char* what) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Failure(what, target, err);
    };
    if (existed) {
        if (::fchmod(fd, old.st_mode & 07777) != 0) return abandon("Cannot set permissions for");
        // Keep the owner when we may (running as root on a user's file); ignored otherwise.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) errno = 0;
    }
    if (!WriteAll(fd, bytes)) return abandon("Cannot write");
    if (::fsync(fd) != 0) return abandon("Cannot flush");
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return Failure("Cannot write", target, err);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return Failure("Cannot replace", target, err);
    }
    SyncDirectory(dir);
    return {true, {}};
}

FileWriteResult AppendToFile(const std::string& path, std::string_view bytes) {
    std::string content;
    if (FileExists(path)) {
        auto old = ReadWholeFile(path);
        // Never replace a file we could not read: that would lose its content.
        if (!old) return {false, "Cannot read " + path};
        content = std::move(*old);
    }
    content.append(bytes);
    return WriteFileAtomically(path, content);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return content;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace mojikoro::platform
