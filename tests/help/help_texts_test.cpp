// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "encoding/cp932.h"
#include "encoding/encoding.h"
#include "help/help_state.h"
#include "mojikoro_version.h"

namespace mojikoro::help {
namespace {

using encoding::EncodingKind;

// Splits at each CR LF CR LF; a text without one comes back whole. Two separators in a row, or one
// at the very end, leave an empty string in the result, which the layout test rejects.
std::vector<std::string> Paragraphs(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find("\r\n\r\n", from);
        out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return out;
        // Steps over the four separator bytes. from may then equal the length, where find gives
        // npos and substr an empty string.
        from = at + 4;
    }
}

bool HasHighByte(std::string_view s) {
    // Where char is signed, bytes from 0x80 up are negative and would not compare above 0x7F
    // without the cast.
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
}

class HelpTextsTest : public ::testing::Test {
  protected:
    const std::array<std::string, 12> texts = BuildHelpTexts();
    // n must be 1 to 12, since the index is not checked.
    const std::string& Topic(int n) const { return texts[static_cast<std::size_t>(n - 1)]; }
};

TEST_F(HelpTextsTest, EveryTextIsParagraphsSeparatedByOneEmptyLine) {
    for (int topic = 1; topic <= 12; ++topic) {
        const auto paragraphs = Paragraphs(Topic(topic));
        EXPECT_GE(paragraphs.size(), 3u) << topic;
        for (const std::string& p : paragraphs) {
            EXPECT_FALSE(p.empty()) << "topic " << topic << ": two empty lines in a row";
            // Catches a single line end, and also three in a row: the split uses up two and leaves
            // the third at the head of the next paragraph.
            EXPECT_EQ(p.find_first_of("\r\n"), std::string::npos) << "topic " << topic << ": " << p;
        }
    }
}

TEST_F(HelpTextsTest, EveryCharacterFitsTheCodePage) {
    // The code page conversion writes "?" for a character CP932 cannot hold; the texts use
    // no question marks of their own beside the mail-header examples (=?ISO-2022-JP?B?...?=).
    const std::regex encodedWord(R"(=\?[!->@-~]+\?[BQ]\?[!->@-~]*\?=)");
    for (int topic = 1; topic <= 12; ++topic) {
        // CP932 trail bytes start at 0x40, so a "?" (0x3F) is never half of a double-byte
        // character. One still found after the encoded words are removed stands for itself.
        EXPECT_EQ(std::regex_replace(Topic(topic), encodedWord, "").find('?'), std::string::npos)
            << "topic " << topic;
    }
}

TEST_F(HelpTextsTest, EnglishTextsAreAsciiBesideTheSampleSentence) {
    for (int topic = 1; topic <= 6; ++topic) {
        for (const std::string& p : Paragraphs(Topic(topic))) {
            // These two samples hold bytes above 0x7F. The JIS sample needs no exception, because
            // it is seven-bit text with escape sequences.
            if (p == SampleSentenceShiftJis() || p == SampleSentenceEuc()) continue;
            EXPECT_FALSE(HasHighByte(p)) << "topic " << topic << ": " << p;
        }
    }
    for (int topic = 7; topic <= 12; ++topic) EXPECT_TRUE(HasHighByte(Topic(topic))) << topic;
}

TEST_F(HelpTextsTest, BasicInfoStartsWithTheVersionLineAndAnEmptyLine) {
    // This build's version (CMake's, the one --version prints) and release date, in the
    // layout of the line: two blanks before "v.", nine before the date.
    const std::string version = "Mojikoro  v. " + std::string(kVersion) + "         ";
    const std::regex english(R"([A-Z][a-z]+ [1-9][0-9]?, 20[0-9][0-9]\r\n\r\n)");
    const std::regex japanese("20[0-9][0-9]" + encoding::Utf8ToCp932("年") + "[1-9][0-9]?" +
                              encoding::Utf8ToCp932("月") + "[1-9][0-9]?" +
                              encoding::Utf8ToCp932("日") + "\r\n\r\n");
    for (const auto& [topic, date] : {std::pair{1, &english}, std::pair{7, &japanese}}) {
        ASSERT_EQ(Topic(topic).rfind(version, 0), 0u) << Topic(topic).substr(0, 60);
        EXPECT_TRUE(std::regex_search(Topic(topic).substr(version.size(), 40), *date,
                                      std::regex_constants::match_continuous))
            << topic;
        EXPECT_NE(Topic(topic).find(std::to_string(kReleaseYear)), std::string::npos) << topic;
    }
    for (int topic : {2, 3, 4, 5, 6, 8, 9, 10, 11, 12}) {
        EXPECT_NE(Topic(topic).rfind("Mojikoro  v.", 0), 0u) << topic;
    }
}

TEST_F(HelpTextsTest, AboutNamesThisVersionAndTheFreeLicence) {
    for (int topic : {6, 12}) {
        EXPECT_NE(Topic(topic).find(std::string(kVersion)), std::string::npos) << topic;
        EXPECT_NE(Topic(topic).find("Copyright (C) " + std::to_string(kReleaseYear)),
                  std::string::npos)
            << topic;
    }
    // No older release or terms survive anywhere in the help.
    for (int topic = 1; topic <= 12; ++topic) {
        for (std::string_view stale : {"2.3.0", "1996", "All rights reserved", "may not be sold"}) {
            EXPECT_EQ(Topic(topic).find(stale), std::string::npos) << topic << ": " << stale;
        }
    }
}

TEST_F(HelpTextsTest, ConvertingJapaneseHoldsTheThreeSamplesOnLinesOfTheirOwn) {
    for (int topic : {2, 8}) {
        const auto paragraphs = Paragraphs(Topic(topic));
        for (const std::string& sample :
             {SampleSentenceJis(), SampleSentenceEuc(), SampleSentenceShiftJis()}) {
            // Compares whole paragraphs, so a sample inside a longer line does not count and a
            // second copy fails.
            EXPECT_EQ(std::count(paragraphs.begin(), paragraphs.end(), sample), 1) << topic;
        }
    }
    // No other text carries an escape sequence.
    for (int topic : {1, 3, 4, 5, 6, 7, 9, 10, 11, 12}) {
        EXPECT_EQ(Topic(topic).find('\x1b'), std::string::npos) << topic;
    }
}

TEST(SampleSentences, DecodeToTheShiftJisSentence) {
    const std::string sentence = encoding::Utf8ToCp932("これが仮名漢字混じりの日本語です");
    EXPECT_EQ(SampleSentenceShiftJis(), sentence);

    EXPECT_EQ(encoding::ClassifyText(SampleSentenceJis()), EncodingKind::Jis);
    EXPECT_EQ(encoding::JisToShiftJis(encoding::NormalizeOldJisEscapes(SampleSentenceJis())),
              sentence);
    EXPECT_EQ(encoding::ClassifyText(SampleSentenceEuc()), EncodingKind::Euc);
    EXPECT_EQ(encoding::EucToShiftJis(SampleSentenceEuc()), sentence);
    // The samples are what this program's own Copy as JIS / Copy as EUC would produce, up to
    // the kanji-out it closes with (ESC ( J there, ESC ( B here; both end kanji mode).
    EXPECT_EQ(encoding::ShiftJisToEuc(sentence), SampleSentenceEuc());
}

TEST_F(HelpTextsTest, AboutNamesNoHostOrAddress) {
    for (int topic : {6, 12}) {
        // This is a plain substring search, so ".jp" would also be found in a file name such as
        // "x.jpg".
        for (const char* mark : {"@", "://", "www.", ".com", ".org", ".net", ".jp", "http"}) {
            EXPECT_EQ(Topic(topic).find(mark), std::string::npos) << topic << " holds " << mark;
        }
    }
}

// What each topic must cover, by the names the program itself uses; built without the
// window's captions, the Japanese texts name the menu items by their English captions.
struct Coverage {
    int topic;
    std::vector<std::string_view> words;
};

TEST_F(HelpTextsTest, EachTopicCoversItsOutline) {
    const std::vector<Coverage> outline = {
        {1,
         {"old JIS", "EUC", "Shift-JIS", "word list", "stored", "mail", "MOJIKORO.*",
          "libmojidll.so", "--dir", "~/.config/mojikoro/", "apt remove mojikoro"}},
        {2,
         {"<<JIS>>", "<<EUC>>", "<<Shift-JIS/EUC>>", "Add ESCs", "Copy as JIS", "Copy as EUC",
          "Nyuuryoku", "Ctrl+N", "Ctrl+I", "fcitx5", "<<Mail header>>", "Copy as mail header",
          "=?ISO-2022-JP?B?"}},
        {3,
         {"Edit menu", "five", "20 bytes", "nine", "Add", "Edit...", "Shift", "MOJIKORO.STR",
          "Grow", "Shrink"}},
        {4,
         {"Add ESCs", "Decode mail headers", "Always on top", "double click", "Auto lookup",
          "Ignore large strings", "5,000", "Position", "Other...", "Turn FEP off after lookup",
          "Autogrow", "Dictionary threshold", "Maximum hits", "X11", "libmojidll.so"}},
        {5,
         {"CR LF", "Manage dictionaries...", "#1", "#9", "30 characters", "ASCII", ".LST",
          "\"Mojikoro Word List:\"", "New...", "Edit...", "MOJIKORO_EDITOR", "xdg-open", "checked",
          "Add to word list", "Shift+click", "sorted"}},
        {6,
         {"Copyright", "Terms of distribution", "GNU General Public License", "version 3",
          "any later version", "SKK-JISYO.L", "EDICT", "Attribution-ShareAlike 4.0",
          "WITHOUT ANY WARRANTY", "Disclaimer", "Newer versions", "reports"}},
        {7,
         {"JIS", "EUC", "MOJIKORO.*", "libmojidll.so", "--dir", "~/.config/mojikoro/",
          "apt remove mojikoro"}},
        {8,
         {"<<JIS>>", "<<EUC>>", "<<Shift-JIS/EUC>>", "Add ESCs", "Copy as JIS", "Copy as EUC",
          "Nyuuryoku", "Ctrl+N", "Ctrl+I", "fcitx5", "<<Mail header>>", "Copy as mail header",
          "=?ISO-2022-JP?B?"}},
        {9, {"Edit", "20", "Stored", "Add", "Edit...", "Shift", "MOJIKORO.STR", "Grow", "Shrink"}},
        {10,
         {"Add ESCs", "Decode mail headers", "Always on top", "Auto lookup", "Ignore large strings",
          "5,000", "Position", "Other...", "Turn FEP off after lookup", "Autogrow",
          "Dictionary threshold", "Maximum hits", "X11", "libmojidll.so"}},
        {11,
         {"CR LF", "Manage dictionaries...", "#1", "#9", "ASCII", ".LST", "\"Mojikoro Word List:\"",
          "New...", "Edit...", "MOJIKORO_EDITOR", "xdg-open", "Add to word list", "Shift",
          "LC_ALL=C sort"}},
        {12, {"Copyright", "GNU General Public License", "SKK-JISYO.L", "EDICT", "GPL-3"}},
    };
    for (const Coverage& c : outline) {
        for (std::string_view word : c.words) {
            EXPECT_NE(Topic(c.topic).find(word), std::string::npos)
                << "topic " << c.topic << " lacks " << word;
        }
    }
}

}  // namespace
}  // namespace mojikoro::help
