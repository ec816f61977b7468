// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the mojibake repair on a corpus (scripts/repair-corpus.py): every Japanese text is
// broken in each chain with the system's iconv and repaired; every clean text must come
// back untouched. Prints one Markdown table per set: the Japanese texts, the held-out ones
// (when the corpus has them) and the clean texts.
//   repair_corpus CORPUSDIR [--show N] [--failures FILE]
// --failures writes every text not repaired exactly, and every clean text changed, to FILE as
// records of four fields, each ending in NUL: the set and chain ("held out: " before the
// chain for the held-out texts, "clean " and the label for clean texts), the text, the broken
// text and what the repair gave (empty when it left the text alone).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "repair/repair.h"
#include "tests/repair/mojibake.h"

namespace {

using mojikoro::repair::testing::ByteReader;
using mojikoro::repair::testing::Iconv;
using mojikoro::repair::testing::Written;

// One entry of a corpus file, stored there as label, tab, text. The label groups the clean texts
// in the last table; PrintChains doesn't use it.
struct Record {
    std::string label;
    std::string text;
};

// Loads a whole corpus file into memory and splits it into records, each ending in NUL. A file
// that cannot be opened ends the program with status 2, so a caller must first check for a file
// that may be absent.
std::vector<Record> ReadRecords(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "repair_corpus: cannot read %s\n", path.c_str());
        std::exit(2);
    }
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Record> records;
    std::size_t start = 0;
    // Bytes after the last NUL are dropped, since a record counts only once its end is found. For
    // "a", tab, "b", NUL the end is 3, the record is the three bytes before it and the next start
    // is 4.
    for (std::size_t end; (end = all.find('\0', start)) != std::string::npos; start = end + 1) {
        const std::string_view rec(all.data() + start, end - start);
        const std::size_t tab = rec.find('\t');
        // A record without a tab is skipped, an empty one included. Only the first tab splits, so
        // the text itself may hold tabs and line breaks.
        if (tab == std::string_view::npos) continue;
        records.push_back({std::string(rec.substr(0, tab)), std::string(rec.substr(tab + 1))});
    }
    return records;
}

// One way of breaking a text, with the name its table row carries. An empty result means the text
// cannot go through this chain, and PrintChains then leaves it out of the row.
struct Chain {
    std::string name;
    std::function<std::optional<std::string>(const std::string&)> breakText;
};

// Builds a chain step that writes the text in one charset and reads the bytes back as another. The
// returned function keeps the writer pointer, not a copy, so the name must outlive it; main passes
// string literals.
std::function<std::optional<std::string>(const std::string&)> Through(const char* writer,
                                                                      const char* reader) {
    // One reader is made per chain and shared by all copies of the function, rather than one for
    // each text.
    const auto read = std::make_shared<ByteReader>(reader);
    return [writer, read](const std::string& text) {
        std::optional<std::string> bytes = Written(writer, text);
        if (bytes) *bytes = read->Read(*bytes);
        return bytes;
    };
}

// Texts of fewer than 6 characters count in the totals only, so shortTexts plus longTexts can be
// less than texts.
struct Counts {
    int texts = 0, exact = 0, wrong = 0;
    int shortTexts = 0, shortExact = 0;  // 6 to 40 characters, as mail subjects
    int longTexts = 0, longExact = 0;    // more
};

