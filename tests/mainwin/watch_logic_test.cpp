// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Qt-free logic: menu captions, the history and the clipboard watch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "mainwin/captions.h"
#include "mainwin/clipboard_watch.h"
#include "mainwin/history.h"
#include "tests/doubles/fake_services.h"

namespace mojikoro::mainwin {
namespace {

struct CaptionCase {
    int n;
    std::string text;
    std::string caption;
};

TEST(NumberedItemCaption, CutsAtTwentyBytes) {
    // The limit counts bytes, not characters. 0x82 can be either half of a Shift_JIS character, so
    // the byte at the cut does not tell where characters begin; that takes counting from the
    // start. In the last case, 11 bytes and four whole characters make 19.
    const std::vector<CaptionCase> cases = {
        {1, "", "&1  "},
        {2, "abc", "&2  abc"},
        {3, std::string(20, 'x'), "&3  " + std::string(20, 'x')},
        {4, std::string(21, 'y'), "&4  " + std::string(20, 'y') + "..."},
        // Two-byte characters that end on byte 20 are kept whole.
        {5, std::string(10, 'a') + std::string(12, '\x82'),
         "&5  " + std::string(10, 'a') + std::string(10, '\x82') + "..."},
        // Byte 20 is the first half of a character: the cut is one byte shorter.
        {1, std::string(11, 'a') + "\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0",
         "&1  " + std::string(11, 'a') + "\x82\xa0\x82\xa0\x82\xa0\x82\xa0..."},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberedItemCaption(c.n, c.text), c.caption) << c.text;
}

// Entry 1 is the newest. Add returns true only when the text went in; a text found in any entry is
// turned away without moving up. After "f" the entries are f, e, d, c, b.
TEST(History, KeepsFiveDistinctTextsNewestFirst) {
    History h;
    for (const char* t : {"a", "b", "c", "d", "e"}) EXPECT_TRUE(h.Add(t));
    EXPECT_EQ(h.Entry(1), "e");
    EXPECT_EQ(h.Entry(5), "a");
    // Equal to entry 3: nothing moves.
    EXPECT_FALSE(h.Add("c"));
    EXPECT_EQ(h.Entry(1), "e");
    EXPECT_EQ(h.Entry(3), "c");
    // A sixth distinct text drops the oldest.
    EXPECT_TRUE(h.Add("f"));
    EXPECT_EQ(h.Entry(1), "f");
    EXPECT_EQ(h.Entry(2), "e");
    EXPECT_EQ(h.Entry(5), "b");
}

std::string Caption(encoding::EncodingKind kind) {
    return std::string(encoding::KindCaption(kind));
}

TEST(RepairArrival, RepairsUnicodeUnlessItHoldsJisOrTheBytesAreEuc) {
    struct Row {
        const char* name;
        std::string crossing;
        std::string unicode;
        bool addEscapes;
        std::optional<std::string> repaired;
    };
    const std::string mojibake = "‚±‚ê‚Í–{“–‚Å‚·";
    const std::string euc = "\xa4\xb3\xa4\xec\xa4\xcf";
    const std::string lost = "繝舌ャ繧ｯ繧ｨ繝ｳ繝峨\uFFFDｮ";
    const std::string halfwidthEuc = "\x8e\xb1\xa4\xb3\xa4\xec";  // ｱこれ: the scan says Shift_JIS
    const Row rows[] = {
        {"mojibake", encoding::Utf8ToCp932(mojibake), mojibake, false, "これは本当です"},
        // Bytes are left to the window's decoding; the same EUC read as CP932 by another
        // program comes as Unicode text, which is repaired.
        {"raw EUC", euc, "", false, std::nullopt},
        {"EUC read as CP932", euc, encoding::Cp932ToUtf8(euc), false, "これは"},
        {"EUC that classifies as Shift_JIS", halfwidthEuc, encoding::Cp932ToUtf8(halfwidthEuc),
         false, "ｱこれ"},
        {"JIS", "\x1b$B$3$l\x1b(B", "\x1b$B$3$l\x1b(B", false, std::nullopt},
        // Classified after Add ESCs' repair, as the window classifies it.
        {"JIS without its ESCs", "$B$3$l(B", "$B$3$l(B", true, std::nullopt},
        {"clean", encoding::Utf8ToCp932("Müller"), "Müller", false, std::nullopt},
        // UTF-8 read as Shift_JIS by a decoder that wrote U+FFFD for a byte it lost.
        {"lost bytes", encoding::Utf8ToCp932(lost), lost, false, "バックエンドの"},
    };
    for (const Row& r : rows) {
        const auto repaired = RepairArrival(r.crossing, r.unicode, r.addEscapes);
        ASSERT_EQ(repaired.has_value(), r.repaired.has_value()) << r.name;
        if (repaired) {
            EXPECT_EQ(repaired->text, *r.repaired) << r.name;
        }
    }
}

class WatchTest : public ::testing::Test {
  protected:
    // The caption of what the tick takes; shown holds its text.
    std::optional<std::string> Tick() {
        std::optional<ShownArrival> arrival = watch.TakeArrival(options);
        if (!arrival) return std::nullopt;
        shown = std::move(arrival->text);
        return std::move(arrival->caption);
    }
    testing::FakeClipboard clipboard;
    MainState state;
    ClipboardWatch watch{clipboard, state};
    WatchOptions options{.ignoreLarge = true};
    std::string shown;  // the text of the last arrival taken
};

TEST_F(WatchTest, ReadsOnlyAfterAChange) {
    clipboard.Set("hello");
    EXPECT_EQ(Tick(), Caption(encoding::EncodingKind::Ascii));
    EXPECT_EQ(clipboard.reads, 1);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(Tick());
    EXPECT_EQ(clipboard.reads, 1);
    clipboard.Set("world");
    EXPECT_TRUE(Tick());
    EXPECT_EQ(clipboard.reads, 2);
    EXPECT_EQ(shown, "world");
}

// A text that came as UTF-8 is Unicode text: shown as the characters it holds, never taken
// for EUC, captioned UTF-8 once it holds more than ASCII; what CP932 cannot hold is carried.
// Bytes keep their classification.
TEST_F(WatchTest, UnicodeTextIsShownAsItsCharacters) {
    struct Row {
        const char* name;
        std::string utf8;  // as the owner gave it
        bool asBytes;      // put under a charset target: taken as bytes
        std::string caption;
        std::string shown;  // in UTF-8
    };
    const std::string utf8Caption(kUtf8Caption);
    const Row rows[] = {
        {"half-width katakana", "poll() \uFF7C\uFF7D\uFF83\uFF91\uFF7A\uFF70\uFF99\u306F", false,
         utf8Caption, "poll() \uFF7C\uFF7D\uFF83\uFF91\uFF7A\uFF70\uFF99\u306F"},
        {"kana alone", "\uFF76\uFF80\uFF76\uFF85", false, utf8Caption, "\uFF76\uFF80\uFF76\uFF85"},
        {"kanji", "\u65E5\u672C\u8A9E\u306E\u6587\u7AE0", false, utf8Caption,
         "\u65E5\u672C\u8A9E\u306E\u6587\u7AE0"},
        {"beyond CP932", "M\u00FCller\u69D8 caf\u00E9 \U0001F600", false, utf8Caption,
         "M\u00FCller\u69D8 caf\u00E9 \U0001F600"},
        {"JIS escapes inside", "\u65E5\u672C \x1b$B$3$l\x1b(B", false, utf8Caption,
         "\u65E5\u672C \u3053\u308C"},
        {"ASCII JIS", "\x1b$B$3$l\x1b(B", false, Caption(encoding::EncodingKind::Jis),
         "\u3053\u308C"},
        {"ASCII", "hello", false, std::string(kDesignCaption), "hello"},
        {"EUC bytes", "\xa4\xb3\xa4\xec", true, Caption(encoding::EncodingKind::Euc),
         "\u3053\u308C"},
    };
    for (const Row& r : rows) {
        if (r.asBytes) {
            clipboard.Set(r.utf8);
        } else {
            clipboard.SetUnicode(r.utf8);
        }
        EXPECT_EQ(Tick(), r.caption) << r.name;
        EXPECT_EQ(encoding::Cp932ToUtf8(shown, encoding::Unheld::Carried), r.shown) << r.name;
    }
}

TEST_F(WatchTest, RepairedTextCrossesAndTheRawTextIsTheTakenOne) {
    clipboard.SetUnicode("‚±‚ê‚Í");
    EXPECT_EQ(Tick(), "Mojikoro  <<Repaired: Shift-JIS read as Windows-1252>>");
    EXPECT_EQ(shown, encoding::Utf8ToCp932("これは"));
    EXPECT_EQ(state.LastClipText, clipboard.current.text);  // the same-text test sees the raw text
    options.repairMojibake = false;
    watch.ForgetLastClipText();
    EXPECT_EQ(Tick(), kUtf8Caption);
    EXPECT_EQ(shown, clipboard.current.text);
}

TEST_F(WatchTest, FirstTickReadsWhatIsAlreadyThere) {
    // Assigned directly and not through Set, which would count as a change. The first tick has to
    // read anyway.
    clipboard.current = {"there before", false, {}};  // no change counted since start
    EXPECT_TRUE(Tick());
    EXPECT_EQ(state.LastClipText, "there before");
}

TEST_F(WatchTest, SameTextAgainDoesNothingButABAHandlesAAgain) {
    clipboard.Set("A");
    EXPECT_TRUE(Tick());
    // Setting the same text is a change, so it gets as far as the comparison and is dropped there.
    // Only the last taken text is compared, which is why "A" counts as new again once "B" has come
    // between.
    clipboard.Set("A");
    EXPECT_FALSE(Tick());
    clipboard.Set("B");
    EXPECT_TRUE(Tick());
    clipboard.Set("A");
    EXPECT_TRUE(Tick());
}

TEST_F(WatchTest, EmptyOrPictureOnlyClipboardKeepsTheLastTakenText) {
    clipboard.Set("A");
    EXPECT_TRUE(Tick());
    clipboard.Set("");  // a picture only reads as no text
    EXPECT_FALSE(Tick());
    // If the empty reading replaced the last text, copying "A" again would wrongly look like
    // something new.
    EXPECT_EQ(state.LastClipText, "A");
    clipboard.Set("A");
    EXPECT_FALSE(Tick());
}

TEST_F(WatchTest, LargeTextLimitAndTheIgnoredTextCountsAsTaken) {
    clipboard.Set(std::string(5000, 'a'));
    EXPECT_TRUE(Tick());
    const std::string large(5001, 'b');
    clipboard.Set(large);
    EXPECT_FALSE(Tick());
    EXPECT_EQ(state.LastClipText, large);
    EXPECT_EQ(shown, std::string(5000, 'a'));
    // Unchecking the option does not bring it back while the clipboard stays.
    options.ignoreLarge = false;
    EXPECT_FALSE(Tick());
    clipboard.Set(large);
    EXPECT_FALSE(Tick());
    clipboard.Set(large + "c");
    EXPECT_TRUE(Tick());
}

// A copy that is not taken names why in its caption, until the next read; one that is
// nothing the user did again (the window's own copy, a secret, no text) gives no word.
TEST_F(WatchTest, ACopyNotTakenSaysWhy) {
    struct Step {
        const char* name;
        platform::ClipboardText clip;
        bool ownCopy;  // put by the window itself
        bool taken;
        std::string_view ignored;
    };
    platform::ClipboardText overLimit;
    overLimit.overLimit = true;
    const std::string large(5001, 'b');
    platform::ClipboardText echo{"B", false, {}};
    echo.mayBeEcho = true;
    const Step steps[] = {
        {"first", {"A", false, {}}, false, true, ""},
        {"again", {"A", false, {}}, false, false, kSameTextCaption},
        {"large, read", {large, false, {}}, false, false, kLargeIgnoredCaption},
        {"large, left unread", overLimit, false, false, kLargeIgnoredCaption},
        {"next text", {"B", false, {}}, false, true, ""},
        {"no text", {}, false, false, ""},
        {"own copy back", {"B", false, {}}, true, false, ""},
        {"then the user's", {"B", false, {}}, false, false, kSameTextCaption},
        {"echo of the desktop", echo, false, false, ""},
        {"secret", {"pw", true, {}}, false, false, ""},
        {"same secret", {"pw", true, {}}, false, false, ""},
    };
    for (const Step& s : steps) {
        if (s.ownCopy) watch.ExpectOwnCopy(s.clip.text);
        clipboard.Changed(s.clip);
        EXPECT_EQ(Tick().has_value(), s.taken) << s.name;
        EXPECT_EQ(watch.IgnoredCaption(), s.ignored) << s.name;
        // An idle tick reads nothing and keeps the word.
        EXPECT_FALSE(Tick()) << s.name;
        EXPECT_EQ(watch.IgnoredCaption(), s.ignored) << s.name;
    }
    // Without Ignore large strings, the clipboard's own bound is no choice of the user's.
    options.ignoreLarge = false;
    clipboard.Changed(overLimit);
    EXPECT_FALSE(Tick());
    EXPECT_EQ(watch.IgnoredCaption(), "");
}

TEST_F(WatchTest, ForgettingTheLastTextRetakesTheUnchangedClipboard) {
    clipboard.Set("$B$\"(J");  // a JIS pair whose escapes lost their ESC
    EXPECT_EQ(Tick(), Caption(encoding::EncodingKind::Ascii));
    options.addEscapes = true;
    watch.ForgetLastClipText();
    EXPECT_EQ(state.LastClipText, "");
    EXPECT_EQ(Tick(), Caption(encoding::EncodingKind::Jis));
    EXPECT_EQ(shown, "\x82\xa0");
    EXPECT_EQ(clipboard.reads, 2);
}

TEST_F(WatchTest, SecretIsTakenButGoesNowhere) {
    clipboard.Set("shown");
    EXPECT_TRUE(Tick());
    clipboard.Set("hunter2", /*secret=*/true);
    EXPECT_FALSE(Tick());
    EXPECT_EQ(shown, "shown");
    // Taken: the same secret again is not looked at, but the last text is handled again.
    clipboard.Set("hunter2", true);
    EXPECT_FALSE(Tick());
    clipboard.Set("shown");
    EXPECT_TRUE(Tick());
}

struct KindCase {
    std::string clip;
    encoding::EncodingKind kind;
    std::string shown;
};

TEST_F(WatchTest, DecodesByKind) {
    const std::vector<KindCase> cases = {
        {"\x1b$B$\"\x1b(B", encoding::EncodingKind::Jis, "\x82\xa0"},
        {"\x1b$@$\"\x1b(J", encoding::EncodingKind::OldJis, "\x82\xa0"},
        {"\x1b$B$\"\x1b(B\x1b$@$$\x1b(B", encoding::EncodingKind::Multiple, "\x82\xa0\x82\xa2"},
        {"\xa4\xa2\xa4\xa4", encoding::EncodingKind::Euc, "\x82\xa0\x82\xa2"},
        {"\x82\xa0\x82\xa2", encoding::EncodingKind::ShiftJis, "\x82\xa0\x82\xa2"},
        {"plain", encoding::EncodingKind::Ascii, "plain"},
    };
    for (const auto& c : cases) {
        clipboard.Set(c.clip);
        EXPECT_EQ(Tick(), Caption(c.kind)) << c.clip;
        EXPECT_EQ(shown, c.shown) << c.clip;
    }
}

struct ArrivalCase {
    const char* what;
    std::string clip;
    bool addEscapes;
    bool decodeMailHeaders;
    std::string caption;
    std::string shown;
};

void ExpectArrivals(const std::vector<ArrivalCase>& cases) {
    for (const ArrivalCase& c : cases) {
        const ShownArrival shown = DecodeArrival(c.clip, c.addEscapes, c.decodeMailHeaders);
        EXPECT_EQ(shown.caption, c.caption) << c.what;
        EXPECT_EQ(shown.text, c.shown) << c.what;
    }
}

TEST(DecodeArrival, AHeaderIsDecodedBeforeAnythingElse) {
    const std::string nihongo = "\x93\xfa\x96\x7b\x8c\xea";  // 日本語 in Shift_JIS
    const std::string subject = "Subject: =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=";
    // The Q form holds "$B" and "(B", which escape repair would make into escape sequences.
    const std::string inQ = "=?ISO-2022-JP?Q?=1B$BF|K\\8l=1B(B?=";
    const std::string header(kMailHeaderCaption);
    const std::string plain(kDesignCaption);
    const std::vector<ArrivalCase> cases = {
        {"header", subject, false, true, header, "Subject: " + nihongo},
        {"option off", subject, false, false, plain, subject},
        {"Q under Add ESCs", inQ, true, true, header, nihongo},
        // No kanji segment follows its "$B" on the pair grid, so the repair leaves it alone.
        {"Q under Add ESCs, option off", inQ, true, false, plain, inQ},
        {"Shift_JIS around a word", "\x8c\x8f\x96\xbc: =?UTF-8?B?5pel?=", false, true, header,
         "\x8c\x8f\x96\xbc: \x93\xfa"},
        {"malformed word", "=?UTF-8?B?5p!l?=", false, true, plain, "=?UTF-8?B?5p!l?="},
        {"JIS text", "\x1b$B$\"\x1b(B", false, true, Caption(encoding::EncodingKind::Jis),
         "\x82\xa0"},
        // A whole message: the header's words and the body each decoded in their own way.
        {"JIS message", subject + "\r\n\r\n\x1b$B$\"\x1b(B\r\n", false, true,
         Caption(encoding::EncodingKind::Jis), "Subject: " + nihongo + "\r\n\r\n\x82\xa0\r\n"},
        {"EUC message", subject + "\n\n\xa4\xa2\xa4\xa4\xa4\xa6", false, true,
         Caption(encoding::EncodingKind::Euc),
         "Subject: " + nihongo + "\n\n\x82\xa0\x82\xa2\x82\xa4"},
        {"JIS message under Add ESCs", subject + "\n\n$B$\"(B", true, true,
         Caption(encoding::EncodingKind::Jis), "Subject: " + nihongo + "\n\n\x82\xa0"},
        {"ASCII body", subject + "\n\nhello", false, true, header,
         "Subject: " + nihongo + "\n\nhello"},
        // A word in the body is the body's text, not a header's.
        {"word in the body only", "Subject: hi\n\nsee =?UTF-8?B?5pel?=", false, true, plain,
         "Subject: hi\n\nsee =?UTF-8?B?5pel?="},
        {"message, option off", subject + "\n\n\x1b$B$\"\x1b(B", false, false,
         Caption(encoding::EncodingKind::Jis), subject + "\n\n\x82\xa0"},
    };
    ExpectArrivals(cases);
}

// Real lines as they reach the window in bytes: the kind agrees with the bytes, so Shift_JIS
// half-width katakana that the scan takes for EUC are shown as they are, and EUC whose
// half-width katakana the scan takes for Shift_JIS is decoded.
TEST(DecodeArrival, TheKindAgreesWithTheBytes) {
    const std::string shiftJis(Caption(encoding::EncodingKind::ShiftJis));
    const std::string euc(Caption(encoding::EncodingKind::Euc));
    const std::string test = "\xC3\xBD\xC4\x82\xC5\x82\xB7";  // ﾃｽﾄです
    const std::string manual =  // poll() ｼｽﾃﾑｺｰﾙは失敗した
        "poll() \xBC\xBD\xC3\xD1\xBA\xB0\xD9\x82\xCD\x8E\xB8\x94s\x82\xB5\x82\xBD";
    const std::vector<ArrivalCase> cases = {
        {"Shift_JIS katakana first", test, false, true, shiftJis, test},
        {"Shift_JIS manual line", manual, false, true, shiftJis, manual},
        {"same under Add ESCs", manual, true, true, shiftJis, manual},
        {"EUC 日本語です", "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xC7\xA4\xB9", false, true, euc,
         "\x93\xFA\x96\x7B\x8C\xEA\x82\xC5\x82\xB7"},
        {"EUC ｱこれ", "\x8e\xb1\xa4\xb3\xa4\xec", false, true, euc, "\xb1\x82\xb1\x82\xea"},
        {"EUC 半角ｶﾀｶﾅです", "\xC8\xBE\xB3\xD1\x8E\xB6\x8E\xC0\x8E\xB6\x8E\xC5\xA4\xC7\xA4\xB9",
         false, true, euc, "\x94\xBC\x8A\x70\xB6\xC0\xB6\xC5\x82\xC5\x82\xB7"},
        // JIS X 0212 that CP932 lacks is carried in the window's text.
        {"EUC 森鷗外の作品です",
         "\xBF\xB9\x8F\xEC\xBF\xB3\xB0\xA4\xCE\xBA\xEE\xC9\xCA\xA4\xC7\xA4\xB9", false, true, euc,
         encoding::Utf8ToCp932("森鷗外の作品です", encoding::Unheld::Carried)},
        // Two bytes that are one kanji or two katakana: the classifier's answer stands.
        {"B1 B2", "\xB1\xB2", false, true, euc, "\x89\x51"},
    };
    ExpectArrivals(cases);
}

}  // namespace
}  // namespace mojikoro::mainwin
