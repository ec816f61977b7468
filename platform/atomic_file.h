// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every file the program writes for the user (settings, stored strings, word lists) goes
// through here, so a crash or a full disk never leaves a half-written or missing file.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace mojikoro::platform {

struct FileWriteResult {
    bool ok = false;
    // What failed (no format when ok); its arguments are the file system's bytes and the
    // system's words, as they came (ForDisplay makes them a message box's).
    Message error;
    // The file was left alone on purpose (the user may not write it, or it is a link to
    // nothing or a loop) and the reporter has told the user why, now or at an earlier save
    // (see SetRefusedSaveReporter): a caller that shows its own failures stays quiet.
    bool told = false;
    explicit operator bool() const { return ok; }
};

// Replaces the file at `path` with `bytes`: writes a temporary file in the same directory,
// flushes it to disk, renames it over the old one and flushes the directory. At every moment
// the path holds either the old content or the new, never a mix or nothing. An existing
// file keeps its permission bits; a new one gets 0666 less the umask. A symbolic link is
// followed, so the file it points at is replaced and the link stays; a link whose target is
// missing, or links that loop, write nothing.
// An existing file the user may not write is never replaced: one of another user (the
// replacement would be ours) or one whose owner may not write it (read-only by choice).
// This is decided by owner and mode bits, so it holds for root too.
FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes);

// Where a refused save is told, in plain words, once per file: again only after a save of
// that file has succeeded since. Without a reporter the refusal is only in the result.
// The message is kSaveRefused with the reason as its reason, in the file system's bytes.
using RefusedSaveReporter = std::function<void(const Message& message)>;
void SetRefusedSaveReporter(RefusedSaveReporter reporter);

// Tells the reporter (above) of a save that failed for another reason (a full disk, a folder
// in the file's place), once per file as a refusal is told; the result comes back marked
// told when the reporter heard of it, now or earlier. For callers that keep in memory what
// they could not save and write it at their next save.
FileWriteResult TellFailedSave(const std::string& path, FileWriteResult result);

// Why path cannot be a file the program reads and writes: "PATH is a folder, not a file"
// (a device, a FIFO, a socket); a link is followed. Nothing for a regular file or none at all.
std::optional<Message> NotAFileProblem(const std::string& path);

// The message with the arguments of it and of its reasons (file names in the file system's
// bytes, the system's words: UTF-8) in Shift_JIS, as a message box takes them.
Message ForDisplay(Message message);

// Adds `bytes` to the end of the file (creating it when missing) with the same guarantee:
// the file is either as before or holds the whole addition. (Written as a replacement of
// the whole file; the program's files are small.)
FileWriteResult AppendToFile(const std::string& path, std::string_view bytes);

// The temporary file a save of `fileName` writes first, in the same directory:
// "." + fileName + ".tmp." + process id + "." + count. A save that is killed leaves it.
std::string TemporaryFileName(std::string_view fileName, long processId, unsigned count);
bool IsTemporaryFileName(std::string_view name);

// Removes the temporary files that unfinished saves left in `dir`: regular files of this
// user whose name has the pattern above and whose process is gone. Call only while no other
// copy of the program can be saving there. Returns how many were removed.
int RemoveLeftoverTemporaries(const std::string& dir);

// A read-only descriptor for a regular file (a link to one is followed), or -1. It opens
// without blocking and checks the kind of what it opened, so a FIFO or device in the path's
// place, or reached through a link, can neither hang the caller nor be read.
int OpenForReading(const std::string& path);

// The whole content of a regular file; nothing when it is missing or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

bool FileExists(const std::string& path);

}  // namespace mojikoro::platform
