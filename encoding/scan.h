// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Byte scanners and an output buffer shared by the encoding routines and the codec. Every
// vector instruction of the program is here: a Block is sixteen bytes handled at once, in
// one SSE2 register where the compiler has them and in two 64-bit words elsewhere, with the
// same results either way. The scanners give what a plain byte loop gives.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mojikoro::encoding::detail {

using Byte = unsigned char;

inline constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Eight bytes with the first in the lowest bits, whatever the host's byte order.
inline std::uint64_t Load8(const Byte* p) noexcept {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) {
        w = __builtin_bswap64(w);
    }
    return w;
}

// Sixteen bytes. A comparison gives a block whose bytes have their top bit set where it
// holds; HighBits gathers the top bits, bit i for byte i, so a loaded block and a
// comparison can be combined before it.
#ifdef __SSE2__
using Block = __m128i;

inline Block Load16(const Byte* p) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store16(char* w, Block v) noexcept {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w), v);
}
inline Block Splat16(Byte c) noexcept { return _mm_set1_epi8(static_cast<char>(c)); }
inline Block Or(Block a, Block b) noexcept { return _mm_or_si128(a, b); }
inline Block And(Block a, Block b) noexcept { return _mm_and_si128(a, b); }
inline Block Equal(Block a, Block b) noexcept { return _mm_cmpeq_epi8(a, b); }
inline unsigned HighBits(Block v) noexcept { return static_cast<unsigned>(_mm_movemask_epi8(v)); }
#else
inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;

struct Block {
    std::uint64_t low;   // bytes 0 to 7, as Load8 reads them
    std::uint64_t high;  // bytes 8 to 15
};

inline Block Load16(const Byte* p) noexcept { return {Load8(p), Load8(p + 8)}; }
inline void Store16(char* w, Block v) noexcept {
    if constexpr (std::endian::native == std::endian::big) {
        v = {__builtin_bswap64(v.low), __builtin_bswap64(v.high)};
    }
    std::memcpy(w, &v.low, 8);
    std::memcpy(w + 8, &v.high, 8);
}
inline Block Splat16(Byte c) noexcept { return {kOnes * c, kOnes * c}; }
inline Block Or(Block a, Block b) noexcept { return {a.low | b.low, a.high | b.high}; }
inline Block And(Block a, Block b) noexcept { return {a.low & b.low, a.high & b.high}; }
// Exact in every byte: the low seven bits are added without a carry out of the byte.
inline std::uint64_t EqualBytes(std::uint64_t a, std::uint64_t b) noexcept {
    const std::uint64_t v = a ^ b;
    return ~(((v & ~kHighs) + ~kHighs) | v) & kHighs;
}
inline Block Equal(Block a, Block b) noexcept {
    return {EqualBytes(a.low, b.low), EqualBytes(a.high, b.high)};
}
// The top bits of eight bytes: the multiplication moves the bit of byte i to bit 56 + i.
inline unsigned GatherHighs(std::uint64_t w) noexcept {
    return static_cast<unsigned>(((w & kHighs) * 0x0002040810204081ULL) >> 56);
}
inline unsigned HighBits(Block v) noexcept { return GatherHighs(v.low) | GatherHighs(v.high) << 8; }
#endif

// First byte in [p, end) that is 0x80 or more, or end.
inline const Byte* FindHigh(const Byte* p, const Byte* end) noexcept {
    while (end - p >= 16) {
        const unsigned mask = HighBits(Load16(p));
        if (mask != 0) return p + std::countr_zero(mask);
        p += 16;
    }
    while (end - p >= 8) {
        const std::uint64_t mask = Load8(p) & kHighs;
        if (mask != 0) return p + std::countr_zero(mask) / 8;
        p += 8;
    }
    while (p < end && *p < 0x80) ++p;
    return p;
}

// Whether any of n bytes is 0x80 or more. The loads overlap at the end rather than finish
// with a byte loop, whose exit would be mispredicted on runs of every length.
inline bool AnyHigh(const Byte* p, std::size_t n) noexcept {
    if (n >= 16) {
        Block any = Load16(p + n - 16);
        for (std::size_t i = 0; i + 16 < n; i += 16) any = Or(any, Load16(p + i));
        return HighBits(any) != 0;
    }
    std::uint64_t any = 0;
    if (n >= 8) {
        any = Load8(p) | Load8(p + n - 8);
    } else if (n >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + n - 4, 4);
        any = first | last;
    } else {
        for (std::size_t i = 0; i < n; ++i) any |= p[i];
    }
    return (any & kHighs) != 0;
}

