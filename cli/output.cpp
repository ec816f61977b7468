#include "cli/output.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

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

int WriteOutput(std::string_view program, std::string_view bytes) {
    switch (WriteAll(STDOUT_FILENO, bytes)) {
        case WriteResult::Ok:
            return kOk;
        case WriteResult::BrokenPipe:
            return kWriteFailed;  // the reader left: nothing to say
        case WriteResult::Failed:
            break;
    }
    // The bytes themselves could not be read: a mapped input that shrank under the write.
    if (errno == EFAULT) std::raise(SIGBUS);
    PrintError(program, std::string("standard output: ") + std::strerror(errno));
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
