#include "cli/io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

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

std::string TooLarge(const std::string& name) {
    return name + ": too large to hold in memory (this command needs the whole text at once)";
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

// What memory a whole input may take: no more than the machine has, so that a text that
// cannot fit ends with a message rather than with the system killing the biggest process.
std::size_t MemoryCeiling() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return SIZE_MAX;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}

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
    static constexpr std::size_t kBuffers = 4;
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

}  // namespace

Input::~Input() { Release(); }

void Input::Release() {
    if (mapped_ != 0) ::munmap(data_, mapped_);
    read_.Free();
    if (fd_ > STDERR_FILENO) ::close(fd_);
    fd_ = -1;
    data_ = nullptr;
    size_ = 0;
    mapped_ = 0;
    anonymous_ = false;
}

bool Input::Open(const std::string& path, std::string& error) {
    Release();
    const bool isStdin = path == "-";
    name_ = isStdin ? "standard input" : path;
    fd_ = isStdin ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error = Reason(name_, errno);
        return false;
    }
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
    std::size_t left = 0;
    char carried[kLeftRoom];
    std::size_t total = 0;
    bool stopped = false;
    for (std::size_t n = 0;; ++n) {
        const ReadAhead::Part part = ahead->Take(n);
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
    if (!error.empty()) return false;
    if (!stopped && Shrank(total)) {
        error = ShrankMessage(name_);
        return false;
    }
    return true;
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

bool Memory::Reserve(std::size_t n) {
    if (n <= capacity_) return true;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const std::size_t page = pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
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
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const std::size_t page = pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
    from = (from + page - 1) / page * page;
    if (from < capacity_) ::madvise(data_ + from, capacity_ - from, MADV_DONTNEED);
}

void Memory::Free() {
    if (data_ != nullptr) ::munmap(data_, capacity_);
    data_ = nullptr;
    capacity_ = 0;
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
        if (total_ + bytes.size() > fileLimit_) {
            error = name_ + ": too large to hold in memory or in " + directory_ +
                    " (this command needs the whole text at once)";
            return false;
        }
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
    fileLimit_ = std::min(MemoryCeiling(), static_cast<std::size_t>(fs.f_bavail) *
                                               static_cast<std::size_t>(fs.f_bsize) / 2);
    if (!WriteToFile({memory_.Data(), used_}, error)) return false;
    const std::size_t keep = total_ - seen_;
    std::memmove(memory_.Data(), memory_.Data() + used_ - keep, keep);
    base_ = seen_;
    used_ = keep;
    memory_.Drop(std::size_t{1} << 20);
    return true;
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
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const std::size_t page = pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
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

WriteResult WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno == EPIPE ? WriteResult::BrokenPipe : WriteResult::Failed;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return WriteResult::Ok;
}

int WriteOutput(std::string_view program, std::string_view bytes) {
    switch (WriteAll(STDOUT_FILENO, bytes)) {
        case WriteResult::Ok:
            return kOk;
        case WriteResult::BrokenPipe:
            return kWriteFailed;  // the reader left: nothing to say
        case WriteResult::Failed:
            break;
    }
    // The bytes themselves could not be read: a mapped input that shrank under the write.
    if (errno == EFAULT) std::raise(SIGBUS);
    PrintError(program, std::string("standard output: ") + std::strerror(errno));
    return kWriteFailed;
}

int ConvertInParts(std::string_view program, Input& input, const encoding::PartStep& step) {
    int status = kOk;
    const encoding::detail::Writer::Sink sink = [&](std::string_view piece) {
        status = WriteOutput(program, piece);
        return status == kOk;
    };
    const std::size_t hint = input.SizeHint();
    encoding::detail::Writer out(hint + hint / 4 + 16, sink);
    std::string error;
    const bool read = input.ReadParts(
        [&](const Byte* p, const Byte* end, bool last) -> const Byte* {
            const Byte* stop = step(p, end, last, out);
            // A part's output goes out before the next read: a slow pipe sees each as it comes.
            return out.Drain() ? stop : nullptr;
        },
        error);
    if (!read) {
        PrintError(program, error);
        return kInputFailed;
    }
    return status;
}

void PrintError(std::string_view program, std::string_view message) {
    std::string line(program);
    line += ": ";
    line += message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int UsageError(std::string_view program, std::string_view reason) {
    PrintError(program, reason);
    std::fputs("Try 'mojiconv --help'.\n", stderr);
    return kUsageStatus;
}

}  // namespace mojikoro::cli
