// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/names.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/guess.h"
#include "cli/output.h"
#include "cli/status.h"
#include "encoding/cp932.h"
#include "encoding/utf8.h"
#include "repair/code_pages.h"
#include "repair/plausibility.h"
#include "repair/repair.h"

namespace mojikoro::cli {
namespace {

namespace enc = mojikoro::encoding;

constexpr std::string_view kNamesUsage =
    "Usage: mojiconv names [-r] [--apply] PATH...\n"
    "Finds the file names that are not UTF-8 but Shift_JIS, EUC-JP or JIS bytes (as an\n"
    "archive from Windows or an old system leaves them) and the names that are mojibake\n"
    "(UTF-8 or Shift_JIS read through the wrong code page), and prints each as\n"
    "\"old -> new\". Nothing is renamed without --apply.\n"
    "\n"
    "  -r, --recursive  also the names inside each folder, a folder's after its own\n"
    "                   (symbolic links are never followed)\n"
    "  --apply          rename; a name already taken is told and nothing is renamed\n"
    "                   over it\n"
    "  -h, --help       show this help and exit\n"
    "\n"
    "Exit status: 0 done, 1 a name could not be read, told apart or changed (one line\n"
    "each on standard error), 2 a usage error.\n";

constexpr int kSomeLeft = 1;

void PrintError(std::string_view message) { cli::PrintError("mojiconv names", message); }

struct Options {
    bool recursive = false;
    bool apply = false;
};

const CommandLine<Options>& NamesLine() {
    static const CommandLine<Options> line{
        {},  // the messages begin "mojiconv names: " already
        "PATH",
        {FlagOption("-r", &Options::recursive), FlagOption("--recursive", &Options::recursive),
         FlagOption("--apply", &Options::apply)},
        [](const Options&, const Parsed& parsed) {
            return parsed.operands.empty() && !parsed.help ? std::string("a PATH is needed")
                                                           : std::string();
        },
        true,
    };
    return line;
}

using Pieces = void (*)(std::string_view, const std::function<bool(std::string_view)>&,
                        const enc::CoresOptions&);

std::string Decoded(Pieces decode, std::string_view bytes) {
    std::string out;
    decode(bytes,
           [&out](std::string_view piece) {
               out += piece;
               return true;
           },
           {});
    return out;
}

// Whether a decoding read every byte: the host codec carries a byte it cannot decode as a
// private-use code point of its own.
bool ReadWhole(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = encoding::NextCodePoint(utf8, i);
        if (cp == encoding::kBadUtf8 || (cp >= enc::kCarriedPairBase && cp < 0xF800)) return false;
    }
    return true;
}

// A name as it is printed: UTF-8 as it is; a byte that is no UTF-8, a control (a terminal
// would obey the ESC of a JIS name) and the backslash as \xNN.
std::string Shown(std::string_view name) {
    std::string shown;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t n = enc::Utf8CharLength(name, i);
        const auto c = static_cast<unsigned char>(name[i]);
        if (n == 0 || (n == 1 && (c < 0x20 || c == 0x7F || c == '\\'))) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
            ++i;
            continue;
        }
        shown.append(name.substr(i, n));
        i += n;
    }
    return shown;
}

