// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "cli/status.h"

namespace mojikoro::cli {
namespace {

// The fixed buffer of a read a part at a time, behind room for the bytes a step leaves.
constexpr std::size_t kPartBuffer = std::size_t{1} << 20;
constexpr std::size_t kLeftRoom = 16;
static_assert(encoding::kMostLeft <= kLeftRoom);
// Room asked for by each read of a whole input; the memory grows by doubling.
constexpr std::size_t kWholeStart = std::size_t{1} << 20;
constexpr std::size_t kWholeRead = std::size_t{1} << 16;

std::string Reason(const std::string& name, int err) { return name + ": " + std::strerror(err); }

std::string ShrankMessage(const std::string& name) {
    return name + ": the file became shorter while it was read";
}

// A mapped file that shrinks under the reader faults with SIGBUS at the first page past its
// new end. The handler can do nothing but say so and end: the message is made beforehand.
char busMessage[1024];
std::size_t busLength = 0;

extern "C" void OnBusError(int) {
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, busMessage, busLength);
    ::_exit(kInputFailed);
}

void GuardMapping(const std::string& name) {
    const std::string line = "mojiconv: " + ShrankMessage(name) + "\n";
    busLength = std::min(line.size(), sizeof busMessage);
    std::memcpy(busMessage, line.data(), busLength);
    if (busLength == sizeof busMessage) busMessage[busLength - 1] = '\n';
    struct sigaction action {};
    action.sa_handler = OnBusError;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, nullptr);
}

ssize_t ReadSome(int fd, char* to, std::size_t n) {
    for (;;) {
        const ssize_t got = ::read(fd, to, n);
        if (got >= 0 || errno != EINTR) return got;
    }
}

}  // namespace

// Reads an input on a thread of its own into a few fixed buffers, each part handed on as
// read() gave it, so that the reading of one part and the converting and writing of the one
// before overlap; the buffers go round in order, so memory stays flat. What the reader holds
// is shared with the thread: a reader that must stop while the thread waits in read() (the
// output's reader went away while the input is still open) leaves the thread to the end of
// the process.
class ReadAhead final {
  public:
    struct Part {
        char* area;  // kLeftRoom bytes of room in front
        ssize_t got;
        int error;
    };

    static std::shared_ptr<ReadAhead> Start(int fd) {
        auto ahead = std::make_shared<ReadAhead>(fd);
        try {
            ahead->thread_ = std::thread([ahead] { ahead->Run(); });
        } catch (const std::system_error&) {
            // No thread to be had (a limit on the process): each part is read when taken.
            ahead->ended_ = true;
        }
        return ahead;
    }

    explicit ReadAhead(int fd) : fd_(fd) {
        for (auto& buffer : buffers_) buffer.reset(new char[kLeftRoom + kPartBuffer]);
    }

