#pragma once
// Whole-file input and whole-buffer output for mojiconv: a regular file is mapped, anything
// else (standard input, pipes) is read in large blocks; output goes out in large writes.

#include <cstddef>
#include <string>
#include <string_view>

namespace mojikoro::cli {

// The bytes of one input, held until Release() or destruction.
class Input final {
  public:
    Input() = default;
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Reads FILE ("-" for standard input). On failure returns false and sets error to
    // "NAME: reason".
    bool Open(const std::string& path, std::string& error);
    std::string_view Bytes() const { return mapped_ ? std::string_view(mapped_, size_) : read_; }
    void Release();

  private:
    char* mapped_ = nullptr;
    std::size_t size_ = 0;
    std::string read_;
};

enum class WriteResult { Ok, BrokenPipe, Failed };

// Writes all of bytes to the file descriptor, retrying short writes. errno tells why when
// the result is Failed.
WriteResult WriteAll(int fd, std::string_view bytes);

// "PROGRAM: message" as one line on standard error.
void PrintError(std::string_view program, std::string_view message);
// The reason and then the usage on standard error; returns the usage-error exit status.
int UsageError(std::string_view program, std::string_view reason, std::string_view usage);
inline constexpr int kUsageStatus = 2;

}  // namespace mojikoro::cli
