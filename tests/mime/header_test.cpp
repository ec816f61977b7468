// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding and encoding of mail header values: RFC 2047's own examples, the Japanese
// charsets, words cut inside a character, every malformed form, and encodings that must
// decode back with their lines and words within the limits.
#include "mime/header.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "encoding/utf8.h"

namespace mojikoro::mime {
namespace {

// It drops decodedAny, so it suits checks where the text alone decides.
std::string Utf8(std::string_view header) { return DecodeHeader(header, TextForm::Utf8).text; }

// The name becomes the last part of the test's name through the lambda of each instantiation, so
// it has to be unique within one instantiation and made of letters, digits and underscores.
struct DecodeCase {
    const char* name;
    std::string header;
    std::string utf8;
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// Three instantiations share this body. Each case has to hold at least one good word, because
// decodedAny is required; a header without words belongs in TextWithoutWordsComesBackUnchanged.
TEST_P(DecodeTest, GivesTheText) {
    const DecodedHeader decoded = DecodeHeader(GetParam().header, TextForm::Utf8);
    EXPECT_EQ(decoded.text, GetParam().utf8);
    // A word with no content counts as decoded too: the empty_word case loses the marks, keeps the
    // blank on either side and must still report true.
    EXPECT_TRUE(decoded.decodedAny);
}

// The cases between them pin what happens to blanks. One written as "_" inside a word is text and
// stays, while those between two words vanish, be it one blank, two or a fold. So "a" and "b" in
// neighbouring words give "ab", but "a" followed by a word holding "_b" gives "a b".
INSTANTIATE_TEST_SUITE_P(
    Rfc2047Examples, DecodeTest,
    ::testing::Values(
        DecodeCase{"keith", "From: =?US-ASCII?Q?Keith_Moore?= <moore@cs.utk.edu>",
                   "From: Keith Moore <moore@cs.utk.edu>"},
        DecodeCase{"keld", "To: =?ISO-8859-1?Q?Keld_J=F8rn_Simonsen?= <keld@dkuug.dk>",
                   "To: Keld J\u00F8rn Simonsen <keld@dkuug.dk>"},
        DecodeCase{"andre", "CC: =?ISO-8859-1?Q?Andr=E9?= Pirard <PIRARD@vm1.ulg.ac.be>",
                   "CC: Andr\u00E9 Pirard <PIRARD@vm1.ulg.ac.be>"},
        DecodeCase{"two_charsets_folded",
                   "Subject: =?ISO-8859-1?B?SWYgeW91IGNhbiByZWFkIHRoaXMgeW8=?=\r\n"
                   "    =?ISO-8859-2?B?dSB1bmRlcnN0YW5kIHRoZSBleGFtcGxlLg==?=",
                   "Subject: If you can read this you understand the example."},
        DecodeCase{"alone", "(=?ISO-8859-1?Q?a?=)", "(a)"},
        DecodeCase{"then_text", "(=?ISO-8859-1?Q?a?= b)", "(a b)"},
        DecodeCase{"adjacent", "(=?ISO-8859-1?Q?a?= =?ISO-8859-1?Q?b?=)", "(ab)"},
        DecodeCase{"two_blanks", "(=?ISO-8859-1?Q?a?=  =?ISO-8859-1?Q?b?=)", "(ab)"},
        DecodeCase{"folded_crlf", "(=?ISO-8859-1?Q?a?=\r\n    =?ISO-8859-1?Q?b?=)", "(ab)"},
        DecodeCase{"underscore", "(=?ISO-8859-1?Q?a_b?=)", "(a b)"},
        DecodeCase{"blank_inside", "(=?ISO-8859-1?Q?a?= =?ISO-8859-2?Q?_b?=)", "(a b)"},
        DecodeCase{"language_suffix", "=?US-ASCII*EN?Q?Keith_Moore?=", "Keith Moore"}),
    [](const auto& info) { return info.param.name; });

// 日本語 in each charset.
INSTANTIATE_TEST_SUITE_P(
    Japanese, DecodeTest,
    ::testing::Values(DecodeCase{"jis_b",
                                 "Subject: =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=", "Subject: 日本語"},
                      DecodeCase{"jis_lower_case", "=?iso-2022-jp?b?GyRCRnxLXDhsGyhC?=", "日本語"},
                      DecodeCase{"old_jis", "=?ISO-2022-JP?B?GyRARnxLXDhsGyhK?=", "日本語"},
                      DecodeCase{"jis_q", "=?ISO-2022-JP?Q?=1B$BF|K\\8l=1B(B?=", "日本語"},
                      DecodeCase{"sjis_b", "=?Shift_JIS?B?k/qWe4zq?=", "日本語"},
                      DecodeCase{"cp932_q", "=?CP932?q?=93=FA=96=7B=8C=EA?=", "日本語"},
                      // 髙﨑 in the NEC-selected IBM rows, as Python's cp932 writes them.
                      DecodeCase{"sjis_nec_selected_ibm", "=?Shift_JIS?B?7uDtlQ==?=", "髙﨑"},
                      DecodeCase{"euc_b", "=?EUC-JP?B?xvzL3Ljs?=", "日本語"},
                      DecodeCase{"euc_q_mixed_case", "=?Euc-Jp?Q?=C6=FC=CB=DC=B8=EC?=", "日本語"},
                      DecodeCase{"utf8_b", "=?UTF-8?B?5pel5pys6Kqe?=", "日本語"},
                      // The wave dash JIS stands for, as iconv, nkf and mail readers give it.
                      DecodeCase{"wave_dash", "=?ISO-2022-JP?B?GyRCIUEbKEI=?=", "\u301C"}),
    [](const auto& info) { return info.param.name; });

// A character cut between two words in one charset comes whole again; blanks between words
// go whatever their charsets; blanks elsewhere stay.
INSTANTIATE_TEST_SUITE_P(
    AdjacentWords, DecodeTest,
    ::testing::Values(
        // 日 = E6 97 A5 cut after E6.
        DecodeCase{"utf8_cut", "=?UTF-8?B?5g==?= =?UTF-8?B?l6U=?=", "日"},
        // 日 = 93 FA cut between its two bytes, across a fold.
        DecodeCase{"sjis_cut", "=?SHIFT_JIS?Q?=93?=\r\n =?shift_jis?Q?=FA?=", "日"},
        DecodeCase{"euc_cut", "=?EUC-JP?Q?=C6?= =?EUC-JP?Q?=FC?=", "日"},
        // ESC $ B F | K \ cut inside the escape sequence and inside a pair.
        DecodeCase{"jis_cut",
                   "=?ISO-2022-JP?Q?=1B$?= =?ISO-2022-JP?Q?BF|K?= "
                   "=?ISO-2022-JP?Q?=5C8l=1B(B?=",
                   "日本語"},
        DecodeCase{
            "mixed_charsets",
            "=?ISO-2022-JP?B?GyRCRnxLXBsoQg==?=\n\t=?UTF-8?B?6Kqe?= =?EUC-JP?B?pKI=?=", "日本語あ"},
        DecodeCase{"text_between", "=?UTF-8?B?5pel?= and  =?UTF-8?B?5pys?=", "日 and  本"},
        DecodeCase{"folded_text", "Subject: Re:\r\n =?UTF-8?B?5pel?=\n\tx", "Subject: Re: 日 x"},
        DecodeCase{"glued_to_text", "Re:=?UTF-8?B?5pel?=(2)", "Re:日(2)"},
        // Line ends that are not folds keep the header lines apart.
        DecodeCase{"header_block", "Subject: =?UTF-8?B?5pel?=\r\nFrom: =?UTF-8?B?5pys?=\r\n",
                   "Subject: 日\r\nFrom: 本\r\n"},
        // A field is unfolded only when a word of its own decodes: in a block or alone alike.
        DecodeCase{"fields_apart",
                   "Received: from a\r\n\tby b\r\nSubject: Re:\r\n =?UTF-8?B?5pel?=\r\n"
                   "X-Bad: =?UTF-8?B?***?=\r\n x\r\nTo: c\n d",
                   "Received: from a\r\n\tby b\r\nSubject: Re: 日\r\n"
                   "X-Bad: =?UTF-8?B?***?=\r\n x\r\nTo: c\n d"},
        DecodeCase{"missing_padding", "=?UTF-8?B?5pel5g?= =?UTF-8?B?l6U?=", "日日"},
        DecodeCase{"empty_word",
                   "a =?UTF-8?B?"
                   "?= b",
                   "a  b"},
        DecodeCase{"other_charset_through_iconv", "=?KOI8-R?B?8NLP18XSy8E=?=",
                   "\u041F\u0440\u043E\u0432\u0435\u0440\u043A\u0430"}),
    [](const auto& info) { return info.param.name; });

// There is no expected text here, since the input itself is the expected output.
struct MalformedCase {
    const char* name;
    std::string header;
};

class MalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedTest, StaysAsItIs) {
    // The text on both sides shows that a failed word neither swallows what follows nor loses what
    // precedes it.
    const std::string header = "Subject: " + GetParam().header + " x";
    // Both output forms are tried because a word can fail late, after its bytes are decoded, and
    // even then the source text must come back in either form.
    for (const TextForm form : {TextForm::Utf8, TextForm::ShiftJis}) {
        const DecodedHeader decoded = DecodeHeader(header, form);
        EXPECT_EQ(decoded.text, header);
        EXPECT_FALSE(decoded.decodedAny);
    }
    // Next to a good word it stays as well, and so do the blanks beside it.
    EXPECT_EQ(Utf8("=?UTF-8?B?5pel?= " + GetParam().header + " =?UTF-8?B?5pel?="),
              "日 " + GetParam().header + " 日");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, MalformedTest,
    ::testing::Values(MalformedCase{"no_end", "=?UTF-8?B?5pel"},
                      MalformedCase{"end_without_equals", "=?UTF-8?B?5pel?"},
                      MalformedCase{"bad_base64_letter", "=?UTF-8?B?5p!l?="},
                      MalformedCase{"lone_sextet", "=?UTF-8?B?5pel5?="},
                      MalformedCase{"padding_inside", "=?UTF-8?B?5p=l?="},
                      MalformedCase{"bad_q_escape", "=?UTF-8?Q?=E6=9?="},
                      MalformedCase{"q_escape_not_hex", "=?UTF-8?Q?=zz?="},
                      MalformedCase{"blank_inside", "=?UTF-8?Q?a b?="},
                      MalformedCase{"unknown_charset", "=?X-NO-SUCH-CHARSET?B?YQ==?="},
                      MalformedCase{"charset_asking_iconv_more", "=?UTF-8//IGNORE?B?YQ==?="},
                      MalformedCase{"unknown_coding", "=?UTF-8?X?YQ==?="},
                      MalformedCase{"empty_charset", "=??B?YQ==?="},
                      MalformedCase{"not_utf8", "=?UTF-8?B?/w==?="},
                      MalformedCase{"past_u10ffff", "=?UTF-8?Q?a=F4=90=80=80?="},
                      MalformedCase{"past_u10ffff_utf8_alias", "=?utf8?B?9JCAgA==?="},
                      MalformedCase{"surrogate", "=?UTF-8?Q?=ED=A0=80?="},
                      MalformedCase{"not_ascii", "=?US-ASCII?Q?=E9?="}),
    [](const auto& info) { return info.param.name; });

TEST(DecodeHeaderTest, DecodedLineBreaksAndControlsAddNoHeaderLine) {
    struct Case {
        std::string header;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {"Subject: =?UTF-8?Q?a=0D=0AX-Injected:=20yes?=", "Subject: a  X-Injected: yes"},
        {"Subject: =?UTF-8?B?YQpiDWM=?=", "Subject: a b c"},
        {"=?ISO-8859-1?Q?a=00b=1Bc=7Fd=09e?=", "a\uFFFDb\uFFFDc\uFFFDd\te"},
        {"=?UTF-8?Q?a=C2=85b=C2=9Bc=C2=A0d?=", "a\uFFFDb\uFFFDc\u00A0d"},
        // An escape sequence the JIS decoder does not take stays out of the text as well.
        {"=?ISO-2022-JP?Q?a=1B[31mb?=", "a\uFFFD[31mb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8(c.header), c.utf8) << c.header;
        const std::string sjis = DecodeHeader(c.header, TextForm::ShiftJis).text;
        EXPECT_EQ(sjis.find_first_of(std::string("\r\n\0\x1b\x7f", 5)), std::string::npos)
            << c.header;
    }
}

// Headers decoded one after another on one thread into one buffer, in both orders: what one
// leaves behind (a long group of words, a run that fell apart word by word, words in other
// charsets, a header with nothing decoded) changes nothing in the next, and a header with
// nothing decoded gives back only its own part of the buffer.
TEST(DecodeHeaderTest, EachHeaderAppendsItsOwnText) {
    std::string longGroup;
    std::string longText;
    for (int i = 0; i < 40000; ++i) {
        longGroup += "=?UTF-8?B?5pel?=\r\n ";
        longText += "日";
    }
    struct Case {
        std::string header;
        std::string utf8;
        bool decodes;
    };
    const std::vector<Case> cases = {
        {longGroup + "x", longText + " x", true},
        {"=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=", "日本語", true},
        {"=?UTF-8?B?5pel?= =?UTF-8?B?/w==?= =?UTF-8?B?5pys?=", "日 =?UTF-8?B?/w==?= 本", true},
        {"plain\r\n folded =?", "plain\r\n folded =?", false},
        {"=?EUC-JP?B?xvzL3A==?=\r\n =?Shift_JIS?B?jOo=?=", "日本語", true},
        {"=?UTF-8?Q?=E6=97?= =?utf-8?Q?=A5?=", "日", true},
        {"=?X-NO-SUCH?B?YQ==?= =?KOI8-R?B?8A==?=", "=?X-NO-SUCH?B?YQ==?= \u041F", true},
        {"=?UTF-8?B?/w==?=\r\n x", "=?UTF-8?B?/w==?=\r\n x", false},
    };
    for (const bool reversed : {false, true}) {
        std::string out = "kept";
        std::string expected = "kept";
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[reversed ? cases.size() - 1 - i : i];
            EXPECT_EQ(DecodeHeader(c.header, TextForm::Utf8, out), c.decodes) << c.header;
            expected += c.utf8;
            EXPECT_TRUE(out == expected) << c.header.substr(0, 80);
        }
    }
}

TEST(DecodeHeaderTest, TextWithoutWordsComesBackUnchanged) {
    // The inputs include the empty string, word openings that lead nowhere and bytes that are not
    // valid UTF-8. The last must pass through untouched, so text outside words cannot be validated
    // or converted on the way.
    for (const std::string text : {"", "plain\r\n folded", "=?", "a=?b", "\x82\xA0=?x"}) {
        const DecodedHeader decoded = DecodeHeader(text, TextForm::ShiftJis);
        EXPECT_EQ(decoded.text, text);
        EXPECT_FALSE(decoded.decodedAny);
    }
}

// A whole message is header lines, an empty line and a body; anything else is no message.
TEST(SplitMessageTest, FindsTheHeaderTheEmptyLineAndTheBody) {
    struct Row {
        const char* name;
        std::string text;
        std::optional<std::array<std::string, 3>> parts;  // header, gap, body
    };
    const Row rows[] = {
        {"CR LF",
         "Subject: a\r\nFrom: b\r\n\r\nbody\r\n",
         {{"Subject: a\r\nFrom: b", "\r\n\r\n", "body\r\n"}}},
        {"LF, folded",
         "Subject: a\n b\n\tc\nTo: d\n\nbody",
         {{"Subject: a\n b\n\tc\nTo: d", "\n\n", "body"}}},
        {"mbox line first",
         "From x@example.org Mon Jan  4\nSubject: a\n\n",
         {{"From x@example.org Mon Jan  4\nSubject: a", "\n\n", ""}}},
        {"empty body after the gap", "X-A: 1\r\n\r\n", {{"X-A: 1", "\r\n\r\n", ""}}},
        {"a second empty line belongs to the body", "X-A: 1\n\n\nb", {{"X-A: 1", "\n\n", "\nb"}}},
        {"header lines without a body", "Subject: a\r\nTo: b", std::nullopt},
        {"a blank in a field name", "Dear Tanaka: hello\n\nbody", std::nullopt},
        {"continuation first", " Subject: a\n\nbody", std::nullopt},
        {"a line that is no field", "Subject: a\nhello\n\nbody", std::nullopt},
        {"empty line first", "\nSubject: a\n\nbody", std::nullopt},
        {"no colon", "Subject\n\nbody", std::nullopt},
        {"colon first", ": a\n\nbody", std::nullopt},
        {"Shift_JIS name", "\x8c\x8f\x96\xbc: a\n\nbody", std::nullopt},
    };
    for (const Row& r : rows) {
        const std::optional<MessageParts> parts = SplitMessage(r.text);
        ASSERT_EQ(parts.has_value(), r.parts.has_value()) << r.name;
        if (!parts) continue;
        EXPECT_EQ(parts->header, (*r.parts)[0]) << r.name;
        EXPECT_EQ(parts->gap, (*r.parts)[1]) << r.name;
        EXPECT_EQ(parts->body, (*r.parts)[2]) << r.name;
    }
}

TEST(DecodeHeaderTest, ShiftJisFormLeavesTheTextAroundAsItIs) {
    // The window's texts are Shift_JIS already: only the words are converted.
    const std::string around = "\x8C\x8F\x96\xBC: ";  // 件名
    EXPECT_EQ(DecodeHeader(around + "=?UTF-8?B?5pel5pys6Kqe?= \x82\xA0", TextForm::ShiftJis).text,
              around + "\x93\xFA\x96\x7B\x8C\xEA \x82\xA0");
    // What the code page cannot hold is carried, as everywhere in the window.
    EXPECT_EQ(DecodeHeader("=?ISO-8859-1?Q?Andr=E9?=", TextForm::ShiftJis).text,
              "Andr\xFF\xC3\xA9");
}

// ---- encoding ----

std::string WithoutFolds(std::string text) {
    // Two characters are erased and the blank after them is kept, since the blank belongs to the
    // value: "a\r\n b" becomes "a b". The search starts from the front each time, and every round
    // shortens the text, so the loop ends.
    for (std::size_t at; (at = text.find("\r\n ")) != std::string::npos;) text.erase(at, 2);
    return text;
}

// Every line within the limit (the first one after `used` columns), every word within its
// own, every ISO-2022-JP word back in ASCII at its end, and the value back from the decoder.
void ExpectGoodEncoding(const std::string& value, WordCharset charset, std::size_t used) {
    SCOPED_TRACE("value: " + value);
    const EncodedHeader encoded = EncodeHeader(value, charset, used);
    ASSERT_EQ(encoded.error, "");
    std::size_t start = 0;
    for (std::size_t line = 0;; ++line) {
        const std::size_t end = encoded.text.find("\r\n", start);
        const std::string_view text =
            std::string_view(encoded.text)
                .substr(start, end == std::string::npos ? end : end - start);
        EXPECT_LE(text.size() + (line == 0 ? used : 0), kMaxLineLength) << encoded.text;
        if (line > 0) {
            EXPECT_TRUE(text.starts_with(" ")) << encoded.text;
        }
        if (end == std::string::npos) break;
        start = end + 2;
    }
    std::string joined;
    for (std::size_t at = 0; (at = encoded.text.find("=?", at)) != std::string::npos;) {
        const std::size_t close = encoded.text.find("?=", encoded.text.find("?B?", at) + 3);
        const std::string word = encoded.text.substr(at, close + 2 - at);
        EXPECT_LE(word.size(), kMaxWordLength) << word;
        // Each word decodes on its own into whole characters.
        const DecodedHeader alone = DecodeHeader(word, TextForm::Utf8);
        EXPECT_TRUE(alone.decodedAny) << word;
        for (std::size_t i = 0; i < alone.text.size();) {
            const std::size_t n = encoding::Utf8CharLength(alone.text, i);
            ASSERT_GT(n, 0u) << word;
            i += n;
        }
        at = close + 2;
    }
    // Without a word, the decoder leaves the folds in; with words, it writes line breaks and
    // controls as a header may hold them.
    const DecodedHeader back = DecodeHeader(encoded.text, TextForm::Utf8);
    if (back.decodedAny) {
        EXPECT_EQ(back.text, HeaderSafeText(value)) << encoded.text;
    } else {
        EXPECT_EQ(WithoutFolds(encoded.text), value) << encoded.text;
    }
}

TEST(EncodeHeaderTest, JapaneseBecomesOneWordInIso2022Jp) {
    // This is the same word that the jis_b case decodes, so both directions are tied to the same
    // bytes.
    EXPECT_EQ(EncodeHeader("日本語", WordCharset::Iso2022Jp, 0).text,
              "=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=");
    EXPECT_EQ(EncodeHeader("日本語", WordCharset::Utf8, 0).text, "=?UTF-8?B?5pel5pys6Kqe?=");
    // The blank between the two Japanese parts goes inside the word. Left between two separate
    // words, it would be dropped by the decoder. The blanks next to "Re:" and "test" border on
    // plain text and can stay outside.
    EXPECT_EQ(EncodeHeader("Re: 日本 語 test", WordCharset::Iso2022Jp, 0).text,
              "Re: =?ISO-2022-JP?B?GyRCRnxLXBsoQiAbJEI4bBsoQg==?= test");
}

TEST(EncodeHeaderTest, PlainAsciiStaysAndFoldsAtBlanks) {
    EXPECT_EQ(EncodeHeader("Re: hello", WordCharset::Iso2022Jp, 9).text, "Re: hello");
    const std::string words(30, 'x');
    // With 9 columns used, two runs and their blank reach 9 + 30 + 1 + 30 = 70. The third run with
    // its blank would make 101, so the fold comes before it, and that blank opens the new line.
    EXPECT_EQ(EncodeHeader(words + " " + words + " " + words, WordCharset::Iso2022Jp, 9).text,
              words + " " + words + "\r\n " + words);
}

TEST(EncodeHeaderTest, RoundTripsWithinTheLimits) {
    const std::string longJapanese =
        "これが仮名漢字混じりの日本語です。会議の議事録を送りますので、ご確認ください。"
        "来週の打ち合わせは月曜日の午前十時からです";
    const std::vector<std::string> values = {
        "",
        longJapanese,
        "Re: [ml:123] " + longJapanese + " (fwd)",
        "日本 語  two  spaces   三",
        " leading and trailing ",
        "   ",
        "tab\there and 日本\t語",
        "looks like =?UTF-8?B?5pel?= a word",
        std::string(100, 'a') + " " + longJapanese,
        "x " + std::string(75, 'y') + " z",
        "line\r\nbreaks\nin the value",
        "ＡＢＣ１２３ｱ",  // half-width katakana last: only UTF-8 holds it
    };
    for (const std::size_t used : {std::size_t{0}, std::size_t{9}, kMaxFirstLineUsed}) {
        for (std::size_t i = 0; i + 1 < values.size(); ++i)
            ExpectGoodEncoding(values[i], WordCharset::Iso2022Jp, used);
        for (const std::string& value : values) ExpectGoodEncoding(value, WordCharset::Utf8, used);
        ExpectGoodEncoding("emoji 😀 é " + longJapanese, WordCharset::Utf8, used);
        ExpectGoodEncoding("ISO-2022-JP's shifts a\x0EKb\x0F \x1B$B", WordCharset::Utf8, used);
    }
}

// Copy as JIS's rule: NEC and IBM extensions as Windows writes them, half-width katakana
// full-width (the words' bytes are nkf's --oc=CP50220 and Python's email package's), what
// ISO-2022-JP lacks "?" when asked (else refused, below).
TEST(EncodeHeaderTest, WritesWhatTheJisEncoderWrites) {
    struct Row {
        std::string value;
        std::string header;
        std::size_t unencodable, halfWidth, extensions;
    };
    for (const Row& r : std::vector<Row>{
             {"会議室①の件", "=?ISO-2022-JP?B?GyRCMnE1RDw8LSEkTjdvGyhC?=", 0, 0, 1},
             {"営業部の髙橋です", "=?ISO-2022-JP?B?GyRCMUQ2SEl0JE58YjY2JEckORsoQg==?=", 0, 0, 1},
             {"ﾊﾟｿｺﾝのｶﾞｲﾄﾞ", "=?ISO-2022-JP?B?GyRCJVElPSUzJXMkTiUsJSQlSRsoQg==?=", 0, 10, 0},
             {"caf\u00E9 \u00A5100", "=?ISO-2022-JP?B?Y2FmPyAbKEpcGyhCMTAw?=", 1, 0, 0},
         }) {
        const EncodedHeader encoded =
            EncodeHeader(r.value, WordCharset::Iso2022Jp, 9, LackedCharacter::Question);
        EXPECT_EQ(encoded.error, "") << r.value;
        EXPECT_EQ(encoded.text, r.header) << r.value;
        EXPECT_EQ(encoded.report.unencodable, r.unencodable) << r.value;
        EXPECT_EQ(encoded.report.halfWidth, r.halfWidth) << r.value;
        EXPECT_EQ(encoded.report.extensions, r.extensions) << r.value;
    }
}

TEST(EncodeHeaderTest, RefusesWhatIso2022JpCannotHold) {
    struct Refusal {
        std::string value;
        std::string message;
    };
    for (const Refusal& r : std::vector<Refusal>{
             {"caf\u00E9", "character 4, \"\u00E9\" (U+00E9), cannot be written in ISO-2022-JP"},
             {"私設\uE000", "character 3, \"\uE000\" (U+E000), cannot be written in ISO-2022-JP"},
             {"a\xFF", "the text is not valid UTF-8 (byte 2)"},
             // Raw, they would read back as kanji or half-width katakana; not "?" either.
             {"a\x1B$B$\"\x1B(B",
              "character 2, a control (U+001B), cannot be written in ISO-2022-JP"},
             {"a\x0EKb\x0F", "character 2, a control (U+000E), cannot be written in ISO-2022-JP"},
             {"ab\x0F", "character 3, a control (U+000F), cannot be written in ISO-2022-JP"},
         }) {
        const EncodedHeader encoded = EncodeHeader(r.value, WordCharset::Iso2022Jp, 0);
        EXPECT_EQ(encoded.error, r.message);
        EXPECT_EQ(encoded.charsetLacksCharacter, r.message.starts_with("character"));
        EXPECT_EQ(encoded.text, "");
        if (r.message.find("a control") != std::string::npos) {
            EXPECT_EQ(
                EncodeHeader(r.value, WordCharset::Iso2022Jp, 0, LackedCharacter::Question).error,
                r.message);
        }
    }
    EXPECT_EQ(EncodeHeader("a\xFF", WordCharset::Utf8, 0).error,
              "the text is not valid UTF-8 (byte 2)");
    EXPECT_NE(EncodeHeader("x", WordCharset::Utf8, kMaxFirstLineUsed + 1).error, "");
}

}  // namespace
}  // namespace mojikoro::mime
