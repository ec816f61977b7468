#include "cli/lookup_command.h"

#include <cstdio>

namespace mojikoro::cli {

int RunLookupCommand(int /*argc*/, char** /*argv*/) {
    std::fputs("lookup: not available yet\n", stderr);
    return 2;
}

}  // namespace mojikoro::cli
