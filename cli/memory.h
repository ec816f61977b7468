// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Memory for a text that must be held whole, and the bounds on it.

#include <cstddef>
#include <string>

namespace mojikoro::cli {

// The system's page size.
std::size_t PageSize();

// What memory a whole input may take: no more than the machine has, so that a text that
// cannot fit ends with a message rather than with the system killing the biggest process.
std::size_t MemoryCeiling();

// "NAME: too large to hold in memory (...)".
std::string TooLarge(const std::string& name);

// Anonymous memory that grows without copying (mremap) and that nothing touches before it is
// written, up to what the machine has.
class Memory final {
  public:
    Memory() = default;
    ~Memory() { Free(); }
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;

    // Room for at least n bytes in all, the bytes held kept; false when there is none.
    bool Reserve(std::size_t n);
    // Hands the pages from byte `from` on back to the system (they read as zeros after).
    void Drop(std::size_t from);
    void Free();
    char* Data() const { return data_; }
    std::size_t Capacity() const { return capacity_; }

  private:
    char* data_ = nullptr;
    std::size_t capacity_ = 0;
};

}  // namespace mojikoro::cli
