// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace mojikoro::cli {

std::size_t PageSize() {
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
}

std::size_t MemoryCeiling() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return SIZE_MAX;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}

std::string TooLarge(const std::string& name) {
    return name + ": too large to hold in memory (this command needs the whole text at once)";
}

bool Memory::Reserve(std::size_t n) {
    if (n <= capacity_) return true;
    const std::size_t page = PageSize();
    // Doubling: a text read a little at a time is moved (by its page tables only) a few times.
    const std::size_t wanted = (std::max(n, capacity_ * 2) + page - 1) / page * page;
    if (wanted > MemoryCeiling()) return false;
    void* region = data_ == nullptr ? ::mmap(nullptr, wanted, PROT_READ | PROT_WRITE,
                                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)
                                    : ::mremap(data_, capacity_, wanted, MREMAP_MAYMOVE);
    if (region == MAP_FAILED) return false;
    data_ = static_cast<char*>(region);
    capacity_ = wanted;
    ::madvise(data_, capacity_, MADV_HUGEPAGE);
    return true;
}

void Memory::Drop(std::size_t from) {
    const std::size_t page = PageSize();
    from = (from + page - 1) / page * page;
    if (from < capacity_) ::madvise(data_ + from, capacity_ - from, MADV_DONTNEED);
}

void Memory::Free() {
    if (data_ != nullptr) ::munmap(data_, capacity_);
    data_ = nullptr;
    capacity_ = 0;
}

}  // namespace mojikoro::cli
