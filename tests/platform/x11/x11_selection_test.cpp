// The selection thread against real clipboard owners and readers under a private Xvfb:
// xclip both ways (plain targets, charset targets, INCR for large texts), owners that never
// answer or die in the middle of a transfer, two threads copying between them, and the
// hand-over of a copy to a clipboard manager at the end.

#include "platform/x11/x11_selection.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/codec.h"

namespace mojikoro::platform::x11 {
namespace {

using namespace std::string_literals;
using namespace std::chrono_literals;

struct Ran {
    int status = -1;
    std::string out;
};

// Starts a program with an argument list, its standard input and output on these.
pid_t Spawn(const std::vector<std::string>& args, int input, int output) {
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(input, 0);
        dup2(output, 1);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Runs a program with an argument list, feeding it input; returns its exit status and output.
// A program that leaves a child behind (xclip -i) gets /dev/null as its output, or reading
// the output would wait for the child.
Ran Run(const std::vector<std::string>& args, const std::string& input, bool capture) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return {};
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = Spawn(args, in[0], capture ? out[1] : null);
    close(null);
    close(in[0]);
    close(out[1]);
    if (!capture) close(out[0]);
    // Feed and drain together: a large output would fill the pipe while we still write.
    std::size_t written = 0;
    Ran ran;
    bool inOpen = true;
    char buffer[65536];
    for (;;) {
        if (inOpen && written == input.size()) {
            close(in[1]);
            inOpen = false;
        }
        if (!capture && !inOpen) break;
        pollfd fds[2] = {{capture ? out[0] : -1, POLLIN, 0}, {inOpen ? in[1] : -1, POLLOUT, 0}};
        poll(fds, 2, -1);
        if (inOpen && (fds[1].revents & (POLLOUT | POLLERR)) != 0) {
            const ssize_t n = write(in[1], input.data() + written,
                                    std::min<std::size_t>(input.size() - written, 65536));
            if (n <= 0)
                written = input.size();
            else
                written += static_cast<std::size_t>(n);
        }
        if ((fds[0].revents & (POLLIN | POLLHUP)) != 0) {
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            ran.out.append(buffer, static_cast<std::size_t>(n));
        }
    }
    if (inOpen) close(in[1]);
    if (capture) close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

Ran XclipOut(const std::string& target) {
    return Run({"xclip", "-selection", "clipboard", "-o", "-t", target}, {}, true);
}

void XclipIn(const std::string& bytes, const std::string& target = "UTF8_STRING") {
    // xclip stays in the background as the owner once it has read its input.
    ASSERT_EQ(Run({"xclip", "-selection", "clipboard", "-i", "-t", target}, bytes, false).status,
              0);
}

// By default a text of some megabytes: more than one X request holds, so both sides go by
// INCR.
std::string LargeUtf8(std::size_t size = 6'000'000) {
    std::string text;
    while (text.size() < size) text += "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e text \n";
    return text;
}

// The texts a thread hands over, collected for the test thread.
class Texts {
  public:
    SelectionThread::TextHandler Handler() {
        return [this](ClipboardText text) {
            const std::lock_guard lock(mutex_);
            texts_.push_back(std::move(text));
            changed_.notify_all();
        };
    }
    // Waits for a text that passes; the texts before it are dropped.
    std::optional<ClipboardText> WaitFor(const std::function<bool(const ClipboardText&)>& wanted,
                                         std::chrono::seconds limit = 20s) {
        std::unique_lock lock(mutex_);
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            while (!texts_.empty()) {
                ClipboardText text = std::move(texts_.front());
                texts_.pop_front();
                if (wanted(text)) return text;
            }
            if (changed_.wait_until(lock, end) == std::cv_status::timeout && texts_.empty())
                return std::nullopt;
        }
    }
    bool WaitForText(const std::string& text) {
        return WaitFor([&](const ClipboardText& t) { return t.text == text; }).has_value();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<ClipboardText> texts_;
};

class SelectionThreadTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(thread.Running()) << thread.Problem(); }
    Texts texts;
    SelectionThread thread{"", texts.Handler()};
};

struct InCase {
    std::string target;
    std::string bytes;
    std::string sjis;
};

TEST_F(SelectionThreadTest, ReadsWhatXclipOffers) {
    const std::vector<InCase> cases = {
        {"UTF8_STRING", "\xe6\x97\xa5\xe6\x9c\xac", "\x93\xfa\x96\x7b"},
        // xclip < mail-in-euc.txt: EUC bytes under UTF8_STRING.
        {"UTF8_STRING", "\xa4\xa2\xa4\xa4\r\n", "\xa4\xa2\xa4\xa4\r\n"},
        {"STRING", "\x93\xfa\x96\x7b", "\x93\xfa\x96\x7b"},
        {"text/plain;charset=EUC-JP", "\xa4\xa6\xa4\xa8", "\xa4\xa6\xa4\xa8"},
        {"text/plain;charset=ISO-2022-JP", "\x1b$B$3\x1b(B", "\x1b$B$3\x1b(B"},
        {"text/plain;charset=Shift_JIS", "\x82\xa0", "\x82\xa0"},
    };
    for (const InCase& c : cases) {
        XclipIn(c.bytes, c.target);
        EXPECT_TRUE(texts.WaitForText(c.sjis)) << c.target;
    }
    // A picture only is no text.
    XclipIn("\x89PNG", "image/png");
    const auto none = texts.WaitFor([](const ClipboardText&) { return true; });
    ASSERT_TRUE(none);
    EXPECT_EQ(none->text, "");
}

TEST_F(SelectionThreadTest, ReadsALargeTextInPieces) {
    const std::string utf8 = LargeUtf8();
    XclipIn(utf8);
    const std::string expected = Utf8ToCp932(utf8);
    const auto got = texts.WaitFor([](const ClipboardText& t) { return !t.text.empty(); });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text.size(), expected.size());
    EXPECT_TRUE(got->text == expected);
}

