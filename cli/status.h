#pragma once
// mojiconv's exit statuses, shared by every command.

namespace mojikoro::cli {

inline constexpr int kOk = 0;
inline constexpr int kWriteFailed = 1;
inline constexpr int kUsageStatus = 2;
// An input that cannot be read, or held.
inline constexpr int kInputFailed = 2;

}  // namespace mojikoro::cli