// Copies the bytes below 0x80 from p to w up to the first high byte or end, scanning and
// copying in one pass; returns where it stopped (w moves as far). Sixteen-byte steps may
// write up to fifteen bytes more than they copy: w must have room for end - p bytes.
inline const Byte* CopyAscii(const Byte* p, const Byte* end, char*& w) noexcept {
    while (end - p >= 16) {
        const Block v = Load16(p);
        Store16(w, v);
        const unsigned mask = HighBits(v);
        if (mask != 0) {
            const int n = std::countr_zero(mask);
            w += n;
            return p + n;
        }
        p += 16;
        w += 16;
    }
    while (p < end && *p < 0x80) *w++ = static_cast<char>(*p++);
    return p;
}

// First byte in [p, end) that is c, or end. Near matches (escape sequences a few dozen
// bytes apart) are found inline; long stretches go to memchr.
inline const Byte* FindByte(const Byte* p, const Byte* end, Byte c) noexcept {
    const Block vc = Splat16(c);
    for (int blocks = 0; blocks < 8 && end - p >= 16; ++blocks, p += 16) {
        const unsigned mask = HighBits(Equal(Load16(p), vc));
        if (mask != 0) return p + std::countr_zero(mask);
    }
    if (p == end) return end;  // an empty view may have no data pointer: memchr must not see it
    const void* hit = std::memchr(p, c, static_cast<std::size_t>(end - p));
    return hit ? static_cast<const Byte*>(hit) : end;
}

