#pragma once
// Rewriting files in place: each file's new text goes to a new file beside it, which takes
// the file's place in one rename, so that the path holds the old text or the new one at
// every moment, whatever stops the program.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/input.h"

namespace mojikoro::cli {

struct InPlace {
    bool dryRun = false;                      // say what would be rewritten, rewrite nothing
    std::optional<std::string> backupSuffix;  // keep the old file as NAME + suffix
    bool keepTimes = true;                    // the new file gets the old one's times
};

// What a command does with the file: writes its new text with WriteOutput and returns its
// exit status.
using Rewrite = std::function<int(Input&)>;

// What became of one file, for the line that reports it.
enum class Rewritten { Replaced, WouldReplace, Unchanged, Failed };

// Rewrites the file at path by rewrite. The file is replaced when rewrite returns kOk and
// its text changed; unchangedStatus is a status that means the command left the text as it
// was. A regular file only, of the user running the program (or any for root), not
// read-only, and never through a link to another user's file. On failure says why in a
// message naming the file, which is left as it was. The new file keeps the owner, group (as
// far as the user may), mode and, unless told, times of the old one.
Rewritten RewriteInPlace(const std::string& path, const InPlace& how, int unchangedStatus,
                         const Rewrite& rewrite);

// "NAME: rewritten", "NAME: would be rewritten", "NAME: NOTE, left as it is".
std::string RewrittenLine(std::string_view name, Rewritten what, std::string_view unchangedNote);

}  // namespace mojikoro::cli
