// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/lookup_command.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/output.h"
#include "cli/status.h"
#include "encoding/cp932.h"
#include "encoding/utf8.h"
#include "lookup/dict_encoding.h"
#include "lookup/dict_file.h"
#include "lookup/lookup_engine.h"

namespace mojikoro::cli {
namespace {

constexpr int kHits = 0;
// Shares the value 1 with kWriteFailed, so the status alone does not tell a search without hits
// from failed output.
constexpr int kNoHits = 1;
constexpr int kUsageOrFile = kUsageStatus;

constexpr std::string_view kLookupUsage =
    "Usage: mojiconv lookup [--wordlist FILE] [--dict FILE[:SJIS|JIS|EUC|ASCII]]...\n"
    "                       [--threshold KB] [--max-hits N] [--from utf8|sjis]\n"
    "                       [--to utf8|sjis] PHRASE\n"
    "Looks PHRASE up in the word list and in up to nine dictionaries (slots 1 to 9 in the\n"
    "order given), as Mojikoro's Lookup phrase does with all of them selected. The\n"
    "encoding may be named in any case; when it is not, it is guessed from a sample of\n"
    "the file as the Dictionary Path dialog does. Dictionaries larger than KB kilobytes\n"
    "(default 200) are searched as sorted files; at most N hits (default 50) are reported.\n"
    "The result lines go to standard output, the window caption to standard error.\n"
    "PHRASE is read and the output written as UTF-8 unless told otherwise (sjis: raw\n"
    "Shift_JIS bytes).\n"
    "\n"
    "\n"
    "  -h, --help  show this help and exit\n"
    "\n"
    "Exit status: 0 at least one hit, 1 none or the output could not be written, 2 a\n"
    "usage error or a file that cannot be read.\n";

// The cli:: is needed here and in UsageError: inside this namespace the one-argument function
// hides the two-argument one of the same name.
void PrintError(std::string_view message) { cli::PrintError("mojiconv lookup", message); }

int UsageError(std::string_view reason) { return cli::UsageError("mojiconv lookup", reason); }

// A decimal number in [0, max]; nothing for anything else.
std::optional<std::int64_t> ParseCount(std::string_view text, std::int64_t max) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12k" leaves end short of the
    // text's end and is refused, as are a leading space or "+". A number too big for 64 bits shows
    // up in ec, and "-5" parses but fails the range test.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > max) {
        return std::nullopt;
    }
    return value;
}

struct DictArg {
    std::string path;
    std::string encoding;  // empty: guessed from the file
};

// FILE or FILE:ENCODING (in any case); a colon followed by anything else belongs to the
// file name.
DictArg ParseDict(std::string_view arg) {
    // Only the last colon counts: "a:b.dic" stays whole since "b.dic" names no encoding, while
    // "words:SJIS:SJIS" reaches a file that is itself called "words:SJIS".
    const auto colon = arg.rfind(':');
    if (colon != std::string_view::npos) {
        if (const auto name = lookup::EncodingNamed(arg.substr(colon + 1)))
            return {std::string(arg.substr(0, colon)), std::string(*name)};
    }
    return {std::string(arg), {}};
}

