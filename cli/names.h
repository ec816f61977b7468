// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// mojiconv names [-r] [--apply] PATH...
// argv[0] is "names". Lists the file names that are Shift_JIS, EUC-JP or JIS bytes, or
// Unicode mojibake, as "old -> new" on standard output, and renames them with --apply.
// Exit status 0, 1 when a name could not be read, told apart or changed (one line on
// standard error each), 2 for a usage error.

#include <optional>
#include <string>
#include <string_view>

namespace mojikoro::cli {

// The name a file called `name` should have: its legacy bytes decoded as the guess reads
// them, or its mojibake repaired. Nothing when the name is right as it is. `undecided` is
// set for a name that is no UTF-8 and no Japanese encoding reads whole.
std::optional<std::string> NewFileName(std::string_view name, bool& undecided);

int RunNamesCommand(int argc, char** argv);

}  // namespace mojikoro::cli
