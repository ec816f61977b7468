#pragma once
// Input and output for mojiconv. A regular file is mapped and seen whole; anything else
// (standard input, pipes, devices) is read a part at a time, on a thread of its own, into a
// few fixed buffers, or, for a command that needs the whole text, into memory that grows
// without copying, or held in a Spool. Output goes out in large writes as it is made.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "encoding/parallel.h"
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

// Anonymous memory that grows without copying (mremap) and that nothing touches before it is
// written, up to what the machine has.
class Memory final {
  public:
    Memory() = default;
    ~Memory() { Free(); }
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;

    // Room for at least n bytes in all, the bytes held kept; false when there is none.
    bool Reserve(std::size_t n);
    // Hands the pages from byte `from` on back to the system (they read as zeros after).
    void Drop(std::size_t from);
    void Free();
    char* Data() const { return data_; }
    std::size_t Capacity() const { return capacity_; }

  private:
    char* data_ = nullptr;
    std::size_t capacity_ = 0;
};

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
    std::size_t mapped_ = 0;  // length of the file's mapping at data_, 0 for none
    Memory read_;             // what was read, for a whole input that is not mapped
    bool anonymous_ = false;  // read_ holds the whole input
};

// Bytes a Spool holds in memory before it moves them to a file. Small: a longer text goes to
// the file anyway, and moving a large hold in one write stalls the reading of the input.
inline constexpr std::size_t kHeldInMemory = std::size_t{4} << 20;

// A text that must be seen whole before any of it is written, such as decode's from a pipe,
// held for a second reading: in memory up to a bound, past it in an unnamed temporary file
// (mode 0600, in $TMPDIR or /tmp; in memory still when no such file can be made), so that
// memory stays flat. Each part is shown to a watch as it is added, with the bytes the watch
// asked to see again (at most kMostLeft) in front.
class Spool final {
  public:
    // name: the input's, for messages.
    Spool(std::string name, PartReader watch, std::size_t inMemory = kHeldInMemory);
    ~Spool();
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    // Adds bytes at the end of the text; false (error set) when they cannot be held.
    bool Add(std::string_view bytes, std::string& error);
    // After the last Add: the watch sees the end of the text.
    void Finish();
    // Whether the text went to a file.
    bool Spilled() const { return file_ >= 0; }

    // Hands the text on in windows, one after another, each but the last ending where rule
    // allows a cut, so that converting each on its own gives the bytes of converting the
    // whole; the text in memory is one window. Each comes with the options for converting it
    // on the cores. Stops once window returns false. False (error set) when the file cannot
    // be read back.
    using Window = std::function<bool(std::string_view, const encoding::CoresOptions&)>;
    bool ReadAgain(encoding::CutRule rule, const Window& window, std::string& error);

  private:
    bool SpillToFile(std::string& error);
    bool WriteToFile(std::string_view bytes, std::string& error);
    void Watch(bool last);

    std::string name_;
    PartReader watch_;
    std::size_t inMemory_;
    Memory memory_;
    std::size_t base_ = 0;  // where in the text memory_ starts
    std::size_t used_ = 0;  // bytes of the text in memory_
    std::size_t seen_ = 0;  // where the watch goes on
    std::size_t total_ = 0;
    int file_ = -1;
    bool noFile_ = false;  // a file was tried and could not be made
    std::string directory_;
    std::size_t fileLimit_ = 0;  // the most the file may take of its file system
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
