#pragma once
// Byte scanners and an output buffer shared by the routines in encoding.cpp. The scanners
// look at eight bytes at a time; results are the same as a plain byte loop.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace mojikoro::encoding::detail {

using Byte = unsigned char;

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

inline std::uint64_t Load8(const Byte* p) noexcept {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) {
        w = __builtin_bswap64(w);
    }
    return w;
}

// Index of the lowest flagged byte in a mask of 0x80 bits (bytes in memory order).
inline std::size_t FirstFlagged(std::uint64_t mask) noexcept {
    return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
}

// First byte in [p, end) that is 0x80 or more, or end.
inline const Byte* FindHigh(const Byte* p, const Byte* end) noexcept {
    while (end - p >= 8) {
        std::uint64_t mask = Load8(p) & kHighs;
        if (mask != 0) return p + FirstFlagged(mask);
        p += 8;
    }
    while (p < end && *p < 0x80) ++p;
    return p;
}

// Flags (0x80 bits) the bytes of w that equal c; exact for the lowest flagged byte.
inline std::uint64_t MatchByte(std::uint64_t w, Byte c) noexcept {
    std::uint64_t v = w ^ (kOnes * c);
    return (v - kOnes) & ~v & kHighs;
}

// First byte in [p, end) that is a or b, or end.
inline const Byte* FindEither(const Byte* p, const Byte* end, Byte a, Byte b) noexcept {
    while (end - p >= 8) {
        std::uint64_t w = Load8(p);
        std::uint64_t mask = MatchByte(w, a) | MatchByte(w, b);
        // Borrows can flag bytes above a true match, never below it: the lowest is exact.
        if (mask != 0) return p + FirstFlagged(mask);
        p += 8;
    }
    while (p < end && *p != a && *p != b) ++p;
    return p;
}

inline const Byte* FindByte(const Byte* p, const Byte* end, Byte c) noexcept {
    const void* hit = std::memchr(p, c, static_cast<std::size_t>(end - p));
    return hit ? static_cast<const Byte*>(hit) : end;
}

// An output text written through a raw pointer. Reserve() before each write promises
// room; the text grows geometrically, so appends stay amortised linear.
class Writer {
public:
    explicit Writer(std::size_t capacity) { out_.resize(capacity); }

    void Reserve(std::size_t extra) {
        if (out_.size() - len_ < extra) out_.resize(std::max(out_.size() * 2, len_ + extra));
    }
    char* Cursor() noexcept { return out_.data() + len_; }
    void Advance(std::size_t n) noexcept { len_ += n; }

    void Put(char c) noexcept { out_[len_++] = c; }
    void Put(const void* bytes, std::size_t n) noexcept {
        std::memcpy(out_.data() + len_, bytes, n);
        len_ += n;
    }
    template <std::size_t N>
    void PutLiteral(const char (&text)[N]) noexcept {
        Put(text, N - 1);
    }

    std::string Finish() && {
        out_.resize(len_);
        return std::move(out_);
    }

private:
    std::string out_;
    std::size_t len_ = 0;
};

}  // namespace mojikoro::encoding::detail