// Counts code points by skipping UTF-8 continuation bytes, those of the form 10xxxxxx. A text of
// two kanji is six bytes, four of them continuations, and gives 2.
std::size_t Characters(const std::string& utf8) {
    std::size_t n = 0;
    for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// An empty group gives 0 instead of a division by zero.
double Percent(int part, int whole) { return whole == 0 ? 0.0 : 100.0 * part / whole; }

// Where --failures writes; nothing when it was not asked for.
class Failures {
  public:
    void Open(const char* path) { out_.open(path, std::ios::binary); }
    void Write(const std::string& chain, const std::string& text, const std::string& broken,
               const std::string& got) {
        if (out_.is_open()) out_ << chain << '\0' << text << '\0' << broken << '\0' << got << '\0';
    }

  private:
    std::ofstream out_;
};

// Breaks and repairs every text in every chain and prints a row for each chain. The table goes to
// stdout and the shown examples to stderr, so the table can be redirected alone.
void PrintChains(const std::vector<Record>& japanese, const std::vector<Chain>& chains, int show,
                 const std::string& set, Failures& failures) {
    std::printf(
        "| chain | texts | exact | wrong | left alone | exact %% | 6-40 characters: texts, exact "
        "%% | longer: texts, exact %% |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Chain& chain : chains) {
        Counts c;
        int shown = 0;
        for (const Record& r : japanese) {
            const std::optional<std::string> broken = chain.breakText(r.text);
            // A text the chain cannot write, or one it leaves as it was, such as plain ASCII in
            // most chains, has nothing to repair and would distort the percentages.
            if (!broken || *broken == r.text) continue;
            const std::size_t length = Characters(r.text);
            const bool isShort = length >= 6 && length <= 40;
            const bool isLong = length > 40;
            ++c.texts;
            c.shortTexts += isShort;
            c.longTexts += isLong;
            const auto repaired = mojikoro::repair::RepairMojibake(*broken);
            // Exact means equal byte for byte; a repair that is nearly right counts as wrong.
            if (repaired && repaired->text == r.text) {
                ++c.exact;
                c.shortExact += isShort;
                c.longExact += isLong;
            } else {
                // Adds 1 only when a repair was offered. A text left alone is not counted here but
                // follows from the totals.
                c.wrong += repaired.has_value();
                failures.Write(set + chain.name, r.text, *broken, repaired ? repaired->text : "");
                // The count starts again with each chain, so the limit of --show holds per row.
                if (shown++ < show) {
                    std::fprintf(stderr, "[%s] %s\n  broken: %s\n  got: %s\n", chain.name.c_str(),
                                 r.text.c_str(), broken->c_str(),
                                 repaired ? repaired->text.c_str() : "(left alone)");
                }
            }
        }
        // Left alone is what remains: 200 texts with 190 exact and 4 wrong leave 6.
        std::printf("| %s | %d | %d | %d | %d | %.2f | %d, %.2f | %d, %.2f |\n", chain.name.c_str(),
                    c.texts, c.exact, c.wrong, c.texts - c.exact - c.wrong,
                    Percent(c.exact, c.texts), c.shortTexts, Percent(c.shortExact, c.shortTexts),
                    c.longTexts, Percent(c.longExact, c.longTexts));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: repair_corpus CORPUSDIR [--show N] [--failures FILE]\n");
        return 2;
    }
    int show = 0;
    Failures failures;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--show") {
            show = std::atoi(argv[i + 1]);
        } else if (option == "--failures") {
            failures.Open(argv[i + 1]);
        } else {
            std::fprintf(stderr, "repair_corpus: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    const std::string dir = argv[1];
    const std::vector<Record> japanese = ReadRecords(dir + "/japanese");
    const std::vector<Record> clean = ReadRecords(dir + "/clean");
    const std::vector<Record> heldout =
        std::ifstream(dir + "/heldout") ? ReadRecords(dir + "/heldout") : std::vector<Record>{};

    std::vector<Chain> chains;
    const std::pair<const char*, const char*> writers[] = {
        {"UTF-8", "UTF-8"}, {"Shift_JIS", "CP932"}, {"EUC-JP", "EUC-JP"}};
    const std::pair<const char*, const char*> readers[] = {{"Windows-1252", "WINDOWS-1252"},
                                                           {"ISO-8859-1", "ISO-8859-1"},
                                                           {"CP437", "CP437"},
                                                           {"CP850", "CP850"}};
    for (const auto& [wname, writer] : writers) {
        for (const auto& [rname, reader] : readers) {
            chains.push_back({std::string(wname) + " read as " + rname, Through(writer, reader)});
        }
    }
    chains.push_back({"EUC-JP read as Shift_JIS", [](const std::string& text) {
                          const std::optional<std::string> euc = Written("EUC-JP", text);
                          return euc ? Iconv("CP932", "UTF-8", *euc) : euc;
                      }});
    const auto windows = std::make_shared<mojikoro::repair::testing::LosingCp932Reader>("\uFFFD");
    chains.push_back({"EUC-JP read as Windows cp932 (0xA0, 0xFD..0xFF as U+F8F0..U+F8F3)",
                      [windows](const std::string& text) {
                          std::optional<std::string> euc = Written("EUC-JP", text);
                          if (euc) *euc = windows->Read(*euc);
                          // Only where no byte was lost: those are the lost-bytes chains'.
                          if (euc && euc->find("\uFFFD") != std::string::npos) euc.reset();
                          return euc;
                      }});
    chains.push_back({"EUC-JP read as Shift_JIS, undecodable bytes carried (host codec)",
                      [](const std::string& text) {
                          const std::optional<std::string> euc = Written("EUC-JP", text);
                          return euc ? std::optional(mojikoro::encoding::Cp932ToUtf8(*euc)) : euc;
                      }});
    const auto once = Through("UTF-8", "WINDOWS-1252");
    chains.push_back(
        {"UTF-8 read as Windows-1252, its undefined bytes dropped",
         [once](const std::string& text) {
             std::optional<std::string> broken = once(text);
             if (!broken) return broken;
             for (const char* c1 : {"\xC2\x81", "\xC2\x8D", "\xC2\x8F", "\xC2\x90", "\xC2\x9D"}) {
                 for (std::size_t at; (at = broken->find(c1)) != std::string::npos;)
                     broken->erase(at, 2);
             }
             return broken;
         }});
    for (const auto& [name, replacement] :
         {std::pair{"UTF-8 read as Shift_JIS, undecodable bytes as U+FFFD", "\uFFFD"},
          std::pair{"UTF-8 read as Shift_JIS, undecodable bytes as ・", "・"}}) {
        const auto losing =
            std::make_shared<mojikoro::repair::testing::LosingCp932Reader>(replacement);
        chains.push_back({name, [losing](const std::string& text) {
                              return std::optional(losing->Read(text));
                          }});
    }
    chains.push_back({"UTF-8 read as Windows-1252 twice", [once](const std::string& text) {
                          std::optional<std::string> first = once(text);
                          return first ? once(*first) : first;
                      }});

    PrintChains(japanese, chains, show, "", failures);
    if (!heldout.empty()) {
        std::printf("\nHeld out (sources the repair's tables were not made from):\n\n");
        PrintChains(heldout, chains, show, "held out: ", failures);
    }

    std::map<std::string, std::pair<int, int>> byLabel;
    int shown = 0;
    for (const Record& r : clean) {
        auto& [texts, changed] = byLabel[r.label];
        ++texts;
        const auto repaired = mojikoro::repair::RepairMojibake(r.text);
        if (repaired) {
            ++changed;
            failures.Write("clean " + r.label, r.text, r.text, repaired->text);
            if (shown++ < show) {
                std::fprintf(stderr, "[clean %s] %s\n  -> %s (%s)\n", r.label.c_str(),
                             r.text.c_str(), repaired->text.c_str(),
                             mojikoro::repair::ChainName(repaired->chain).c_str());
            }
        }
    }
    std::printf("\n| clean texts | texts | changed |\n|---|---:|---:|\n");
    for (const auto& [label, counts] : byLabel) {
        std::printf("| %s | %d | %d |\n", label.c_str(), counts.first, counts.second);
    }
    return 0;
}
