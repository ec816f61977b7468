// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/dict_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "lookup/byte_search.h"
#include "platform/atomic_file.h"

namespace mojikoro::lookup {

std::optional<DictFile> DictFile::Open(const std::string& path) {
    const int fd = platform::OpenForReading(path);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return DictFile(fd, static_cast<std::int64_t>(st.st_size));
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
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

std::int64_t DictFile::ReadInto(char* out, std::int64_t offset, std::int64_t n) const {
    if (offset < 0 || n <= 0 || offset >= size_) return 0;
    // Clipped to the size taken at opening, so bytes appended to the file later are not read.
    n = std::min(n, size_ - offset);
    std::int64_t got = 0;
    // pread may return fewer bytes than asked before the end, so it is repeated for the rest.
    while (got < n) {
        const ssize_t r = ::pread(fd_, out + got, static_cast<std::size_t>(n - got),
                                  static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;  // the file shrank, or a read error: what was read is all there is
        got += r;
    }
    return got;
}

std::string DictFile::ReadAt(std::int64_t offset, std::int64_t n) const {
    if (offset < 0 || n <= 0 || offset >= size_) return {};
    std::string buf(static_cast<std::size_t>(std::min(n, size_ - offset)), '\0');
    buf.resize(static_cast<std::size_t>(ReadInto(buf.data(), offset, n)));
    return buf;
}

// A first block of 0 would stay 0 when doubled and Scan could not advance, hence at least 1.
FileCursor::FileCursor(const DictFile& file, std::int64_t firstBlock, std::int64_t maxBlock)
    : file_(file), block_(std::max<std::int64_t>(firstBlock, 1)), maxBlock_(maxBlock) {}

bool FileCursor::Holds(std::int64_t from, std::int64_t n) const {
    return from >= base_ && from + n <= base_ + held_;
}

// `from` must not lie past the end of the file, or the clamp's bounds would cross. The bytes held
// before are dropped, even those that overlap the new range.
void FileCursor::Load(std::int64_t from, std::int64_t n) {
    const std::int64_t want = std::clamp<std::int64_t>(n, 0, file_.Size() - from);
    if (want > capacity_) {
        // Not zero-filled: every byte used is read first.
        buf_ = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(want));
        capacity_ = want;
    }
    base_ = from;
    held_ = file_.ReadInto(buf_.get(), from, want);
    // From 200 with a maximum of 65536 the blocks go 200, 400, ... 51200, 65536. A first block
    // above the maximum keeps its size. The growth carries over from one search to the next.
    block_ = std::min(block_ * 2, std::max(maxBlock_, block_));
}

template <typename Search>
std::int64_t FileCursor::Scan(std::int64_t from, std::int64_t limit, std::int64_t len,
                              Search search) {
    limit = std::min(limit, file_.Size());
    from = std::max<std::int64_t>(from, 0);
    while (from < limit) {
        if (!Holds(from, len)) {
            // len - 1 bytes past the block's last start, so no occurrence is split.
            Load(from, std::min(block_, limit - from) + len - 1);
            if (!Holds(from, len)) return -1;  // fewer than len bytes left
        }
        const std::string_view held(buf_.get(), static_cast<std::size_t>(held_));
        const std::size_t hit = search(held, static_cast<std::size_t>(from - base_));
        if (hit != std::string_view::npos) {
            const std::int64_t at = base_ + static_cast<std::int64_t>(hit);
            // The buffer may reach past `limit` after an earlier, larger load, so a hit there has
            // to be rejected.
            return at < limit ? at : -1;
        }
        // The first start whose `len` bytes are not all held. With base 0, a block of 200 and a
        // 3-byte needle, 202 bytes are held, starts 0 to 199 are done and the next is 200.
        from = base_ + held_ - len + 1;
    }
    return -1;
}

std::int64_t FileCursor::Find(std::string_view needle, std::int64_t from, std::int64_t limit) {
    if (needle.empty()) return from < std::min(limit, file_.Size()) ? from : -1;
    return Scan(
        from, limit, static_cast<std::int64_t>(needle.size()),
        [needle](std::string_view held, std::size_t at) { return FindBytes(held, needle, at); });
}

std::int64_t FileCursor::FindLineBreak(std::int64_t from, std::int64_t limit) {
    return Scan(from, limit, 1, [](std::string_view held, std::size_t at) {
        return held.find_first_of("\r\n", at);
    });
}

std::string FileCursor::Bytes(std::int64_t offset, std::int64_t n) const {
    if (n <= 0) return {};
    // Held bytes are copied without a read. Otherwise the file is read directly and the buffer
    // stays as it is, so the next search can still use it.
    if (Holds(offset, n)) {
        return std::string(buf_.get() + (offset - base_), static_cast<std::size_t>(n));
    }
    return file_.ReadAt(offset, n);
}

}  // namespace mojikoro::lookup

namespace mojikoro::lookup {

bool RegularFileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace mojikoro::lookup
