// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// mojiconv's output: large writes to standard output as the text is made, and the messages
// on standard error.

#include <string>
#include <string_view>

namespace mojikoro::cli {

enum class WriteResult { Ok, BrokenPipe, Failed };

// Writes all of bytes to the file descriptor, retrying short writes. errno tells why when
// the result is Failed.
WriteResult WriteAll(int fd, std::string_view bytes);

// Writes bytes to standard output, or where SetOutput said: kOk, or kWriteFailed after a
// message (none when the reader has gone).
int WriteOutput(std::string_view program, std::string_view bytes);
// Where WriteOutput writes from now on, and its name in messages: a file rewritten in place.
void SetOutput(int fd, std::string name);
// Whether a write to standard output has failed: nothing more can reach it.
bool OutputFailed();

// "PROGRAM: message" as one line on standard error.
void PrintError(std::string_view program, std::string_view message);
// "PROGRAM: reason" and where the help is, on standard error; returns the usage-error exit
// status.
int UsageError(std::string_view program, std::string_view reason);

}  // namespace mojikoro::cli
