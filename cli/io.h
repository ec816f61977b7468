#pragma once
// Input and output for mojiconv. A regular file is mapped and seen whole; anything else
// (standard input, pipes, devices) is read a part at a time through one fixed buffer, or,
// for a command that needs the whole text, into memory that grows without copying. Output
// goes out in large writes as it is made.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "encoding/parts.h"

namespace mojikoro::cli {

inline constexpr int kOk = 0;
inline constexpr int kWriteFailed = 1;
inline constexpr int kUsageStatus = 2;
// An input that cannot be read, or held.
inline constexpr int kInputFailed = 2;

using encoding::detail::Byte;

// Takes [p, end) and returns where the next part should start (the bytes from there go in
// front of it), or nullptr to read no further.
using PartReader = std::function<const Byte*(const Byte* p, const Byte* end, bool last)>;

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
    // "standard input" or the file's name, for messages.
    const std::string& Name() const { return name_; }

    // Hands the input to step a part at a time, as PartReader says: a mapped file, or an
    // input that ReadWhole has read, in one part; anything else through one buffer of a
    // fixed size. False (error set) when a read fails or a file turns out shorter than it
    // was.
    bool ReadParts(const PartReader& step, std::string& error);

    // The whole input in text, valid until Release(): false (error set) when it cannot be
    // read or does not fit in memory.
    bool ReadWhole(std::string_view& text, std::string& error);
    // After the text of ReadWhole was used: false (error set) when the file has become
    // shorter meanwhile (then part of the text read as zeros).
    bool StillWhole(std::string& error) const;
    // About how many bytes there are: the file's size, or a part's for a pipe.
    std::size_t SizeHint() const;
    void Release();

    // Whether the input is a file mapped whole, which ReadWhole views without reading.
    bool Mapped() const { return mapped_ != 0 && !anonymous_; }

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
    std::size_t mapped_ = 0;  // length of the mapping at data_, 0 for none
    bool anonymous_ = false;  // the mapping holds what was read
};

enum class WriteResult { Ok, BrokenPipe, Failed };

// Writes all of bytes to the file descriptor, retrying short writes. errno tells why when
// the result is Failed.
WriteResult WriteAll(int fd, std::string_view bytes);

// Writes bytes to standard output: kOk, or kWriteFailed after a message (none when the
// reader has gone).
int WriteOutput(std::string_view program, std::string_view bytes);

// Runs a conversion over the whole input, its output to standard output as it is made;
// returns the exit status, after a message when something failed.
int ConvertInParts(std::string_view program, Input& input, const encoding::PartStep& step);

// "PROGRAM: message" as one line on standard error.
void PrintError(std::string_view program, std::string_view message);
// "PROGRAM: reason" and where the help is, on standard error; returns the usage-error exit
// status.
int UsageError(std::string_view program, std::string_view reason);

}  // namespace mojikoro::cli
