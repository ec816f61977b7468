// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// mojiconv's input. A regular file is mapped and seen whole; anything else (standard input,
// pipes, devices) is read a part at a time, on a thread of its own, into a few fixed
// buffers, or, for a command that needs the whole text, into memory that grows without
// copying.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "cli/memory.h"
#include "encoding/parts.h"

namespace mojikoro::cli {

using encoding::detail::Byte;

// Takes [p, end) and returns where the next part should start (the bytes from there go in
// front of it), or nullptr to read no further.
using PartReader = std::function<const Byte*(const Byte* p, const Byte* end, bool last)>;

class ReadAhead;

// How much of a pipe its reader holds ahead of the part being converted.
inline constexpr std::size_t kReadAhead = std::size_t{4} << 20;

// One input, held until Release() or destruction.
class Input final {
  public:
    Input() = default;
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Opens FILE ("-" for standard input). On failure returns false and sets error to
    // "NAME: reason".
    bool Open(const std::string& path, std::string& error);
    // Takes an open descriptor (closed with the input) as the input called name.
    bool Adopt(int fd, const std::string& name, std::string& error);
    // "standard input" or the file's name, for messages.
    const std::string& Name() const { return name_; }

    // Hands the input to step a part at a time, as PartReader says: a mapped file, or an
    // input that ReadWhole has read, in one part; anything else through one buffer of a
    // fixed size. False (error set) when a read fails or a file turns out shorter than it
    // was.
    bool ReadParts(const PartReader& step, std::string& error);
    // While ReadParts hands on a part of a pipe: whether the next one is at hand (read
    // ahead, or within a moment), so that a step may wait for it rather than take a short
    // part.
    bool MoreAtHand() const;

    // The whole input in text, valid until Release(): false (error set) when it cannot be
    // read or does not fit in memory.
    bool ReadWhole(std::string_view& text, std::string& error);
    // After the text of ReadWhole was used: false (error set) when the file has become
    // shorter meanwhile (then part of the text read as zeros).
    bool StillWhole(std::string& error) const;
    // About how many bytes there are: the file's size, or a part's for a pipe.
    std::size_t SizeHint() const;
    void Release();

    // The bytes of a mapped file before upTo are done with: their pages leave memory, so that
    // a long file read once from start to end is not resident whole (read again, they come
    // from the file anew). Nothing for other input.
    void Forget(const Byte* upTo);
    // Forget for the bytes [begin, end) alone, in any order and from any thread: the pages
    // wholly inside leave memory.
    void Forget(const char* begin, const char* end) const;

    // Whether the input is a file mapped whole, which ReadWhole views without reading.
    bool Mapped() const { return mapped_ != 0; }
    // Whether the input is a regular file (mapped, or too large for that).
    bool Regular() const { return regular_; }

  private:
    bool ReadIntoMemory(std::string& error);
    // Whether a regular file gave fewer bytes than it had when opened, or has fewer now.
    bool Shrank(std::size_t given) const;

    std::string name_;
    int fd_ = -1;
    bool regular_ = false;
    std::size_t fileSize_ = 0;  // a regular file's size when it was opened
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;      // length of the file's mapping at data_, 0 for none
    std::size_t forgotten_ = 0;   // the mapping's first bytes whose pages were let go
    Memory read_;                 // what was read, for a whole input that is not mapped
    bool anonymous_ = false;      // read_ holds the whole input
    ReadAhead* ahead_ = nullptr;  // of the ReadParts under way
    std::size_t taken_ = 0;       // parts ReadParts has taken from ahead_
};

}  // namespace mojikoro::cli