    // The n-th part, once read; its buffer stays the taker's until Give(n).
    Part Take(std::size_t n) {
        if (!thread_.joinable()) ReadPart(n);
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return read_ > n; });
        const Slot& slot = slots_[n % kBuffers];
        return {buffers_[n % kBuffers].get() + kLeftRoom, slot.got, slot.error};
    }

    // Whether the n-th part has been read, or is within `wait`.
    bool ReadWithin(std::size_t n, std::chrono::milliseconds wait) {
        if (!thread_.joinable()) {
            pollfd waiting{fd_, POLLIN, 0};
            return ::poll(&waiting, 1, static_cast<int>(wait.count())) == 1;
        }
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, wait, [&] { return read_ > n; });
    }

    void Give(std::size_t n) {
        {
            const std::lock_guard lock(mutex_);
            given_ = n + 1;
        }
        changed_.notify_all();
    }

    // After the last Take: waits for a thread that has ended or will, leaves one in read().
    void Finish() {
        bool ended = false;
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
            ended = ended_;
        }
        changed_.notify_all();
        if (!thread_.joinable()) return;
        if (ended) {
            thread_.join();
        } else {
            thread_.detach();
        }
    }

  private:
    static constexpr std::size_t kBuffers = kReadAhead / kPartBuffer;
    struct Slot {
        ssize_t got = 0;
        int error = 0;
    };

    void Run() {
        for (std::size_t n = 0;; ++n) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || n - given_ < kBuffers; });
                if (stop_) break;
            }
            if (!ReadPart(n)) return;
        }
        const std::lock_guard lock(mutex_);
        ended_ = true;
    }

    // Reads the n-th part into its buffer; false when it was the last.
    bool ReadPart(std::size_t n) {
        const ssize_t got = ReadSome(fd_, buffers_[n % kBuffers].get() + kLeftRoom, kPartBuffer);
        const int error = got < 0 ? errno : 0;
        {
            const std::lock_guard lock(mutex_);
            slots_[n % kBuffers] = {got, error};
            read_ = n + 1;
            // An end or an error is the last part: nothing is read after it.
            if (got <= 0) ended_ = true;
        }
        changed_.notify_all();
        return got > 0;
    }

    const int fd_;
    std::unique_ptr<char[]> buffers_[kBuffers];
    Slot slots_[kBuffers];
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t read_ = 0;   // parts read
    std::size_t given_ = 0;  // parts handed back
    bool stop_ = false;
    bool ended_ = false;  // the thread reads no more
    std::thread thread_;
};

Input::~Input() { Release(); }

void Input::Release() {
    if (mapped_ != 0) ::munmap(data_, mapped_);
    read_.Free();
    if (fd_ > STDERR_FILENO) ::close(fd_);
    fd_ = -1;
    data_ = nullptr;
    size_ = 0;
    mapped_ = 0;
    forgotten_ = 0;
    anonymous_ = false;
}

void Input::Forget(const Byte* upTo) {
    if (mapped_ == 0) return;
    const auto done = static_cast<std::size_t>(reinterpret_cast<const char*>(upTo) - data_);
    const std::size_t pages = done / PageSize() * PageSize();
    if (pages <= forgotten_) return;
    Forget(data_ + forgotten_, data_ + pages);
    forgotten_ = pages;
}

void Input::Forget(const char* begin, const char* end) const {
    if (mapped_ == 0) return;
    const std::size_t page = PageSize();
    // From the first page that begins at or after begin to the last that ends by end.
    const std::size_t from = (static_cast<std::size_t>(begin - data_) + page - 1) / page * page;
    const std::size_t to = static_cast<std::size_t>(end - data_) / page * page;
    // Pages of a private mapping that were only read: dropped, they read from the file again.
    if (from < to) ::madvise(data_ + from, to - from, MADV_DONTNEED);
}

bool Input::Open(const std::string& path, std::string& error) {
    const bool isStdin = path == "-";
    const int fd = isStdin ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Release();
        error = Reason(isStdin ? "standard input" : path, errno);
        return false;
    }
    return Adopt(fd, isStdin ? "standard input" : path, error);
}

bool Input::Adopt(int fd, const std::string& name, std::string& error) {
    Release();
    name_ = name;
    fd_ = fd;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        error = Reason(name_, errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = Reason(name_, EISDIR);
        return false;
    }
    regular_ = S_ISREG(st.st_mode);
    fileSize_ = regular_ ? static_cast<std::size_t>(st.st_size) : 0;
    if (regular_ && fileSize_ > 0) {
        void* map = ::mmap(nullptr, fileSize_, PROT_READ, MAP_PRIVATE, fd_, 0);
        if (map != MAP_FAILED) {
            ::madvise(map, fileSize_, MADV_SEQUENTIAL);
            data_ = static_cast<char*>(map);
            size_ = mapped_ = fileSize_;
            GuardMapping(name_);
            return true;
        }
        // Too large for the address space left: read it instead, a part at a time.
    }
#ifdef F_SETPIPE_SZ
    // A larger pipe lets the writer run further ahead: fewer reads and task switches.
    if (S_ISFIFO(st.st_mode)) ::fcntl(fd_, F_SETPIPE_SZ, static_cast<int>(kPartBuffer));
#endif
    return true;
}

