// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/output.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "cli/status.h"

namespace mojikoro::cli {

WriteResult WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno == EPIPE ? WriteResult::BrokenPipe : WriteResult::Failed;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return WriteResult::Ok;
}

namespace {
int outputFd = STDOUT_FILENO;
bool outputFailed = false;
std::string outputName = "standard output";
}  // namespace

void SetOutput(int fd, std::string name) {
    outputFd = fd;
    outputName = std::move(name);
}

bool OutputFailed() { return outputFailed; }

int WriteOutput(std::string_view program, std::string_view bytes) {
    switch (WriteAll(outputFd, bytes)) {
        case WriteResult::Ok:
            return kOk;
        case WriteResult::BrokenPipe:
            outputFailed = true;
            return kWriteFailed;  // the reader left: nothing to say
        case WriteResult::Failed:
            break;
    }
    // The bytes themselves could not be read: a mapped input that shrank under the write.
    if (errno == EFAULT) std::raise(SIGBUS);
    PrintError(program, outputName + ": " + std::strerror(errno));
    outputFailed = outputFd == STDOUT_FILENO;
    return kWriteFailed;
}

void PrintError(std::string_view program, std::string_view message) {
    std::string line(program);
    line += ": ";
    line += message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int UsageError(std::string_view program, std::string_view reason) {
    PrintError(program, reason);
    std::fputs("Try 'mojiconv --help'.\n", stderr);
    return kUsageStatus;
}

}  // namespace mojikoro::cli
