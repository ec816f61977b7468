// SPDX-License-Identifier: GPL-3.0-or-later
// The selection thread against real clipboard owners and readers under a private Xvfb:
// xclip both ways (plain targets, charset targets, INCR for large texts), a requestor of
// several targets at once (MULTIPLE), owners that never answer or die in the middle of a
// transfer, two threads copying between them, and the hand-over of a copy to a clipboard
// manager at the end.

#include "platform/x11/x11_selection.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "encoding/cp932.h"
#include "platform/message_texts.h"
#include "tests/platform/x11/intern_atom.h"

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

void XclipIn(const std::string& bytes, const std::string& target = "UTF8_STRING",
             const std::string& selection = "clipboard") {
    // xclip stays in the background as the owner once it has read its input.
    ASSERT_EQ(Run({"xclip", "-selection", selection, "-i", "-t", target}, bytes, false).status, 0);
}

// By default a text of some megabytes: more than one X request holds, so both sides go by
// INCR.
std::string LargeUtf8(std::size_t size = 6'000'000) {
    std::string text;
    while (text.size() < size) text += "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e text \n";
    return text;
}

// What a thread hands over (texts, notices), collected for the test thread.
template <typename T>
class Collected {
  public:
    std::function<void(T)> Handler() {
        return [this](T text) {
            const std::lock_guard lock(mutex_);
            texts_.push_back(std::move(text));
            changed_.notify_all();
        };
    }
    // Waits for one that passes; those before it are dropped.
    std::optional<T> WaitFor(const std::function<bool(const T&)>& wanted,
                             std::chrono::seconds limit = 20s) {
        std::unique_lock lock(mutex_);
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            while (!texts_.empty()) {
                T text = std::move(texts_.front());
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
    std::optional<T> WaitForAny(std::chrono::seconds limit = 20s) {
        return WaitFor([](const T&) { return true; }, limit);
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<T> texts_;
};
using Texts = Collected<ClipboardText>;

class SelectionThreadTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(thread.Running()) << thread.Problem(); }
    Texts texts;
    Collected<Message> notices;
    SelectionThread thread{"", texts.Handler(), notices.Handler()};
};

// The peak resident memory of this process since ResetPeakMemory, in KiB: what reading a
// clipboard text cost at most.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
long StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}
long PeakGrowthKb(long before) { return StatusKb("VmHWM") - before; }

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
    const std::string expected = encoding::Utf8ToCp932(utf8);
    const auto got = texts.WaitFor([](const ClipboardText& t) { return !t.text.empty(); });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text.size(), expected.size());
    EXPECT_TRUE(got->text == expected);
}

// PRIMARY (what is selected) is read only while asked for, and marked as selected; the
// clipboard's next text shows that a selection made meanwhile was not handed over.
TEST_F(SelectionThreadTest, ThePrimarySelectionIsWatchedOnlyWhenAsked) {
    XclipIn("first copy");
    ASSERT_TRUE(texts.WaitForText("first copy"));
    const auto next = [&] {
        const auto got = texts.WaitForAny();
        return got ? got->text + (got->selected ? " (selected)" : "") : "<none>";
    };
    XclipIn("selected, not watched", "UTF8_STRING", "primary");
    XclipIn("second copy");
    EXPECT_EQ(next(), "second copy");
    thread.WatchPrimary(true);
    XclipIn("\xe6\x97\xa5 selected", "UTF8_STRING", "primary");
    EXPECT_EQ(next(), "\x93\xfa selected (selected)");
    XclipIn("third copy");
    EXPECT_EQ(next(), "third copy");
    thread.WatchPrimary(false);
    XclipIn("selected again", "UTF8_STRING", "primary");
    XclipIn("fourth copy");
    EXPECT_EQ(next(), "fourth copy");
}

