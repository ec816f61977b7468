// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoding/parallel.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "encoding/steps.h"

namespace mojikoro::encoding {
namespace {

using detail::Byte;
using detail::Writer;

constexpr Byte kLf = 0x0A;
constexpr std::size_t kApart = 128;
constexpr Byte kCr = 0x0D;

// Under an address-space limit (ulimit -v) each further thread reserves its stack and may
// open a malloc arena of its own (64 MB of addresses on 64-bit glibc): only the threads that
// fit in half the limit are taken, so that the text's own memory is never refused for speed.
unsigned ThreadsTheAddressSpaceAllows(unsigned wanted) {
    rlimit space{};
    if (::getrlimit(RLIMIT_AS, &space) != 0 || space.rlim_cur == RLIM_INFINITY) return wanted;
    constexpr rlim_t kArena = rlim_t{64} << 20;
    rlimit stack{};
    const rlim_t stackSize =
        ::getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY ? stack.rlim_cur
                                                                                  : rlim_t{8} << 20;
    const rlim_t further = space.rlim_cur / 2 / (kArena + stackSize);
    return static_cast<unsigned>(std::min<rlim_t>(wanted, 1 + further));
}

unsigned DefaultThreads() {
    constexpr unsigned kMost = 8;
    cpu_set_t set;
    const unsigned cores = sched_getaffinity(0, sizeof set, &set) == 0
                               ? static_cast<unsigned>(CPU_COUNT(&set))
                               : std::thread::hardware_concurrency();
    return ThreadsTheAddressSpaceAllows(std::clamp(cores, 1u, kMost));
}

// Threads for the parts: as options says, or as many as the process may run on, and no more
// than there are parts.
unsigned ThreadsFor(const CoresOptions& options, std::size_t parts) {
    const unsigned wanted = options.threads != 0 ? options.threads : DefaultThreads();
    return static_cast<unsigned>(std::min<std::size_t>(wanted, parts));
}

// Up to n threads running work, fewer when the system gives fewer.
std::vector<std::thread> Start(unsigned n, const std::function<void()>& work) {
    std::vector<std::thread> started;
    try {
        while (started.size() < n) started.emplace_back(work);
    } catch (const std::system_error&) {
    }
    return started;
}

void JoinAll(std::vector<std::thread>& threads) {
    for (std::thread& thread : threads) thread.join();
}

// How far in front of a place LineEnd looks for a known state first.
constexpr std::size_t kJisBack = std::size_t{64} << 10;

// Where ShiftJisToJis's steps begin, and whether it is in kanji mode there.
struct JisState {
    const Byte* at;
    bool kanji;
};

// The last place at or before q, down to limit, where ShiftJisToJis's state is known from the
// bytes around it alone: the text's start; after an ASCII byte other than CR and LF behind a
// byte below 0x80 (no trail, passed alone: out of kanji mode); after a run of high bytes from
// a byte below 0x80, that a byte below 0x80 follows (its pairs, the last perhaps with that
// byte: in kanji mode).
std::optional<JisState> KnownJisState(const Byte* begin, const Byte* q, const Byte* limit,
                                      const Byte* end) noexcept {
    for (const Byte* i = q; i > limit;) {
        --i;
        if (*i < 0x80) {
            if (*i != kCr && *i != kLf && (i == begin || i[-1] < 0x80))
                return JisState{i + 1, false};
            continue;
        }
        if (end - i < 2 || i[1] >= 0x80) continue;
        const Byte* r = i;
        while (r != begin && r[-1] >= 0x80 && static_cast<std::size_t>(i - r) < kMostRun) --r;
        const Byte* after = i + 1 + (i + 1 - r) % 2;
        if ((r == begin || r[-1] < 0x80) && after <= q) return JisState{after, true};
        i = r;
    }
    if (limit == begin) return JisState{begin, false};
    return std::nullopt;
}

// ShiftJisToJis's steps over the whole text from state, to the first step that ends with an
// LF at or after from; returns where it ends (end when none) with the mode there.
JisState JisLineEnd(JisState state, const Byte* end, const Byte* from) noexcept {
    const Byte* p = state.at;
    bool kanji = state.kanji;
    auto at = [&](const Byte* q) { return JisState{q, kanji}; };
    // A state known in kanji mode may follow such a step: a pair whose trail is the LF.
    if (kanji && p >= from && p[-1] == kLf) return state;
    while (p < end) {
        const Byte b = *p;
        if (!kanji && b < 0x80) {
            ++p;
            if (b == kLf && p >= from) return at(p);
            continue;
        }
        if (b >= 0x80) {
            if (end - p == 1) {  // "???" at the end, as ASCII
                kanji = false;
                return at(end);
            }
            kanji = true;
            p += 2;
            if (p[-1] == kLf && p >= from) return at(p);
        } else if (b == kCr) {
            // One line end in kanji mode, which keeps it on.
            const std::ptrdiff_t n = end - p >= 3 && p[1] == kCr && p[2] == kLf ? 3
                                     : end - p >= 2 && p[1] == kLf              ? 2
                                                                                : 1;
            p += n;
            if (n > 1 && p >= from) return at(p);
        } else {
            kanji = false;
            ++p;
            if (b == kLf && p >= from) return at(p);
        }
    }
    return at(end);
}

std::vector<std::size_t> Cuts(std::string_view text, CutRule rule, std::size_t partSize) {
    std::vector<std::size_t> cuts{0};
    while (cuts.back() < text.size())
        cuts.push_back(NextCut(text, cuts.back() + std::max<std::size_t>(partSize, 1), rule));
    return cuts;
}

}  // namespace

// The buffer of one thread on the cores and the part it holds. Slots sit a
// cache line pair apart (the adjacent-line prefetch moves lines in pairs), so threads
// writing neighbouring slots do not take each other's lines.
struct alignas(kApart) Slot {
    std::optional<Writer> out;
};

struct CoresBuffers::Held {
    std::vector<Slot> slots;
};

CoresBuffers::CoresBuffers() : held_(std::make_unique<Held>()) {}
CoresBuffers::~CoresBuffers() = default;

std::size_t NextCut(std::string_view text, std::size_t from, CutRule rule) noexcept {
    const auto* begin = reinterpret_cast<const Byte*>(text.data());
    const Byte* end = begin + text.size();
    if (from >= text.size()) return text.size();
    if (rule == CutRule::EveryLf) {
        const Byte* p = detail::FindByte(begin + std::max<std::size_t>(from, 1) - 1, end, kLf);
        return p == end ? text.size() : static_cast<std::size_t>(p + 1 - begin);
    }
    if (rule == CutRule::LineEnd) {
        // From a known state in front of from, or else the first one past it, window by window.
        const Byte* f = begin + from;
        for (const Byte *q = f, *limit = f - std::min(from, kJisBack);;
             limit = q, q = q + std::min<std::ptrdiff_t>(end - q, kJisBack)) {
            if (const std::optional<JisState> known = KnownJisState(begin, q, limit, end))
                return static_cast<std::size_t>(JisLineEnd(*known, end, f).at - begin);
            if (q == end) return text.size();
        }
    }
    if (rule == CutRule::HeaderLine) {
        for (const Byte* p = detail::FindByte(begin + std::max<std::size_t>(from, 1) - 1, end, kLf);
             end - p >= 2; p = detail::FindByte(p + 1, end, kLf)) {
            if (p[1] != ' ' && p[1] != '\t') return static_cast<std::size_t>(p + 1 - begin);
        }
        return text.size();
    }
    if (rule == CutRule::Repair) {
        const Byte* p = begin + (from > kRepairBack ? from - kRepairBack : 0);
        bool outside = p == begin;  // since the last ESC, known out of every segment
        // The last "(B" or "(J" since the last ESC (or past the window's first two bytes,
        // where a pair may have begun in front of it) at each parity.
        const Byte* kanjiOut[2] = {nullptr, nullptr};
        const Byte* const counted = p + 2;
        for (; p < end; ++p) {
            if (*p == detail::kEsc) {
                kanjiOut[0] = kanjiOut[1] = nullptr;
                outside = end - p >= 4 && p[1] == '(' && (p[2] == 'B' || p[2] == 'J') &&
                          p[3] < 0x40 && p[3] != detail::kEsc;
                if (!outside) continue;
                if (p + 3 - begin >= static_cast<std::ptrdiff_t>(from))
                    return static_cast<std::size_t>(p + 3 - begin);
                p += 2;
            } else if (*p == '(' && end - p >= 2 && (p[1] == 'B' || p[1] == 'J') && p >= counted) {
                kanjiOut[(p - begin) & 1] = p;
            } else if (*p == kLf && p + 1 - begin >= static_cast<std::ptrdiff_t>(from) &&
                       (outside || (kanjiOut[0] != nullptr && kanjiOut[1] != nullptr))) {
                return static_cast<std::size_t>(p + 1 - begin);
            }
        }
        return text.size();
    }
    if (rule == CutRule::NoTrail) {
        for (const Byte* p = begin + std::max<std::size_t>(from, 1) - 1; p != end; ++p) {
            if (*p < 0x40 || (*p < 0x80 && (p == begin || p[-1] < 0x80)))
                return static_cast<std::size_t>(p + 1 - begin);
        }
        return text.size();
    }
    // ESC ( B or J and a byte below 0x40 but ESC: the cut is after the kanji-out.
    const Byte* p = begin + (from >= 3 ? from - 3 : 0);
    for (p = detail::FindByte(p, end, detail::kEsc); end - p >= 4;
         p = detail::FindByte(p + 1, end, detail::kEsc)) {
        if (p[1] == '(' && (p[2] == 'B' || p[2] == 'J') && p[3] < 0x40 && p[3] != detail::kEsc &&
            p + 3 - begin >= static_cast<std::ptrdiff_t>(from)) {
            return static_cast<std::size_t>(p + 3 - begin);
        }
    }
    return text.size();
}

bool KanjiModeAt(std::string_view text, std::size_t cut) noexcept {
    const auto* begin = reinterpret_cast<const Byte*>(text.data());
    const Byte* end = begin + text.size();
    const Byte* at = begin + std::min(cut, text.size());
    if (at == begin) return false;
    return JisLineEnd(*KnownJisState(begin, at, begin, end), end, at).kanji;
}

namespace {

// Parts small enough that every thread takes several, so that its buffers, cleared by the
// kernel when first touched, serve again: fresh memory costs more than converting.
std::size_t PartSizeFor(std::size_t size, const CoresOptions& options) {
    constexpr std::size_t kLeastPart = std::size_t{512} << 10;
    return std::max<std::size_t>(
        std::clamp(size / (4 * std::size_t{ThreadsFor(options, size + 1)}),
                   std::min(kLeastPart, options.partSize), options.partSize),
        1);
}

}  // namespace

std::size_t MostParts(std::size_t size, const CoresOptions& options) {
    // Every part but the last is at least the part size long.
    return size / PartSizeFor(size, options) + 1;
}

void ConvertOnCores(std::string_view text, CutRule rule, const PartConversion& convert,
                    const PieceSink& sink, const CoresOptions& options) {
    const std::size_t partSize = PartSizeFor(text.size(), options);
    const std::vector<std::size_t> cuts = Cuts(text, rule, partSize);
    const std::size_t parts = cuts.size() - 1;
    auto part = [&](std::size_t i) { return text.substr(cuts[i], cuts[i + 1] - cuts[i]); };
    // Room for a part's result as it usually comes out: UTF-8 of Shift_JIS is the most, half
    // as long again, and the decoders ask for room a chunk ahead, so a part of kanji would
    // outgrow one and a half times and be moved. Memory reserved is touched only as written.
    const std::size_t expected = 2 * partSize;
    const unsigned threads = ThreadsFor(options, parts);

    auto oneAfterAnother = [&](std::size_t from) {
        Writer out(std::min(expected, text.size() + text.size() / 2), Writer::Use::Reused);
        for (std::size_t i = from; i < parts; ++i) {
            out.Clear();
            convert(i, part(i), out);
            if (!out.View().empty() && !sink(out.View())) return;
        }
    };
    if (threads <= 1) return oneAfterAnother(0);

    // Each thread converts every threads-th part into a buffer of its own and, once the
    // part in front has been handed on, hands its own on itself: the result goes to sink
    // from the cache of the core that made it, where a writer on another core would read it
    // from memory. Parts go round in turn, so a thread knows whom to wake. The buffers are
    // the caller's when given, kept for its next call.
    std::vector<Slot> ownSlots;
    std::vector<Slot>& slots = options.buffers != nullptr ? options.buffers->Get().slots : ownSlots;
    if (slots.size() < threads) slots.resize(threads);
    std::vector<std::condition_variable> turns(threads);
    std::mutex mutex;
    std::size_t team = 0;    // the threads that take parts, once all are started
    std::size_t handed = 0;  // parts handed to sink
    bool stopped = false;
    bool refused = false;            // by the sink
    std::exception_ptr failure;      // the first a conversion met
    std::exception_ptr sinkFailure;  // what sink threw
    std::atomic<std::size_t> joined{0};

    auto work = [&] {
        const std::size_t t = joined++;
        std::optional<Writer>& out = slots[t].out;
        std::unique_lock lock(mutex);
        turns[t].wait(lock, [&] { return team != 0 || stopped; });
        for (std::size_t i = t; i < parts && !stopped; i += team) {
            lock.unlock();
            try {
                if (!out) out.emplace(expected, Writer::Use::Reused);
                out->Clear();
                convert(i, part(i), *out);
            } catch (...) {
                lock.lock();
                if (!failure) failure = std::current_exception();
                stopped = true;
                break;
            }
            lock.lock();
            turns[t].wait(lock, [&] { return handed == i || stopped; });
            if (stopped) break;
            lock.unlock();
            bool more = false;
            try {
                const std::string_view piece = out->View();
                more = piece.empty() || sink(piece);
            } catch (...) {
                lock.lock();
                sinkFailure = std::current_exception();
                stopped = true;
                break;
            }
            lock.lock();
            handed = i + 1;
            refused = !more;
            stopped = stopped || refused;
            if (!stopped) turns[(i + 1) % team].notify_one();
        }
        if (stopped) {
            for (std::condition_variable& turn : turns) turn.notify_all();
        }
    };
    // This thread takes parts too; the team is as many as could be started.
    std::vector<std::thread> workers = Start(threads - 1, work);
    {
        const std::lock_guard lock(mutex);
        team = workers.size() + 1;
    }
    for (std::condition_variable& turn : turns) turn.notify_all();
    work();
    JoinAll(workers);
    if (sinkFailure) std::rethrow_exception(sinkFailure);
    if (failure && !refused) {
        // A conversion failed (memory for its buffer, under a limit on the process): the
        // parts not yet handed on are converted here, one after another, in the room the
        // buffers leave; what fails here too goes to the caller.
        slots.clear();
        oneAfterAnother(handed);
    }
}

void ForEachOnCores(std::size_t count, const std::function<void(std::size_t)>& task,
                    const CoresOptions& options) {
    if (count == 0) return;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::exception_ptr failure;  // the first a thread met; rethrown once all are done
    auto work = [&] {
        try {
            for (std::size_t i; (i = next++) < count;) task(i);
        } catch (...) {
            next = count;
            const std::lock_guard lock(mutex);
            if (!failure) failure = std::current_exception();
        }
    };
    // This thread works too, and takes what the others leave when fewer are had.
    std::vector<std::thread> workers = Start(ThreadsFor(options, count) - 1, work);
    work();
    JoinAll(workers);
    if (failure) std::rethrow_exception(failure);
}

EncodingKind ClassifyOnCores(std::string_view text, const CoresOptions& options) {
    // Each part but the first starts two bytes before the one in front of it ends.
    const std::size_t partSize = std::max<std::size_t>(options.partSize, 3);
    const std::size_t parts = std::max<std::size_t>((text.size() + partSize - 1) / partSize, 1);
    std::vector<EncodingKind> kinds(parts, EncodingKind::Ascii);
    ForEachOnCores(
        parts,
        [&](std::size_t i) {
            const std::size_t from = i == 0 ? 0 : i * partSize - 2;
            kinds[i] = ClassifyText(text.substr(from, (i + 1) * partSize - from));
        },
        options);
    TextClassifier whole;
    for (const EncodingKind kind : kinds) whole.Note(kind);
    return whole.Kind();
}

void StepOnCores(std::string_view text, CutRule rule, const std::function<PartStep()>& makeStep,
                 const PieceSink& sink, const CoresOptions& options) {
    ConvertOnCores(
        text, rule,
        [&makeStep](std::size_t, std::string_view part, Writer& out) {
            const auto* begin = reinterpret_cast<const Byte*>(part.data());
            makeStep()(begin, begin + part.size(), true, out);
        },
        sink, options);
}

}  // namespace mojikoro::encoding