std::size_t Input::SizeHint() const {
    if (Mapped() || anonymous_) return size_;
    return regular_ ? fileSize_ : kPartBuffer;
}

bool Input::ReadParts(const PartReader& step, std::string& error) {
    if (Mapped() || anonymous_) {
        step(reinterpret_cast<const Byte*>(data_), reinterpret_cast<const Byte*>(data_ + size_),
             true);
        if (Shrank(size_)) {
            error = ShrankMessage(name_);
            return false;
        }
        return true;
    }
    const std::shared_ptr<ReadAhead> ahead = ReadAhead::Start(fd_);
    ahead_ = ahead.get();
    std::size_t left = 0;
    char carried[kLeftRoom];
    std::size_t total = 0;
    bool stopped = false;
    for (std::size_t n = 0;; ++n) {
        const ReadAhead::Part part = ahead->Take(n);
        taken_ = n + 1;
        if (part.got < 0) {
            error = Reason(name_, part.error);
            break;
        }
        total += static_cast<std::size_t>(part.got);
        const bool last = part.got == 0;
        std::memcpy(part.area - left, carried, left);
        const auto* end = reinterpret_cast<const Byte*>(part.area + part.got);
        const Byte* stop = step(reinterpret_cast<const Byte*>(part.area - left), end, last);
        stopped = stop == nullptr;
        if (stopped || last) break;
        // Every step leaves at most kMostLeft bytes.
        left = static_cast<std::size_t>(end - stop);
        std::memcpy(carried, stop, left);
        ahead->Give(n);
    }
    ahead->Finish();
    ahead_ = nullptr;
    if (!error.empty()) return false;
    if (!stopped && Shrank(total)) {
        error = ShrankMessage(name_);
        return false;
    }
    return true;
}

bool Input::MoreAtHand() const {
    // Long enough for a writer held up while the part before was converted to get going
    // again, too short for a person at a slow pipe to notice.
    constexpr std::chrono::milliseconds kMoment{2};
    return ahead_ == nullptr || ahead_->ReadWithin(taken_, kMoment);
}

bool Input::ReadWhole(std::string_view& text, std::string& error) {
    text = {};
    if (!Mapped() && !anonymous_ && !ReadIntoMemory(error)) return false;
    text = {data_, size_};
    return true;
}

bool Input::ReadIntoMemory(std::string& error) {
    if (!read_.Reserve(std::max(kWholeStart, fileSize_ + kWholeRead))) {
        error = TooLarge(name_);
        return false;
    }
    anonymous_ = true;
    for (;;) {
        if (read_.Capacity() - size_ < kWholeRead && !read_.Reserve(size_ + kWholeRead)) {
            error = TooLarge(name_);
            return false;
        }
        data_ = read_.Data();
        const ssize_t got = ReadSome(fd_, data_ + size_, read_.Capacity() - size_);
        if (got < 0) {
            error = Reason(name_, errno);
            return false;
        }
        if (got == 0) break;
        size_ += static_cast<std::size_t>(got);
    }
    if (Shrank(size_)) {
        error = ShrankMessage(name_);
        return false;
    }
    return true;
}

bool Input::StillWhole(std::string& error) const {
    if (!Shrank(size_)) return true;
    error = ShrankMessage(name_);
    return false;
}

bool Input::Shrank(std::size_t given) const {
    struct stat st {};
    return regular_ && (given < fileSize_ || (::fstat(fd_, &st) == 0 &&
                                              static_cast<std::size_t>(st.st_size) < fileSize_));
}

}  // namespace mojikoro::cli
