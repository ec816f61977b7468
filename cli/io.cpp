#include "cli/io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mojikoro::cli {
namespace {

class Fd final {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ > STDERR_FILENO) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Reads to the end in large blocks; sizeHint (when known) avoids regrowing.
bool ReadAll(int fd, std::size_t sizeHint, std::string& out) {
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    std::size_t len = 0;
    out.resize(sizeHint + kBlock);
    for (;;) {
        if (out.size() - len < kBlock) out.resize(out.size() * 2);
        const ssize_t n = ::read(fd, out.data() + len, out.size() - len);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        len += static_cast<std::size_t>(n);
    }
    out.resize(len);
    out.shrink_to_fit();
    return true;
}

}  // namespace

Input::~Input() { Release(); }

void Input::Release() {
    if (mapped_ != nullptr) ::munmap(mapped_, size_);
    mapped_ = nullptr;
    size_ = 0;
    std::string().swap(read_);
}

bool Input::Open(const std::string& path, std::string& error) {
    Release();
    const bool isStdin = path == "-";
    const std::string name = isStdin ? "standard input" : path;
    auto fail = [&](int err) {
        error = name + ": " + std::strerror(err);
        return false;
    };
    Fd fd(isStdin ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return fail(errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return fail(errno);
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        const auto size = static_cast<std::size_t>(st.st_size);
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
        if (map != MAP_FAILED) {
            ::madvise(map, size, MADV_SEQUENTIAL);
            mapped_ = static_cast<char*>(map);
            size_ = size;
            return true;
        }
    }
    const std::size_t hint = S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
    if (!ReadAll(fd.get(), hint, read_)) return fail(errno);
    return true;
}

WriteResult WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno == EPIPE ? WriteResult::BrokenPipe : WriteResult::Failed;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return WriteResult::Ok;
}

void PrintError(std::string_view program, std::string_view message) {
    std::string line(program);
    line += ": ";
    line += message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int UsageError(std::string_view program, std::string_view reason, std::string_view usage) {
    PrintError(program, reason);
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    return kUsageStatus;
}

}  // namespace mojikoro::cli