TEST_F(SelectionThreadTest, OffersAnEucCopyToOtherPrograms) {
    const std::string euc = "\xa4\xa2\xa4\xa4\r\r\nab";
    thread.Put(euc, ClipboardCharset::EucJp);
    ASSERT_TRUE(texts.WaitForText(euc));  // its own copy comes back as the next text
    const Ran targets = XclipOut("TARGETS");
    EXPECT_NE(targets.out.find("text/plain;charset=EUC-JP\n"), std::string::npos) << targets.out;
    EXPECT_NE(targets.out.find("UTF8_STRING\n"), std::string::npos);
    EXPECT_EQ(XclipOut("text/plain;charset=EUC-JP").out, euc);
    EXPECT_EQ(XclipOut("STRING").out, euc);
    EXPECT_EQ(XclipOut("UTF8_STRING").out, Cp932ToUtf8(euc));
    // A target it does not hold is refused (SelectionNotify with property None).
    EXPECT_NE(XclipOut("text/plain;charset=ISO-2022-JP").status, 0);

    const std::string sjis = "\x93\xfa\x96\x7b";
    thread.Put(sjis, ClipboardCharset::None);
    ASSERT_TRUE(texts.WaitForText(sjis));
    EXPECT_EQ(XclipOut("UTF8_STRING").out, "\xe6\x97\xa5\xe6\x9c\xac");
    EXPECT_EQ(XclipOut("text/plain").out, "\xe6\x97\xa5\xe6\x9c\xac");
    const Ran string = XclipOut("STRING");
    EXPECT_NE(string.status, 0) << string.out;  // never "??"
}

TEST_F(SelectionThreadTest, GivesALargeCopyInPieces) {
    const std::string utf8 = LargeUtf8();
    thread.Put(Utf8ToCp932(utf8), ClipboardCharset::None);
    ASSERT_TRUE(texts.WaitFor([](const ClipboardText& t) { return !t.text.empty(); }));
    const Ran out = XclipOut("UTF8_STRING");
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.out.size(), utf8.size());
    EXPECT_TRUE(out.out == utf8);
}

TEST_F(SelectionThreadTest, TwoProgramsCopyALargeTextBetweenThem) {
    Texts otherTexts;
    SelectionThread other("", otherTexts.Handler());
    ASSERT_TRUE(other.Running());
    const std::string sjis = Utf8ToCp932(LargeUtf8());
    other.Put(sjis, ClipboardCharset::None);
    const auto got = texts.WaitFor([](const ClipboardText& t) { return !t.text.empty(); });
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->text == sjis);
}

// A helper program of the tests (a misbehaving owner, the stand-in manager), started with an
// argument list; it says "ready" when it is, and ends with the test.
class Helper {
  public:
    explicit Helper(const std::vector<std::string>& args) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = Spawn(args, 0, out[1]);
        close(out[1]);
        char ready[6] = {};
        ready_ = read(out[0], ready, 5) == 5 && std::string(ready) == "ready";
        close(out[0]);
    }
    ~Helper() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool Ready() const { return ready_; }

  private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