TEST_F(SelectionThreadTest, OffersAnEucCopyToOtherPrograms) {
    const std::string euc = "\xa4\xa2\xa4\xa4\r\r\nab";
    thread.Put(euc, ClipboardCharset::EucJp);
    ASSERT_TRUE(texts.WaitForText(euc));  // its own copy comes back as the next text
    const Ran targets = XclipOut("TARGETS");
    EXPECT_NE(targets.out.find("text/plain;charset=EUC-JP\n"), std::string::npos) << targets.out;
    EXPECT_NE(targets.out.find("UTF8_STRING\n"), std::string::npos);
    EXPECT_EQ(targets.out.find("\nSTRING\n"), std::string::npos) << targets.out;
    EXPECT_EQ(XclipOut("text/plain;charset=EUC-JP").out, euc);
    // Plain text is Latin-1, which the EUC bytes are not: a program asking for it would
    // show them as accented letters.
    EXPECT_NE(XclipOut("STRING").status, 0);
    // The text itself with its line end as LF (the wrap mark too), as other programs expect.
    EXPECT_EQ(XclipOut("UTF8_STRING").out, encoding::Cp932ToUtf8("\xa4\xa2\xa4\xa4\nab"));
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

// A requestor of its own on another connection: asks the CLIPBOARD's owner for several
// targets in one MULTIPLE request, as clipboard managers do.
class MultipleRequestor {
  public:
    MultipleRequestor() : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_) != 0) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    ~MultipleRequestor() { xcb_disconnect(c_); }
    MultipleRequestor(const MultipleRequestor&) = delete;
    MultipleRequestor& operator=(const MultipleRequestor&) = delete;

    xcb_atom_t Atom(const char* name) { return testing::InternAtom(c_, name); }

    struct Answer {
        xcb_atom_t property = XCB_NONE;  // of the SelectionNotify; None when refused whole
        std::vector<xcb_atom_t> pairs;   // the target and property pairs written back
    };
    // Sends the MULTIPLE request for these (target, property) pairs and waits for its answer.
    std::optional<Answer> Request(const std::vector<std::pair<xcb_atom_t, xcb_atom_t>>& asked) {
        std::vector<xcb_atom_t> pairs;
        for (const auto& [target, property] : asked) {
            pairs.push_back(target);
            pairs.push_back(property);
        }
        const xcb_atom_t list = Atom("MOJIKORO_TEST_MULTIPLE");
        // Written a part at a time, so that any number of pairs can be asked for.
        constexpr std::size_t kPart = 1 << 20;
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, list, Atom("ATOM_PAIR"), 32, 0,
                            nullptr);
        for (std::size_t at = 0; at < pairs.size(); at += kPart)
            xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, list, Atom("ATOM_PAIR"), 32,
                                static_cast<std::uint32_t>(std::min(kPart, pairs.size() - at)),
                                pairs.data() + at);
        xcb_convert_selection(c_, window_, Atom("CLIPBOARD"), Atom("MULTIPLE"), list,
                              XCB_CURRENT_TIME);
        xcb_flush(c_);
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            pollfd ready{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&ready, 1, 100);
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                std::optional<xcb_atom_t> notified;
                if ((event->response_type & 0x7F) == XCB_SELECTION_NOTIFY)
                    notified = reinterpret_cast<xcb_selection_notify_event_t*>(event)->property;
                std::free(event);
                if (!notified) continue;
                Answer answer{*notified, {}};
                const std::string back = Value(list);
                answer.pairs.resize(back.size() / sizeof(xcb_atom_t));
                std::memcpy(answer.pairs.data(), back.data(), back.size());
                return answer;
            }
            if (xcb_connection_has_error(c_) != 0) break;
        }
        return std::nullopt;
    }
    // The bytes of a property of the requestor's window.
    std::string Value(xcb_atom_t property) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
            nullptr);
        std::string bytes;
        if (reply != nullptr)
            bytes.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        return bytes;
    }

  private:
    xcb_connection_t* c_;
    xcb_window_t window_ = XCB_NONE;
};

TEST_F(SelectionThreadTest, ServesSeveralTargetsInOneMultipleRequest) {
    const std::string euc = "\xa4\xa2\xa4\xa4\r\nab";
    thread.Put(euc, ClipboardCharset::EucJp);
    ASSERT_TRUE(texts.WaitForText(euc));
    MultipleRequestor requestor;
    const xcb_atom_t utf8 = requestor.Atom("UTF8_STRING"),
                     eucTarget = requestor.Atom("text/plain;charset=EUC-JP"),
                     jisTarget = requestor.Atom("text/plain;charset=ISO-2022-JP"),
                     first = requestor.Atom("MOJIKORO_TEST_0"),
                     second = requestor.Atom("MOJIKORO_TEST_1"),
                     third = requestor.Atom("MOJIKORO_TEST_2");
    const auto answer = requestor.Request({{utf8, first}, {eucTarget, second}, {jisTarget, third}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->property, requestor.Atom("MOJIKORO_TEST_MULTIPLE"));
    EXPECT_EQ(requestor.Value(first), encoding::Cp932ToUtf8("\xa4\xa2\xa4\xa4\nab"));
    EXPECT_EQ(requestor.Value(second), euc);
    EXPECT_EQ(requestor.Value(third), "");
    // The pairs come back with the one it could not convert marked None: its target, as
    // ICCCM words it, and its property, as Qt and GTK mark it.
    EXPECT_EQ(answer->pairs,
              (std::vector<xcb_atom_t>{utf8, first, eucTarget, second, XCB_NONE, XCB_NONE}));
}

// A requestor asking for more than the answer could hold (it has to fit in one request to
// the server, which closes a connection that sends a longer one) is refused, and the thread
// goes on reading and serving the clipboard.
TEST_F(SelectionThreadTest, AMultipleRequestTooLargeToAnswerIsRefused) {
    thread.Put("ours", ClipboardCharset::None);
    ASSERT_TRUE(texts.WaitForText("ours"));
    MultipleRequestor requestor;
    const xcb_atom_t utf8 = requestor.Atom("UTF8_STRING"),
                     property = requestor.Atom("MOJIKORO_TEST_0");
    const std::vector<std::pair<xcb_atom_t, xcb_atom_t>> asked(2'100'000, {utf8, property});
    const auto answer = requestor.Request(asked);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->property, XCB_NONE);
    EXPECT_EQ(requestor.Request({{utf8, property}})->property,
              requestor.Atom("MOJIKORO_TEST_MULTIPLE"));
    EXPECT_EQ(requestor.Value(property), "ours");
    XclipIn("after");
    EXPECT_TRUE(texts.WaitForText("after"));
    EXPECT_FALSE(notices.WaitForAny(0s));
}