// Whether a name's legacy reading is Japanese rather than bytes of another kind that happen
// to be well formed (a Latin-1 name, or one unzip read as CP850 into ISO-8859-1, whose
// letters come out as half-width katakana among rare kanji): a reading of JIS X 0208
// Japanese alone, kana or level-1 kanji among it, or one the repair's rules take against the bytes
// read as Latin-1. A name is short: the repair's rules alone would refuse "表.csv".
bool ReadsAsJapanese(std::string_view bytes, std::string_view decoded) {
    repair::Tally candidate, input;
    repair::CountText(decoded, candidate);
    std::string latin1;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        input.Add(b);
        if (b < 0x80) {
            latin1 += c;
        } else {
            latin1 += static_cast<char>(0xC0 | (b >> 6));
            latin1 += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    using repair::CharClass;
    const bool western = repair::LooksWestern(latin1);
    const bool plain =
        candidate.Strong() != 0 &&
        std::ranges::none_of(
            std::initializer_list<CharClass>{
                CharClass::HalfwidthKana, CharClass::JisLetter, CharClass::KanjiOther,
                CharClass::Latin, CharClass::C1Control, CharClass::PrivateUse, CharClass::Other},
            [&](CharClass c) { return candidate.Count(c) != 0; });
    return (plain && !western) ||
           repair::ClearlyJapanese(candidate, input, western, repair::Evidence::Bytes);
}

// What Debian's unzip 6.0 writes, without -O, for the name bytes 0x80 to 0xFF of an archive
// made on Windows: each byte read as CP850 and written as ISO-8859-1, box drawing as '+',
// '-', '\xA6' and the like, 0x98 dropped (0 here). Read from what it wrote for every byte.
constexpr unsigned char kUnzipIsoOfCp850[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0x00, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0xD7, 0x83,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0xAE, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    0xA6, 0xA6, 0xA6, 0xA6, 0xA6, 0xC1, 0xC2, 0xC0, 0xA9, 0xA6, 0xA6, 0x2B, 0x2B, 0xA2, 0xA5, 0x2B,
    0x2B, 0x2D, 0x2D, 0x2B, 0x2D, 0x2B, 0xE3, 0xC3, 0x2B, 0x2B, 0x2D, 0x2D, 0xA6, 0x2D, 0x2B, 0xA4,
    0xF0, 0xD0, 0xCA, 0xCB, 0xC8, 0x69, 0xCD, 0xCE, 0xCF, 0x2B, 0x2B, 0xA6, 0x5F, 0xA6, 0xCC, 0xAF,
    0xD3, 0xDF, 0xD4, 0xD2, 0xF5, 0xD5, 0xB5, 0xFE, 0xDE, 0xDA, 0xDB, 0xD9, 0xFD, 0xDD, 0xAF, 0xB4,
    0xAD, 0xB1, 0x3D, 0xBE, 0xB6, 0xA7, 0xF7, 0xB8, 0xB0, 0xA8, 0xB7, 0xB9, 0xB3, 0xB2, 0xA6, 0xA0,
};

// The bytes unzip's reading may have turned into x.
std::vector<unsigned char> UnzipSources(unsigned char x) {
    std::vector<unsigned char> sources;
    if (x < 0x80) sources.push_back(x);
    for (int b = 0x80; b < 0x100; ++b) {
        if (kUnzipIsoOfCp850[b - 0x80] == x && x != 0)
            sources.push_back(static_cast<unsigned char>(b));
    }
    return sources;
}

// How Japanese a reading is: the plausibility weights of its characters, and more for each
// pair of kanji that is a dictionary word (資料 over 資両).
long ReadingScore(std::string_view utf8) {
    repair::Tally tally;
    repair::CountText(utf8, tally);
    constexpr long kPerWord = 20;
    return static_cast<long>(tally.Score()) +
           kPerWord * static_cast<long>(tally.KanjiPairsInWords());
}

// The CP932 reading of a name from an archive made on Windows that unzip read as CP850: of
// the bytes that read as each lost one, the choice whose reading is the most Japanese, when
// it is clearly so (no other choice as good). Nothing when no choice is well-formed CP932,
// when two are equally good (げ and の are both a hiragana), or when there are too many to try.
std::optional<std::string> UndoUnzipReading(std::string_view name) {
    std::vector<std::vector<unsigned char>> sources;
    std::size_t choices = 1;
    constexpr std::size_t kMostChoices = 4096;
    for (const char c : name) {
        sources.push_back(UnzipSources(static_cast<unsigned char>(c)));
        choices *= std::max<std::size_t>(sources.back().size(), 1);
        if (sources.back().empty() || choices > kMostChoices) return std::nullopt;
    }
    std::optional<std::string> best;
    long bestScore = std::numeric_limits<long>::min();
    bool tied = false;
    std::string bytes(name.size(), '\0');
    for (std::size_t k = 0; k < choices; ++k) {
        std::size_t rest = k;
        for (std::size_t i = 0; i < name.size(); ++i) {
            bytes[i] = static_cast<char>(sources[i][rest % sources[i].size()]);
            rest /= sources[i].size();
        }
        std::string utf8 = enc::Cp932ToUtf8(bytes);
        if (!ReadWhole(utf8)) continue;
        const long score = ReadingScore(utf8);
        if (score == bestScore) tied = true;
        if (score > bestScore) {
            bestScore = score;
            best = std::move(utf8);
            tied = false;
        }
    }
    if (tied) return std::nullopt;
    return best;
}

class Renamer final {
  public:
    explicit Renamer(const Options& options) : options_(options) {}

    // The file at path (its folder at dir, its name base), with what is inside first.
    void Visit(int dir, const std::string& path, const std::string& base) {
        struct stat st {};
        if (::fstatat(dir, base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            Fail(Shown(path) + ": " + std::strerror(errno));
            return;
        }
        if (options_.recursive && S_ISDIR(st.st_mode)) Inside(dir, path, base);
        if (base != "." && base != "..") Examine(dir, path, base);
    }

    int Status() const { return status_; }
    bool OutputBroken() const { return broken_; }

  private:
    void Fail(const std::string& message) {
        PrintError(message);
        status_ = kSomeLeft;
    }

    void Inside(int dir, const std::string& path, const std::string& base) {
        const int fd = ::openat(dir, base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            Fail(Shown(path) + ": " + std::strerror(errno));
            return;
        }
        DIR* listing = ::fdopendir(fd);
        if (listing == nullptr) {
            ::close(fd);
            Fail(Shown(path) + ": " + std::strerror(errno));
            return;
        }
        // The names first: renaming while reading the folder could show a name twice.
        std::vector<std::string> names;
        errno = 0;
        while (const dirent* entry = ::readdir(listing)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
        }
        if (errno != 0) Fail(Shown(path) + ": " + std::strerror(errno));
        std::sort(names.begin(), names.end());
        const std::string prefix = path.ends_with('/') ? path : path + "/";
        for (const std::string& name : names) {
            if (broken_) break;
            Visit(::dirfd(listing), prefix + name, name);
        }
        ::closedir(listing);
    }

    void Examine(int dir, const std::string& path, const std::string& base) {
        bool undecided = false;
        const std::optional<std::string> renamed = NewFileName(base, undecided);
        if (undecided) {
            Fail(Shown(path) +
                 ": the name is not UTF-8, and no reading of it as Shift_JIS, EUC-JP or JIS is "
                 "clearly Japanese; left as it is");
            return;
        }
        if (!renamed) return;
        const std::string shown = path.substr(0, path.size() - base.size()) + *renamed;
        if (WriteOutput("mojiconv names", Shown(path) + " -> " + Shown(shown) + "\n") != kOk) {
            broken_ = true;
            return;
        }
        if (!options_.apply) return;
        // Never over a name that is there: the kernel refuses it in the same step.
        if (::syscall(SYS_renameat2, dir, base.c_str(), dir, renamed->c_str(), RENAME_NOREPLACE) !=
            0) {
            Fail(errno == EEXIST
                     ? Shown(shown) + " is taken already, so " + Shown(path) + " was left as it is"
                     : Shown(path) + ": cannot be renamed: " + std::strerror(errno));
        }
    }

    const Options& options_;
    int status_ = kOk;
    bool broken_ = false;
};

}  // namespace

std::optional<std::string> NewFileName(std::string_view name, bool& undecided) {
    undecided = false;
    if (enc::IsUtf8(name)) {
        if (name.find('\x1B') != std::string_view::npos) {
            const TextGuess guess = GuessText(name);
            if (guess.encoding != TextEncoding::Jis) return std::nullopt;
            const std::string decoded = Decoded(enc::OldJisToUtf8Pieces, name);
            if (!ReadWhole(decoded) || decoded == name) return std::nullopt;
            return decoded;
        }
        std::optional<repair::Repaired> repaired = repair::RepairMojibake(name);
        if (!repaired || repaired->text.find('/') != std::string::npos) return std::nullopt;
        return std::move(repaired->text);
    }
    std::string decoded;
    switch (GuessText(name).encoding) {
        case TextEncoding::ShiftJis:
            decoded = enc::Cp932ToUtf8(name);
            break;
        case TextEncoding::Euc:
            decoded = Decoded(enc::EucToUtf8Pieces, name);
            break;
        default:
            break;
    }
    const auto fits = [&](const std::string& reading) {
        return !reading.empty() && ReadWhole(reading) && reading.find('/') == std::string::npos &&
               reading.find('\0') == std::string::npos && ReadsAsJapanese(name, reading);
    };
    if (fits(decoded)) return decoded;
    // A name from a Windows archive that unzip read as CP850.
    if (std::optional<std::string> reading = UndoUnzipReading(name); reading && fits(*reading))
        return reading;
    undecided = true;
    return std::nullopt;
}

int RunNamesCommand(int argc, char** argv) {
    Options options;
    Parsed parsed;
    if (const std::string reason =
            ParseCommandLine(NamesLine(), argc - 1, argv + 1, options, parsed);
        !reason.empty()) {
        return UsageError("mojiconv names", reason);
    }
    if (parsed.help) {
        std::fwrite(kNamesUsage.data(), 1, kNamesUsage.size(), stdout);
        return std::fflush(stdout) == 0 ? kOk : kWriteFailed;
    }
    Renamer renamer(options);
    for (std::string path : parsed.operands) {
        while (path.size() > 1 && path.ends_with('/')) path.pop_back();
        const std::size_t slash = path.rfind('/');
        const std::string dirName = slash == std::string::npos ? "."
                                    : slash == 0               ? "/"
                                                               : path.substr(0, slash);
        const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        const int dir = ::open(dirName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) {
            PrintError(Shown(path) + ": " + std::strerror(errno));
            return kSomeLeft;
        }
        renamer.Visit(dir, path, base.empty() ? std::string(".") : base);
        ::close(dir);
        if (renamer.OutputBroken()) return kWriteFailed;
    }
    return renamer.Status();
}

}  // namespace mojikoro::cli
