// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/spool.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "cli/output.h"

namespace mojikoro::cli {
namespace {

// A window is cut within the last bytes of it where the rule allows, or failing that
// anywhere in its second half; one without such a place grows.
constexpr std::size_t kCutSearch = std::size_t{64} << 10;
constexpr std::size_t kWindow = (std::size_t{16} << 20) + 2 * kCutSearch;

// Room for the output of a part-wise step before it is written.
constexpr std::size_t kStepRoom = std::size_t{1} << 20;

// Where a window of a longer text ends, or text.size() for no place.
std::size_t WindowEnd(std::string_view text, encoding::CutRule rule) {
    const std::size_t cut =
        encoding::NextCut(text, text.size() - std::min(text.size() / 2, kCutSearch), rule);
    return cut < text.size() ? cut : encoding::NextCut(text, text.size() / 2, rule);
}

// A window's parts are small enough that every window keeps the cores busy.
encoding::CoresOptions WindowCores(encoding::CoresBuffers& buffers) {
    encoding::CoresOptions cores;
    cores.partSize = std::size_t{512} << 10;
    cores.from = 2 * cores.partSize;
    cores.buffers = &buffers;
    return cores;
}

}  // namespace

Spool::Spool(std::string name, PartReader watch, std::size_t inMemory)
    : name_(std::move(name)), watch_(std::move(watch)), inMemory_(inMemory) {}

Spool::~Spool() {
    if (file_ >= 0) ::close(file_);
}

bool Spool::Add(std::string_view bytes, std::string& error) {
    if (file_ < 0 && !noFile_ && total_ + bytes.size() > inMemory_ && !SpillToFile(error))
        return false;
    if (file_ >= 0) {
        // Only what the watch reads again stays in memory, in front of the new bytes.
        const std::size_t keep = total_ - seen_;
        std::memmove(memory_.Data(), memory_.Data() + used_ - keep, keep);
        base_ = seen_;
        used_ = keep;
        if (total_ + bytes.size() > fileLimit_) return TooLargeForFile(error);
        if (!WriteToFile(bytes, error)) return false;
    }
    if (!memory_.Reserve(used_ + bytes.size())) {
        error = TooLarge(name_);
        return false;
    }
    if (!bytes.empty()) std::memcpy(memory_.Data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    total_ += bytes.size();
    Watch(false);
    return true;
}

void Spool::Finish() { Watch(true); }

void Spool::Watch(bool last) {
    const auto* start = reinterpret_cast<const Byte*>(memory_.Data());
    const Byte* stop = watch_(start + (seen_ - base_), start + used_, last);
    seen_ = base_ + static_cast<std::size_t>(stop - start);
}

bool Spool::SpillToFile(std::string& error) {
    const char* tmpdir = std::getenv("TMPDIR");
    directory_ = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    file_ = ::open(directory_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    struct statfs fs {};
    if (file_ < 0 || ::fstatfs(file_, &fs) != 0) {
        // No file to be had: the text stays in memory, as far as it fits.
        if (file_ >= 0) ::close(file_);
        file_ = -1;
        noFile_ = true;
        return true;
    }
    // No more than memory could have held, and half the room left, so that an endless input
    // does not fill the file system.
    room_ = static_cast<std::size_t>(fs.f_bavail) * static_cast<std::size_t>(fs.f_bsize);
    fileLimit_ = std::min(MemoryCeiling(), room_ / 2);
    roomBound_ = room_ / 2 < MemoryCeiling();
    if (used_ > fileLimit_) return TooLargeForFile(error);
    if (!WriteToFile({memory_.Data(), used_}, error)) return false;
    const std::size_t keep = total_ - seen_;
    std::memmove(memory_.Data(), memory_.Data() + used_ - keep, keep);
    base_ = seen_;
    used_ = keep;
    memory_.Drop(std::size_t{1} << 20);
    return true;
}

bool Spool::TooLargeForFile(std::string& error) const {
    error = name_ + ": too large to hold in " +
            (roomBound_ ? directory_ + ", which has " + std::to_string(room_ >> 20) +
                              " MB free (TMPDIR may name a folder with more room;"
                        : "memory or in " + directory_ + " (") +
            " this command needs the whole text at once)";
    return false;
}

bool Spool::WriteToFile(std::string_view bytes, std::string& error) {
    if (WriteAll(file_, bytes) == WriteResult::Ok) return true;
    error = name_ + ": cannot be held in " + directory_ + ": " + std::strerror(errno);
    return false;
}

bool Spool::ReadAgain(encoding::CutRule rule, const Window& window, std::string& error) {
    if (file_ < 0) {
        window({memory_.Data(), used_}, encoding::CoresOptions{});
        return true;
    }
    memory_.Free();  // the watch has seen everything
    // The file is mapped a window at a time (its pages come from the page cache, copied
    // nowhere).
    encoding::CoresBuffers buffers;
    const encoding::CoresOptions cores = WindowCores(buffers);
    const std::size_t page = PageSize();
    std::size_t wanted = kWindow;
    std::size_t offset = 0;  // of the window in the text
    while (offset < total_) {
        const std::size_t from = offset / page * page;
        const std::size_t length = std::min(total_, offset + wanted) - from;
        void* region =
            ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, file_, static_cast<off_t>(from));
        if (region == MAP_FAILED) {
            error = errno == ENOMEM ? TooLarge(name_)
                                    : name_ + ": cannot be read back from " + directory_ + ": " +
                                          std::strerror(errno);
            return false;
        }
        const std::string_view text(static_cast<const char*>(region) + (offset - from),
                                    length - (offset - from));
        const std::size_t cut = offset + text.size() < total_ ? WindowEnd(text, rule) : text.size();
        bool more = true;
        if (cut < text.size() || offset + text.size() == total_) {
            more = window(text.substr(0, cut), cores);
            offset += cut;
            wanted = kWindow;
        } else {
            wanted *= 2;
        }
        ::munmap(region, length);
        if (!more) break;
    }
    return true;
}

WindowedConversion::WindowedConversion(std::string name, encoding::CutRule rule,
                                       std::function<encoding::PartStep()> makeStep, Whole whole,
                                       encoding::PieceSink sink)
    : name_(std::move(name)),
      rule_(rule),
      makeStep_(std::move(makeStep)),
      whole_(std::move(whole)),
      sink_([this, sink = std::move(sink)](std::string_view piece) {
          refused_ = refused_ || !sink(piece);
          return !refused_;
      }),
      out_(kStepRoom, sink_),
      cores_(WindowCores(buffers_)) {}

const Byte* WindowedConversion::Part(const Byte* p, const Byte* end, bool last, bool atHand,
                                     std::string& error) {
    const auto size = static_cast<std::size_t>(end - p);
    if (!held_.Reserve(used_ + size)) {
        error = TooLarge(name_);
        return nullptr;
    }
    if (size != 0) std::memcpy(held_.Data() + used_, p, size);
    used_ += size;
    // A window no longer than the input reads ahead: the next is read while this one is
    // converted and written.
    if (!last && atHand && used_ < kReadAhead) return end;
    // What is worth the cores goes to them as a window that ends at a cut (or the text's
    // end). Bytes in front of the held ones went to the step: only a cut the held bytes
    // decide alone (NextCut looks back less far) ends its text.
    constexpr std::size_t kDecided = std::max(encoding::kMostRun, encoding::kRepairBack) + 16;
    const std::string_view text(held_.Data(), used_);
    std::size_t start = 0;
    std::size_t windowEnd = 0;  // none
    if (used_ >= cores_.from) {
        windowEnd = last ? used_ : WindowEnd(text, rule_);
        if (step_) start = encoding::NextCut(text, kDecided, rule_);
        if (start >= windowEnd || (!last && windowEnd == used_)) windowEnd = 0;
    }
    std::size_t done = 0;
    if (windowEnd != 0) {
        if (step_) {
            Step(0, start, true);
            step_ = nullptr;
        }
        if (!refused_) whole_(text.substr(start, windowEnd - start), sink_, cores_);
        done = windowEnd;
    }
    // With no more at hand, the rest goes out now, as far as the step can take it.
    if ((windowEnd == 0 || !atHand) && !refused_ && (done < used_ || (last && step_))) {
        if (!step_) step_ = makeStep_();
        done = Step(done, used_, last);
    }
    used_ -= done;
    if (used_ != 0) std::memmove(held_.Data(), held_.Data() + done, used_);
    return refused_ ? nullptr : end;
}

std::size_t WindowedConversion::Step(std::size_t from, std::size_t to, bool last) {
    const auto* begin = reinterpret_cast<const Byte*>(held_.Data());
    const Byte* stop = step_(begin + from, begin + to, last, out_);
    out_.Drain();
    return static_cast<std::size_t>(stop - begin);
}

}  // namespace mojikoro::cli
