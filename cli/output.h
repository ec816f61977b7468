#pragma once
// mojiconv's output: large writes to standard output as the text is made, and the messages
// on standard error.

#include <string_view>

namespace mojikoro::cli {

enum class WriteResult { Ok, BrokenPipe, Failed };

// Writes all of bytes to the file descriptor, retrying short writes. errno tells why when
// the result is Failed.
WriteResult WriteAll(int fd, std::string_view bytes);

// Writes bytes to standard output: kOk, or kWriteFailed after a message (none when the
// reader has gone).
int WriteOutput(std::string_view program, std::string_view bytes);

// "PROGRAM: message" as one line on standard error.
void PrintError(std::string_view program, std::string_view message);
// "PROGRAM: reason" and where the help is, on standard error; returns the usage-error exit
// status.
int UsageError(std::string_view program, std::string_view reason);

}  // namespace mojikoro::cli
