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
    // nowhere), each window cut where the rule allows near its end; a window without such a
    // place grows. Its parts are small enough that every window keeps the cores busy.
    constexpr std::size_t kCutSearch = std::size_t{64} << 10;
    constexpr std::size_t kWindow = (std::size_t{16} << 20) + 2 * kCutSearch;
    encoding::CoresBuffers buffers;
    encoding::CoresOptions cores;
    cores.partSize = std::size_t{512} << 10;
    cores.from = 2 * cores.partSize;
    cores.buffers = &buffers;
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
        std::size_t cut = text.size();
        if (offset + text.size() < total_) {
            cut =
                encoding::NextCut(text, text.size() - std::min(text.size() / 2, kCutSearch), rule);
            if (cut == text.size()) cut = encoding::NextCut(text, text.size() / 2, rule);
        }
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

}  // namespace mojikoro::cli