// Asks for huge pages for the 2 MiB pages wholly inside a large block about to be written:
// they save a page fault per 4 KiB written, a quarter of the time of a fast conversion. The
// hint is only a hint.
inline void HintHugePages([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t bytes) {
#ifdef __linux__
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    if (bytes >= 2 * kHuge) {
        const auto begin = reinterpret_cast<std::uintptr_t>(data);
        const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
        const std::uintptr_t last = (begin + bytes) & ~(kHuge - 1);
        if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
}

// An output text written through a raw pointer. Room(n) promises n more units at the
// cursor, and memory that is never written is never touched. Two kinds of storage, as the
// buffer is used:
//  - a text kept whole (Whole, for Finish) is a string, reserved up front and sized
//    (zero-filled) a step at a time as it is written: handing on its own string costs no copy;
//  - a buffer that is reused (Reused, or given a sink) is raw memory that nothing fills, so a
//    page is cleared once, by the kernel, when first written; Finish copies it.
//
// Given a sink, the buffer streams: whenever a promise would take it past the piece size,
// what it holds goes to the sink and it starts again from the beginning, so one buffer of
// about a piece serves the whole text. Once the sink has returned false, later pieces are
// dropped.
template <class Char>
class OutputBuffer {
  public:
    using Sink = std::function<bool(std::basic_string_view<Char>)>;
    static constexpr std::size_t kPiece = std::size_t{4} << 20;
    enum class Use { Whole, Reused };

    // The slack covers callers that ask for a few units more than they will write.
    explicit OutputBuffer(std::size_t expected, Use use = Use::Whole) : whole_(use == Use::Whole) {
        Reserve(expected + kSlack);
    }
    OutputBuffer(std::size_t expected, const Sink& sink) : sink_(&sink), whole_(false) {
        Reserve(std::min(expected, kPiece) + kSlack);
    }
    // A copy holds the units written and as much room; a buffer moved from holds nothing.
    OutputBuffer(const OutputBuffer& other)
        : sink_(other.sink_), whole_(other.whole_), refused_(other.refused_) {
        Reserve(other.reserved_);
        Room(other.len_);
        Put(other.data_, other.len_);
    }
    OutputBuffer(OutputBuffer&& other) noexcept { Swap(other); }
    OutputBuffer& operator=(OutputBuffer other) noexcept {
        Swap(other);
        return *this;
    }
    ~OutputBuffer() = default;

    // Units reserved and not yet written; asking for more moves the whole text.
    std::size_t Spare() const noexcept { return reserved_ - len_; }

    Char* Room(std::size_t n) {
        if (sink_ != nullptr && len_ != 0 && len_ + n > kPiece) Flush();
        if (sized_ - len_ < n) Grow(n);
        return data_ + len_;
    }
    Char* Cursor() noexcept { return data_ + len_; }
    // The units written so far, to change in place.
    Char* Data() noexcept { return data_; }
    std::basic_string_view<Char> View() const noexcept { return {data_, len_}; }
    // Starts again from the beginning, keeping the memory already written once.
    void Clear() noexcept { len_ = 0; }
    void Commit(const Char* cursor) noexcept { len_ = static_cast<std::size_t>(cursor - data_); }

    // Writes after Room().
    void Put(Char c) noexcept { data_[len_++] = c; }
    void Put(const void* units, std::size_t n) noexcept {
        if (n != 0) std::memcpy(data_ + len_, units, n * sizeof(Char));
        len_ += n;
    }
    template <std::size_t N>
    void PutLiteral(const char (&text)[N]) noexcept {
        Put(text, N - 1);
    }
    // Copies a run of any length, promising room a step at a time.
    void PutRun(const void* units, std::size_t n) {
        const auto* from = static_cast<const Char*>(units);
        while (n != 0) {
            const std::size_t step = std::min(n, kStep);
            Room(step);
            Put(from, step);
            from += step;
            n -= step;
        }
    }

    // Hands what is left to the sink (a streaming buffer's end); false when the sink
    // refused a piece.
    bool Refused() const noexcept { return refused_; }
    bool Drain() {
        if (len_ != 0) Flush();
        return !refused_;
    }

    std::basic_string<Char> Finish() && {
        if (!whole_) return std::basic_string<Char>(View());
        text_.resize(len_);
        return std::move(text_);
    }

  private:
    static constexpr std::size_t kStep = std::size_t{1} << 20;
    static constexpr std::size_t kSlack = 16;

    // Room for units in all, the units written kept.
    void Reserve(std::size_t units) {
        if (whole_) {
            text_.reserve(units);
            data_ = text_.data();
            reserved_ = text_.capacity();
        } else {
            auto raw = std::make_unique_for_overwrite<Char[]>(units);
            if (len_ != 0) std::memcpy(raw.get(), data_, len_ * sizeof(Char));
            raw_ = std::move(raw);
            data_ = raw_.get();
            reserved_ = sized_ = units;
        }
        HintHugePages(data_, reserved_ * sizeof(Char));
    }

    void Grow(std::size_t n) {
        const std::size_t wanted = len_ + n;
        if (wanted > reserved_) Reserve(std::max(wanted, reserved_ * 2));
        if (!whole_) return;
        text_.resize(std::min(reserved_, std::max(wanted, text_.size() + kStep)));
        sized_ = text_.size();
    }

    void Flush() {
        if (!refused_) refused_ = !(*sink_)(View());
        Clear();
    }

    void Swap(OutputBuffer& other) noexcept {
        std::swap(text_, other.text_);
        std::swap(raw_, other.raw_);
        std::swap(data_, other.data_);
        std::swap(reserved_, other.reserved_);
        std::swap(sized_, other.sized_);
        std::swap(len_, other.len_);
        std::swap(sink_, other.sink_);
        std::swap(whole_, other.whole_);
        std::swap(refused_, other.refused_);
        // A short string keeps its units inside the object: they moved with it.
        if (whole_) data_ = text_.data();
        if (other.whole_) other.data_ = other.text_.data();
    }

    std::basic_string<Char> text_;  // Whole
    std::unique_ptr<Char[]> raw_;   // Reused
    Char* data_ = nullptr;
    std::size_t reserved_ = 0;  // units reserved
    std::size_t sized_ = 0;     // units that may be written without growing
    std::size_t len_ = 0;
    const Sink* sink_ = nullptr;
    bool whole_ = true;
    bool refused_ = false;
};

using Writer = OutputBuffer<char>;

// A copy of a text, reserved as above.
inline std::string CopyText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    HintHugePages(out.data(), out.capacity());
    out.assign(text);
    return out;
}

}  // namespace mojikoro::encoding::detail