// However the connection ends (here another client has the server kill it), the thread opens
// a new one, says so and watches the clipboard again.
TEST_F(SelectionThreadTest, AConnectionTheServerClosesIsOpenedAgain) {
    thread.Put("ours", ClipboardCharset::None);
    ASSERT_TRUE(texts.WaitForText("ours"));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(c), 0);
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, testing::InternAtom(c, "CLIPBOARD")), nullptr);
    ASSERT_NE(owner, nullptr);
    xcb_kill_client(c, owner->owner);
    std::free(owner);
    xcb_flush(c);
    const auto notice = notices.WaitForAny();
    xcb_disconnect(c);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->format, text::kDisplayReconnected);
    XclipIn("after");
    EXPECT_TRUE(texts.WaitForText("after"));
    thread.Put("ours again", ClipboardCharset::None);
    ASSERT_TRUE(texts.WaitForText("ours again"));
    EXPECT_EQ(XclipOut("UTF8_STRING").out, "ours again");
}

TEST_F(SelectionThreadTest, GivesALargeCopyInPieces) {
    const std::string utf8 = LargeUtf8();
    thread.Put(encoding::Utf8ToCp932(utf8), ClipboardCharset::None);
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
    const std::string sjis = encoding::Utf8ToCp932(LargeUtf8());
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

// An owner listing a million targets that name nothing costs neither a request per atom nor
// memory for their names: its text is read at once.
TEST_F(SelectionThreadTest, AnOwnerListingAMillionTargetsIsReadAtOnce) {
    ResetPeakMemory();
    const long before = StatusKb("VmHWM");
    const Helper flood({BAD_CLIPBOARD_OWNER, "many-targets", "1000000"});
    ASSERT_TRUE(flood.Ready());
    EXPECT_TRUE(texts.WaitForText("many targets"));
    EXPECT_LT(PeakGrowthKb(before), 16 * 1024);
}

struct LargeCase {
    std::string what;
    std::vector<std::string> owner;  // a misbehaving owner, or
    std::size_t xclipBytes;          // xclip with a text of this size (by INCR)
    std::size_t limit;               // SetTextLimit
};

// Over the limit is no text, never a text cut short, and it is not read to find that out.
// (The thread's own bound of 256 MB is the same rule; an owner needs longer than the 3 s step
// limit to write that much into a property of Xvfb.)
TEST_F(SelectionThreadTest, ATextOverTheLimitIsNoTextAndIsNotRead) {
    const std::vector<LargeCase> cases = {
        {"50 MB in one property, 5000 bytes wanted",
         {BAD_CLIPBOARD_OWNER, "whole", "50000000"},
         0,
         5000},
        {"6 MB by INCR, 5000 bytes wanted", {}, 6'000'000, 5000},
    };
    for (const LargeCase& c : cases) {
        thread.SetTextLimit(c.limit);
        XclipIn("before");
        ASSERT_TRUE(texts.WaitForText("before")) << c.what;
        ResetPeakMemory();
        const long before = StatusKb("VmHWM");
        {
            std::optional<Helper> owner;
            if (c.owner.empty()) {
                XclipIn(LargeUtf8(c.xclipBytes));
            } else {
                owner.emplace(c.owner);
                ASSERT_TRUE(owner->Ready()) << c.what;
            }
            const auto got = texts.WaitForAny(60s);
            ASSERT_TRUE(got) << c.what;
            EXPECT_EQ(got->text.size(), 0u) << c.what;
            EXPECT_TRUE(got->overLimit) << c.what;  // the window says why
        }
        EXPECT_LT(PeakGrowthKb(before), 16 * 1024) << c.what;
    }
    // The program's own copy over the limit comes back the same way.
    thread.Put(std::string(5001, 'c'), ClipboardCharset::None);
    const auto own = texts.WaitForAny(10s);
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->text.empty());
    EXPECT_TRUE(own->overLimit);
    // What is within the limit is read as ever.
    XclipIn(std::string(5000, 'b'));
    EXPECT_TRUE(texts.WaitForText(std::string(5000, 'b')));
}

// An owner that sends a byte a piece, each in time, is given up all the same.
TEST_F(SelectionThreadTest, AnIncrementalTransferHasAnOverallTimeLimit) {
    XclipIn("before");
    ASSERT_TRUE(texts.WaitForText("before"));
    const Helper trickle({BAD_CLIPBOARD_OWNER, "trickle"});
    ASSERT_TRUE(trickle.Ready());
    const auto got = texts.WaitForAny(120s);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, "");
    EXPECT_FALSE(got->overLimit);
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
            program.Put(encoding::Utf8ToCp932(c.utf8), ClipboardCharset::None);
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
