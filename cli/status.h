// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// mojiconv's exit statuses, shared by every command.

namespace mojikoro::cli {

inline constexpr int kOk = 0;
inline constexpr int kWriteFailed = 1;
inline constexpr int kUsageStatus = 2;
// An input that cannot be read or held, or that the command cannot convert as asked.
inline constexpr int kInputFailed = 2;
// An output that cannot be written, for a command whose status 1 tells what it found
// (mime-decode: no encoded word, repair: the text left alone): one of its errors.
inline constexpr int kWriteFailedAmongErrors = 2;

}  // namespace mojikoro::cli
