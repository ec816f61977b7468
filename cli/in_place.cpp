// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "cli/output.h"
#include "cli/status.h"
#include "platform/atomic_file.h"

namespace mojikoro::cli {
namespace {

void Complain(const std::string& name, const std::string& why) {
    PrintError("mojiconv", name + ": " + why + ", so it was left as it is");
}

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// A descriptor closed at the end of its scope.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Whether the two open files hold the same bytes.
bool SameBytes(int a, int b) {
    struct stat sa {
    }, sb{};
    if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0 || sa.st_size != sb.st_size) return false;
    constexpr std::size_t kBlock = std::size_t{1} << 16;
    const auto x = std::make_unique<char[]>(kBlock), y = std::make_unique<char[]>(kBlock);
    for (off_t at = 0; at < sa.st_size;) {
        const ssize_t n = ::pread(a, x.get(), kBlock, at);
        if (n <= 0 || ::pread(b, y.get(), static_cast<std::size_t>(n), at) != n ||
            std::memcmp(x.get(), y.get(), static_cast<std::size_t>(n)) != 0)
            return false;
        at += n;
    }
    return true;
}

std::atomic<unsigned> counter{0};

// A new file in dir beside base, mode 0600 until it is finished; -1 (errno set) on failure.
int CreateBeside(int dir, const std::string& base, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = platform::TemporaryFileName(base, ::getpid(), counter++);
        const int fd =
            ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives the new file the old one's owner, mode and times; false with errno set.
bool CopyAttributes(int fd, const struct stat& old, bool keepTimes) {
    // The owner first: a change of owner clears the set-id bits. The group is kept where
    // the user may set it.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
        ::fchown(fd, old.st_uid, static_cast<gid_t>(-1)) != 0 && old.st_uid != ::geteuid())
        return false;
    if (::fchmod(fd, old.st_mode & 07777) != 0) return false;
    if (keepTimes) {
        const struct timespec times[2] = {old.st_atim, old.st_mtim};
        if (::futimens(fd, times) != 0) return false;
    }
    return true;
}

}  // namespace

InPlaceRewriter::InPlaceRewriter(InPlace how, Report report)
    : how_(std::move(how)), report_(std::move(report)) {}

InPlaceRewriter::~InPlaceRewriter() {
    // Files not put in place (a report could not be written): their new texts go.
    for (Waiting& w : waiting_) {
        if (w.dir >= 0) {
            if (!w.temp.empty()) ::unlinkat(w.dir, w.temp.c_str(), 0);
            ::close(w.dir);
        }
    }
}

void InPlaceRewriter::Rewrite(const std::string& path, int unchangedStatus,
                              const WriteNewText& rewrite) {
    const Rewritten what = Prepare(path, unchangedStatus, rewrite);
    if (what == Rewritten::Failed) failed_ = true;
    if (what != Rewritten::Replaced) waiting_.push_back({path, what, -1, {}, {}, 0});
    if (waiting_.size() >= kMostWaiting || waitingBytes_ >= kMostWaitingBytes) Flush();
}

Rewritten InPlaceRewriter::Prepare(const std::string& path, int unchangedStatus,
                                   const WriteNewText& rewrite) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        PrintError("mojiconv", path + ": " + std::strerror(errno));
        return Rewritten::Failed;
    }
    // A link is followed to its file, which is rewritten in its own folder.
    std::string real = path;
    if (S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) == nullptr) {
            Complain(path,
                     std::string("it is a link that leads nowhere (") + std::strerror(errno) + ")");
            return Rewritten::Failed;
        }
        real = resolved;
    }
    const std::size_t slash = real.rfind('/');
    const std::string dirName = slash == std::string::npos ? "." : real.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? real : real.substr(slash + 1);
    Fd dir(::open(dirName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) {
        PrintError("mojiconv", path + ": " + std::strerror(errno));
        return Rewritten::Failed;
    }
    // Not blocking: a FIFO in the file's place is refused, not waited on.
    int fd =
        ::openat(dir.fd, base.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        PrintError("mojiconv", path + ": " + std::strerror(errno));
        return Rewritten::Failed;
    }
    struct stat old {};
    if (::fstat(fd, &old) != 0 || !S_ISREG(old.st_mode)) {
        ::close(fd);
        Complain(path, "it is " + KindOf(old.st_mode));
        return Rewritten::Failed;
    }
    if (S_ISLNK(link.st_mode) && old.st_uid != ::geteuid()) {
        ::close(fd);
        Complain(path, "it is a link to a file of another user");
        return Rewritten::Failed;
    }
    if (old.st_uid != ::geteuid() && ::geteuid() != 0) {
        ::close(fd);
        Complain(path, "it belongs to another user");
        return Rewritten::Failed;
    }
    if ((old.st_mode & S_IWUSR) == 0) {
        ::close(fd);
        Complain(path, "it is read-only");
        return Rewritten::Failed;
    }
    const Fd original(::dup(fd));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Input input;
    std::string error;
    if (!input.Adopt(fd, path, error)) {
        PrintError("mojiconv", error);
        return Rewritten::Failed;
    }
    std::string tempName;
    const Fd temp(CreateBeside(dir.fd, base, tempName));
    if (temp.fd < 0) {
        Complain(path,
                 std::string("no new file can be made beside it (") + std::strerror(errno) + ")");
        return Rewritten::Failed;
    }
    bool keepTemp = false;
    const auto removeTemp = [&] {
        if (!keepTemp) ::unlinkat(dir.fd, tempName.c_str(), 0);
    };
    SetOutput(temp.fd, path + "'s new text in " + dirName);
    const int status = rewrite(input);
    SetOutput(STDOUT_FILENO, "standard output");
    input.Release();
    if (status == unchangedStatus || (status == kOk && SameBytes(original.fd, temp.fd))) {
        removeTemp();
        return Rewritten::Unchanged;
    }
    if (status != kOk) {
        removeTemp();
        PrintError("mojiconv", path + ": left as it was");
        return Rewritten::Failed;
    }
    if (!CopyAttributes(temp.fd, old, how_.keepTimes)) {
        const int err = errno;
        removeTemp();
        Complain(path, std::string("its new text cannot be finished (") + std::strerror(err) + ")");
        return Rewritten::Failed;
    }
    if (how_.dryRun) {
        removeTemp();
        return Rewritten::WouldReplace;
    }
    // It waits, with its folder open, for the flush that puts its text on the disk.
    struct stat written {};
    ::fstat(temp.fd, &written);
    waitingBytes_ += static_cast<std::size_t>(written.st_size);
    keepTemp = true;
    waiting_.push_back({path, Rewritten::Replaced, dir.fd, base, tempName, old.st_dev});
    dir.fd = -1;
    return Rewritten::Replaced;
}

