// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the conversions of large texts use several cores (encoding/parallel.h).

#include <cstddef>
#include <memory>

namespace mojikoro::encoding {

// The Pieces routines convert texts from this size on several cores.
inline constexpr std::size_t kOnCoresFrom = std::size_t{16} << 20;

// The output buffers of ConvertOnCores, kept from one call to the next by a caller that
// converts a long text window by window, so that every window writes into memory already
// touched (fresh memory first touched on many threads at once costs more than converting).
class CoresBuffers {
  public:
    CoresBuffers();
    ~CoresBuffers();
    CoresBuffers(const CoresBuffers&) = delete;
    CoresBuffers& operator=(const CoresBuffers&) = delete;

    struct Held;  // encoding/parallel.cpp
    Held& Get() { return *held_; }

  private:
    std::unique_ptr<Held> held_;
};

struct CoresOptions {
    unsigned threads = 0;  // 0: as many as the process may run on, at most 8
    std::size_t partSize = std::size_t{4} << 20;
    // The decoding Pieces routines take a shorter text on one thread. A caller that hands
    // them a long text window by window lowers this and partSize, so that every window
    // keeps the cores busy.
    std::size_t from = kOnCoresFrom;
    CoresBuffers* buffers = nullptr;  // none: ConvertOnCores makes its own for the call
};

}  // namespace mojikoro::encoding
