// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A dictionary or word-list file open for one search: reads at positions (pread), never
// the whole file at once. Offsets here count from 0.

#include <cstdint>
#include <memory>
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
    // The same into out, which must hold n bytes; returns the count read.
    std::int64_t ReadInto(char* out, std::int64_t offset, std::int64_t n) const;

  private:
    DictFile(int fd, std::int64_t size) : fd_(fd), size_(size) {}
    int fd_ = -1;
    std::int64_t size_ = 0;
};

// Reads a file forward through one reused buffer. A scan reads a block, then blocks twice
// as large up to maxBlock, so a probe that finds its separator at once costs one small read
// and a long scan costs few calls.
class FileCursor final {
  public:
    FileCursor(const DictFile& file, std::int64_t firstBlock, std::int64_t maxBlock);

    // Offset of the first occurrence of needle that starts in [from, limit) (limit clipped
    // to the file); -1 when none.
    std::int64_t Find(std::string_view needle, std::int64_t from, std::int64_t limit);
    // Offset of the first CR or LF in [from, limit); -1 when none.
    std::int64_t FindLineBreak(std::int64_t from, std::int64_t limit);
    // Up to n bytes from offset, as DictFile::ReadAt.
    std::string Bytes(std::int64_t offset, std::int64_t n) const;

  private:
    bool Holds(std::int64_t from, std::int64_t n) const;
    // Reads up to n bytes from `from` into the buffer; each read makes the next one larger.
    void Load(std::int64_t from, std::int64_t n);
    template <typename Search>
    std::int64_t Scan(std::int64_t from, std::int64_t limit, std::int64_t len, Search search);

    const DictFile& file_;
    std::int64_t block_;
    std::int64_t maxBlock_;
    std::unique_ptr<char[]> buf_;
    std::int64_t capacity_ = 0;
    std::int64_t base_ = 0;
    std::int64_t held_ = 0;
};

}  // namespace mojikoro::lookup

namespace mojikoro::lookup {

// A regular file (or a link to one) exists at path; directories and devices do not count.
bool RegularFileExists(const std::string& path);

}  // namespace mojikoro::lookup