// A uniformly distributed fraction in [0, 1) for the sample position, as the dialog takes.
double RandomFraction() {
    // Seeded once per run, then carried on from call to call, so each guessed dictionary gets a
    // fraction of its own, and the sampled place differs between runs.
    static std::mt19937_64 generator{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

struct Options {
    std::string wordList;
    bool hasWordList = false;
    std::vector<DictArg> dicts;
    std::int32_t threshold = 200;
    std::int16_t maxHits = 50;
    bool fromUtf8 = true;
    bool toUtf8 = true;
};

// An option that takes a decimal number from 0 to max into member.
template <class Number>
Option<Options> CountOption(std::string_view name, std::string_view needs,
                            Number Options::*member) {
    return {name, Takes::Value, needs, [=](Options& options, std::string_view value) {
                const auto n = ParseCount(value, std::numeric_limits<Number>::max());
                if (!n) return Needs(name, needs);
                options.*member = static_cast<Number>(*n);
                return std::string();
            }};
}

const CommandLine<Options>& LookupLine() {
    static const CommandLine<Options> line{
        {},  // the messages begin "mojiconv lookup: " already
        "PHRASE",
        {
            {"--wordlist", Takes::Value, "a FILE",
             [](Options& options, std::string_view value) -> std::string {
                 if (options.hasWordList) return "only one --wordlist may be given";
                 options.wordList = std::string(value);
                 options.hasWordList = true;
                 return {};
             }},
            {"--dict", Takes::Value, "a FILE",
             [](Options& options, std::string_view value) -> std::string {
                 if (options.dicts.size() == static_cast<std::size_t>(lookup::kDictionarySlotCount))
                     return "at most nine dictionaries may be given";
                 options.dicts.push_back(ParseDict(value));
                 return {};
             }},
            CountOption("--threshold", "a number of kilobytes from 0 to 2147483647",
                        &Options::threshold),
            CountOption("--max-hits", "a number from 0 to 32767", &Options::maxHits),
            FormatOption("--from", &Options::fromUtf8),
            FormatOption("--to", &Options::toUtf8),
        },
        [](const Options&, const Parsed& parsed) {
            return parsed.operands.empty() && !parsed.help ? std::string("a PHRASE is needed")
                                                           : std::string();
        },
    };
    return line;
}

bool Readable(const std::string& path) { return lookup::DictFile::Open(path).has_value(); }

// The slot encoding of a dictionary: as named, else guessed from the file as the Dictionary
// Path dialog does. Nothing when the file cannot be read.
std::optional<std::string> DictEncoding(const DictArg& dict) {
    // Opened even when the encoding was named, since nothing else here tests that the dictionary
    // can be read.
    const std::optional<lookup::DictFile> file = lookup::DictFile::Open(dict.path);
    if (!file) return std::nullopt;
    if (!dict.encoding.empty()) return dict.encoding;
    return std::string(
        lookup::EncodingForButton(lookup::GuessFileEncodingButton(*file, RandomFraction())));
}

// ASCII is the same in UTF-8 and Shift_JIS; such texts skip the codec.
bool IsAscii(std::string_view text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
    // the cast. An empty text counts as ASCII.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Why a UTF-8 phrase cannot be looked up: the search is in Shift_JIS, and a character it
// cannot hold would become "?" and find what "?" finds. Empty when it can.
std::string NotInShiftJis(std::string_view phrase) {
    if (!encoding::IsUtf8(phrase)) return "the PHRASE is not valid UTF-8 (try --from sjis)";
    for (std::size_t at = 0; at < phrase.size();) {
        const std::size_t start = at;
        const char32_t cp = encoding::NextCodePoint(phrase, at);
        const std::string_view character = phrase.substr(start, at - start);
        if (character != "?" && encoding::Utf8ToCp932(character) == "?") {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
            return "the PHRASE holds " + std::string(character) + " (" + code +
                   "), which the dictionaries' Shift_JIS cannot hold";
        }
    }
    return {};
}

}  // namespace

int RunLookupCommand(int argc, char** argv) {
    Options options;
    Parsed parsed;
    if (const std::string reason =
            ParseCommandLine(LookupLine(), argc - 1, argv + 1, options, parsed);
        !reason.empty()) {
        return UsageError(reason);
    }
    if (parsed.help) {
        std::fwrite(kLookupUsage.data(), 1, kLookupUsage.size(), stdout);
        return std::fflush(stdout) == 0 ? kHits : kWriteFailed;
    }
    if (options.hasWordList && !Readable(options.wordList)) {
        PrintError(options.wordList + ": cannot be read");
        return kUsageOrFile;
    }
    lookup::LookupState state;
    state.DictThreshold = options.threshold;
    state.MaxHits = options.maxHits;
    lookup::LookupSelection selection;
    selection.WordList = options.hasWordList;
    for (std::size_t i = 0; i < options.dicts.size(); ++i) {
        const DictArg& dict = options.dicts[i];
        const std::optional<std::string> encoding = DictEncoding(dict);
        if (!encoding) {
            PrintError(dict.path + ": cannot be read");
            return kUsageOrFile;
        }
        state.DictSlots[i] = lookup::DictSlot{dict.path, "", *encoding, ""};
        selection.Extdict[i] = true;
    }

    const std::string& given = parsed.operands.front();
    if (options.fromUtf8 && !IsAscii(given)) {
        if (const std::string reason = NotInShiftJis(given); !reason.empty()) {
            PrintError(reason);
            return kUsageOrFile;
        }
    }
    const std::string phrase =
        options.fromUtf8 && !IsAscii(given) ? encoding::Utf8ToCp932(given) : given;
    const lookup::LookupResult result =
        lookup::LookupPhrase(state, phrase, selection, options.wordList);
    if (!result.Text) return UsageError("the PHRASE is blank");

    auto shown = [&](const std::string& sjis) {
        return options.toUtf8 && !IsAscii(sjis) ? encoding::Cp932ToUtf8(sjis) : sjis;
    };
    if (result.Caption) {
        const std::string caption = shown(*result.Caption) + "\n";
        std::fwrite(caption.data(), 1, caption.size(), stderr);
    }
    if (WriteOutput("mojiconv lookup", shown(*result.Text)) != kOk) return kWriteFailed;
    return result.HitCount > 0 ? kHits : kNoHits;
}

}  // namespace mojikoro::cli