TEST_F(SelectionThreadTest, GivesUpASilentOwnerAndReadsTheNextOne) {
    XclipIn("before");
    ASSERT_TRUE(texts.WaitForText("before"));
    const Helper silent({BAD_CLIPBOARD_OWNER, "silent", "60"});
    ASSERT_TRUE(silent.Ready());
    // Given up after the time limit: the clipboard holds no text it could read.
    const auto givenUp = texts.WaitFor([](const ClipboardText&) { return true; });
    ASSERT_TRUE(givenUp);
    EXPECT_EQ(givenUp->text, "");
    XclipIn("after");
    EXPECT_TRUE(texts.WaitForText("after"));
}

TEST_F(SelectionThreadTest, ANewOwnerIsReadWhileTheLastOneStillKeepsSilent) {
    XclipIn("before");
    ASSERT_TRUE(texts.WaitForText("before"));
    const Helper silent({BAD_CLIPBOARD_OWNER, "silent", "60"});
    ASSERT_TRUE(silent.Ready());
    XclipIn("next");
    // Read at once: the silent owner's read is dropped, not waited out (which would hand
    // over the empty text first).
    const auto got =
        texts.WaitFor([](const ClipboardText& t) { return t.text == "next" || t.text.empty(); });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, "next");
}

TEST_F(SelectionThreadTest, AnOwnerThatDiesInTheMiddleOfATransferGivesNoText) {
    XclipIn("before");
    ASSERT_TRUE(texts.WaitForText("before"));
    {
        const Helper dying({BAD_CLIPBOARD_OWNER, "incr-die"});
        ASSERT_TRUE(dying.Ready());
        const auto got = texts.WaitFor([](const ClipboardText&) { return true; });
        ASSERT_TRUE(got);
        EXPECT_EQ(got->text, "");  // not the piece it sent
    }
    XclipIn("after");
    EXPECT_TRUE(texts.WaitForText("after"));
}

TEST_F(SelectionThreadTest, WithoutAClipboardManagerNothingIsHandedOver) {
    thread.Put("abc", ClipboardCharset::None);
    ASSERT_TRUE(texts.WaitForText("abc"));
    EXPECT_FALSE(thread.HandOverToManager());
}

TEST_F(SelectionThreadTest, AnotherProgramsCopyIsNotHandedOver) {
    const std::string saved = ::testing::TempDir() + "not-saved";
    std::remove(saved.c_str());
    const Helper manager({CLIPBOARD_MANAGER_STANDIN, saved});
    ASSERT_TRUE(manager.Ready());
    thread.Put("ours", ClipboardCharset::None);
    ASSERT_TRUE(texts.WaitForText("ours"));
    XclipIn("theirs");
    ASSERT_TRUE(texts.WaitForText("theirs"));
    EXPECT_FALSE(thread.HandOverToManager());
    EXPECT_FALSE(std::ifstream(saved).is_open());
}

struct SaveCase {
    std::string what;
    std::string utf8;
};

TEST(SelectionThreadEnd, AClipboardManagerKeepsTheCopyAfterTheProgram) {
    const std::vector<SaveCase> cases = {
        {"a short text", "\xe6\x97\xa5\xe6\x9c\xac text"},
        {"a text sent in pieces", LargeUtf8(400'000)},
    };
    for (const SaveCase& c : cases) {
        const std::string saved = ::testing::TempDir() + "saved";
        std::remove(saved.c_str());
        const Helper manager({CLIPBOARD_MANAGER_STANDIN, saved});
        ASSERT_TRUE(manager.Ready());
        {
            Texts texts;
            SelectionThread program("", texts.Handler());
            ASSERT_TRUE(program.Running()) << program.Problem();
            program.Put(Utf8ToCp932(c.utf8), ClipboardCharset::None);
            ASSERT_TRUE(texts.WaitFor([](const ClipboardText& t) { return !t.text.empty(); }));
            EXPECT_TRUE(program.HandOverToManager()) << c.what;
        }
        // The program is gone; the manager has the text.
        std::ifstream file(saved, std::ios::binary);
        const std::string kept{std::istreambuf_iterator<char>(file), {}};
        EXPECT_EQ(kept.size(), c.utf8.size()) << c.what;
        EXPECT_TRUE(kept == c.utf8) << c.what;
        if (c.utf8.size() < 1000) {
            EXPECT_EQ(XclipOut("UTF8_STRING").out, c.utf8) << c.what;
        }
    }
}

}  // namespace
}  // namespace mojikoro::platform::x11
