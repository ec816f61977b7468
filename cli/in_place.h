// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rewriting files in place: each file's new text goes to a new file beside it, which takes
// the file's place in one rename, so that the path holds the old text or the new one at
// every moment, whatever stops the program.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/input.h"

namespace mojikoro::cli {

struct InPlace {
    bool dryRun = false;                      // say what would be rewritten, rewrite nothing
    std::optional<std::string> backupSuffix;  // keep the old file as NAME + suffix
    bool keepTimes = true;                    // the new file gets the old one's times
};

// What a command does with the file: writes its new text with WriteOutput and returns its
// exit status.
using WriteNewText = std::function<int(Input&)>;

// What became of one file, for the line that reports it.
enum class Rewritten { Replaced, WouldReplace, Unchanged, Failed };

// Rewrites files one after another. Each file's new text is written beside it and waits;
// every few dozen files (and at Flush) one flush of their file systems puts the new texts on
// the disk, and then each takes its file's place.
class InPlaceRewriter final {
  public:
    // Tells what became of a file (not of one that failed, which a message names): false when
    // the report could not be written.
    using Report = std::function<bool(const std::string& path, Rewritten what)>;
    InPlaceRewriter(InPlace how, Report report);
    ~InPlaceRewriter();
    InPlaceRewriter(const InPlaceRewriter&) = delete;
    InPlaceRewriter& operator=(const InPlaceRewriter&) = delete;

    // Rewrites the file at path by rewrite. The file is replaced when rewrite returns kOk and
    // its text changed; unchangedStatus is a status that means the command left the text as
    // it was. A regular file only, of the user running the program (or any for root), not
    // read-only, and never through a link to another user's file. On failure says why in a
    // message naming the file, which is left as it was. The new file keeps the owner, group
    // (as far as the user may), mode and, unless told, times of the old one.
    void Rewrite(const std::string& path, int unchangedStatus, const WriteNewText& rewrite);
    // Puts every file that waits in place and reports each, in the order given; false when a
    // report could not be written.
    bool Flush();
    // Whether some file could not be rewritten.
    bool AnyFailed() const { return failed_; }

  private:
    struct Waiting {
        std::string path;
        Rewritten what;
        int dir;           // the folder's descriptor while its new text waits, else -1
        std::string base;  // the file's name in it
        std::string temp;  // the new text's name beside it
        dev_t device;
    };
    static constexpr std::size_t kMostWaiting = 64;
    static constexpr std::size_t kMostWaitingBytes = std::size_t{64} << 20;

    Rewritten Prepare(const std::string& path, int unchangedStatus, const WriteNewText& rewrite);
    bool PutInPlace(Waiting& w);

    InPlace how_;
    Report report_;
    std::vector<Waiting> waiting_;
    std::size_t waitingBytes_ = 0;
    bool failed_ = false;
};

// "NAME: rewritten", "NAME: would be rewritten", "NAME: NOTE, left as it is".
std::string RewrittenLine(std::string_view name, Rewritten what, std::string_view unchangedNote);

}  // namespace mojikoro::cli
