#include "lookup/dict_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace mojikoro::lookup {
namespace {

constexpr std::int64_t kScanBlock = 4096;

}  // namespace

std::optional<DictFile> DictFile::Open(const std::string& path) {
    // Non-blocking so that opening a FIFO cannot hang the window; regular files ignore it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    return DictFile(fd, static_cast<std::int64_t>(st.st_size));
}

DictFile::DictFile(DictFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

DictFile& DictFile::operator=(DictFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
    }
    return *this;
}

DictFile::~DictFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::string DictFile::ReadAt(std::int64_t offset, std::int64_t n) const {
    if (offset < 0 || n <= 0 || offset >= size_) return {};
    n = std::min(n, size_ - offset);
    std::string buf(static_cast<std::size_t>(n), '\0');
    std::size_t got = 0;
    while (got < buf.size()) {
        ssize_t r = ::pread(fd_, buf.data() + got, buf.size() - got,
                            static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;  // the file shrank, or a read error: what was read is all there is
        got += static_cast<std::size_t>(r);
    }
    buf.resize(got);
    return buf;
}

std::int64_t DictFile::Find(std::string_view needle, std::int64_t from, std::int64_t limit) const {
    const auto len = static_cast<std::int64_t>(needle.size());
    if (len == 0) return from;
    limit = std::min(limit, size_);
    from = std::max<std::int64_t>(from, 0);
    while (from < limit) {
        // Each block overlaps the next by len - 1 bytes so no occurrence is split.
        std::string block = ReadAt(from, std::min(kScanBlock, limit - from) + len - 1);
        if (static_cast<std::int64_t>(block.size()) < len) return -1;
        auto hit = block.find(needle);
        if (hit != std::string::npos) {
            std::int64_t at = from + static_cast<std::int64_t>(hit);
            return at < limit ? at : -1;
        }
        from += static_cast<std::int64_t>(block.size()) - len + 1;
    }
    return -1;
}

std::int64_t DictFile::FindLineBreak(std::int64_t from) const {
    from = std::max<std::int64_t>(from, 0);
    while (from < size_) {
        std::string block = ReadAt(from, kScanBlock);
        if (block.empty()) return -1;
        auto hit = block.find_first_of("\r\n");
        if (hit != std::string::npos) return from + static_cast<std::int64_t>(hit);
        from += static_cast<std::int64_t>(block.size());
    }
    return -1;
}

}  // namespace mojikoro::lookup

namespace mojikoro::lookup {

bool RegularFileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace mojikoro::lookup
