#pragma once
// A dictionary file open for one search: fixed-size reads at positions (pread), never the
// whole file. Offsets here count from 0.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mojikoro::lookup {

class DictFile final {
  public:
    // Nothing when the path cannot be opened for reading or is not a regular file (a FIFO
    // or device would block or never end).
    static std::optional<DictFile> Open(const std::string& path);

    DictFile(DictFile&& other) noexcept;
    DictFile& operator=(DictFile&& other) noexcept;
    DictFile(const DictFile&) = delete;
    DictFile& operator=(const DictFile&) = delete;
    ~DictFile();

    // The length in bytes when opened.
    std::int64_t Size() const { return size_; }

    // Up to n bytes from offset; fewer at the end of the file (or when a read fails), none
    // for an offset outside the file.
    std::string ReadAt(std::int64_t offset, std::int64_t n) const;

    // Offset of the first occurrence of needle starting at or after `from` and starting
    // before `limit` (clipped to the file), read in fixed-size blocks; -1 when none.
    std::int64_t Find(std::string_view needle, std::int64_t from, std::int64_t limit) const;

    // Offset of the first CR or LF at or after `from`; -1 when none.
    std::int64_t FindLineBreak(std::int64_t from) const;

  private:
    DictFile(int fd, std::int64_t size) : fd_(fd), size_(size) {}
    int fd_ = -1;
    std::int64_t size_ = 0;
};

}  // namespace mojikoro::lookup

namespace mojikoro::lookup {

// A regular file (or a link to one) exists at path; directories and devices do not count.
bool RegularFileExists(const std::string& path);

}  // namespace mojikoro::lookup
