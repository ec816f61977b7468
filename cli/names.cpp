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
                 ": the name is neither UTF-8 nor Shift_JIS, EUC-JP or JIS; left as it is");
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
    if (decoded.empty() || !ReadWhole(decoded) || decoded.find('/') != std::string::npos ||
        decoded.find('\0') != std::string::npos || !ReadsAsJapanese(name, decoded)) {
        undecided = true;
        return std::nullopt;
    }
    return decoded;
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