bool InPlaceRewriter::Flush() {
    // One flush of each file system for all the new texts, rather than one for each file:
    // only then may a rename make a new text the file's.
    std::vector<dev_t> flushed;
    for (const Waiting& w : waiting_) {
        if (w.dir < 0 || std::ranges::find(flushed, w.device) != flushed.end()) continue;
        ::syncfs(w.dir);
        flushed.push_back(w.device);
    }
    for (Waiting& w : waiting_) {
        if (w.dir >= 0 && !PutInPlace(w)) {
            w.what = Rewritten::Failed;
            failed_ = true;
        }
    }
    // And one for the renames, before a file is reported rewritten.
    flushed.clear();
    for (Waiting& w : waiting_) {
        if (w.dir < 0) continue;
        if (std::ranges::find(flushed, w.device) == flushed.end()) {
            ::syncfs(w.dir);
            flushed.push_back(w.device);
        }
        ::close(w.dir);
        w.dir = -1;
    }
    bool reported = true;
    for (const Waiting& w : waiting_) {
        if (w.what != Rewritten::Failed && reported) reported = report_(w.path, w.what);
    }
    waiting_.clear();
    waitingBytes_ = 0;
    return reported;
}

bool InPlaceRewriter::PutInPlace(Waiting& w) {
    const auto fail = [&](const std::string& why) {
        ::unlinkat(w.dir, w.temp.c_str(), 0);
        w.temp.clear();
        Complain(w.path, why);
        return false;
    };
    if (how_.backupSuffix) {
        // The old file itself becomes the backup: a second name for it, put in place at once.
        std::string linkName;
        const Fd spare(CreateBeside(w.dir, w.base, linkName));
        bool backedUp = spare.fd >= 0 && ::unlinkat(w.dir, linkName.c_str(), 0) == 0 &&
                        ::linkat(w.dir, w.base.c_str(), w.dir, linkName.c_str(), 0) == 0;
        if (backedUp && ::renameat(w.dir, linkName.c_str(), w.dir,
                                   (w.base + *how_.backupSuffix).c_str()) != 0) {
            backedUp = false;
            ::unlinkat(w.dir, linkName.c_str(), 0);
        }
        if (!backedUp)
            return fail("its backup " + w.base + *how_.backupSuffix + " cannot be made (" +
                        std::strerror(errno) + ")");
    }
    if (::renameat(w.dir, w.temp.c_str(), w.dir, w.base.c_str()) != 0)
        return fail(std::string("it cannot be replaced (") + std::strerror(errno) + ")");
    w.temp.clear();
    return true;
}

std::string RewrittenLine(std::string_view name, Rewritten what, std::string_view unchangedNote) {
    std::string line(name);
    switch (what) {
        case Rewritten::Replaced:
            line += ": rewritten";
            break;
        case Rewritten::WouldReplace:
            line += ": would be rewritten";
            break;
        case Rewritten::Unchanged:
            line += ": ";
            line += unchangedNote;
            line += ", left as it is";
            break;
        case Rewritten::Failed:
            line += ": left as it was";
            break;
    }
    line += '\n';
    return line;
}

}  // namespace mojikoro::cli
