// mojiconv: the encoding core of Mojikoro on the command line.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/io.h"
#include "cli/lookup_command.h"
#include "encoding/encoding.h"
#include "encoding/parts.h"
#include "platform/codec.h"

#ifndef MOJIKORO_VERSION
#define MOJIKORO_VERSION "unknown"
#endif

namespace mojikoro::cli {
namespace {

namespace enc = mojikoro::encoding;

constexpr std::string_view kUsage =
    "Usage: mojiconv COMMAND [OPTIONS] [FILE]\n"
    "Converts Japanese text between JIS, EUC and Shift_JIS as Mojikoro does.\n"
    "\n"
    "Commands:\n"
    "  classify [FILE]          print the code and name of the text's encoding kind,\n"
    "                           for example \"2 Jis\"\n"
    "  jis2sjis [FILE]          JIS to Shift_JIS\n"
    "  euc2sjis [FILE]          EUC to Shift_JIS\n"
    "  sjis2jis [FILE]          Shift_JIS to JIS\n"
    "  sjis2euc [FILE]          Shift_JIS to EUC\n"
    "  fix-old-jis [FILE]       rewrite each old-JIS kanji-in ESC $ @ as ESC $ B\n"
    "  add-escapes [FILE]       put back the ESC missing before $B, $@, (J and (B\n"
    "  decode [--add-escapes] [--to utf8|sjis] [FILE]\n"
    "                           classify and decode as the Mojikoro window does a new\n"
    "                           clipboard text; the window caption goes to standard error\n"
    "  encode --jis|--euc [--from utf8|sjis] [FILE]\n"
    "                           encode text as JIS or EUC, as Copy as JIS/EUC does\n"
    "  lookup [OPTIONS] PHRASE  look a phrase up in word lists and dictionaries\n"
    "\n"
    "FILE absent or \"-\" reads standard input. decode writes UTF-8 and encode reads\n"
    "UTF-8 unless told otherwise (sjis: raw Shift_JIS bytes).\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 the output could not be written, 2 a usage error or an\n"
    "input that could not be read.\n";

constexpr std::string_view kProgram = "mojiconv";

void PrintError(std::string_view message) { cli::PrintError(kProgram, message); }

int UsageError(std::string_view reason) { return cli::UsageError(kProgram, reason, kUsage); }

int WriteOutput(std::string_view bytes) { return cli::WriteOutput(kProgram, bytes); }

// The command line after the command word.
struct Options {
    bool addEscapes = false;
    bool toUtf8 = true;
    bool fromUtf8 = true;
    int jisOrEuc = 0;  // 1 --jis, 2 --euc
    std::string file = "-";
};

struct Command {
    std::string_view name;
    bool takesDecodeOptions;
    bool takesEncodeOptions;
    std::function<int(Input&, const Options&)> run;
};

using PiecesRoutine = void (*)(std::string_view, const enc::PieceSink&);

// Writes each piece as it comes, through one reused buffer, rather than building the
// whole output first.
int RunPiecesRoutine(std::string_view text, PiecesRoutine routine) {
    int status = kOk;
    routine(text, [&status](std::string_view piece) {
        status = WriteOutput(piece);
        return status == kOk;
    });
    return status;
}

int RunClassify(Input& input, const Options&) {
    enc::TextClassifier classifier;
    std::string error;
    if (!input.ReadParts([&](const Byte* p, const Byte* end,
                             bool last) { return classifier.Part(p, end, last); },
                         error)) {
        PrintError(error);
        return kInputFailed;
    }
    const enc::EncodingKind kind = classifier.Kind();
    std::string line = std::to_string(static_cast<int>(kind));
    line += ' ';
    line += enc::EncodingKindName(kind);
    line += '\n';
    return WriteOutput(line);
}

int RunDecode(Input& input, const Options& options) {
    // Repair and classification need the whole text; the decoding then streams.
    std::string error;
    if (!input.ReadWhole(error)) {
        PrintError(error);
        return kInputFailed;
    }
    const enc::DisplayPlan plan = enc::PlanDisplay(input.Bytes(), options.addEscapes);
    if (plan.usesHeld) input.Release();
    const std::string_view text = plan.Text(input.Bytes());
    std::string caption(enc::KindCaption(plan.kind));
    caption += '\n';
    std::fwrite(caption.data(), 1, caption.size(), stderr);
    std::fflush(stderr);
    switch (plan.decoder) {
        case enc::DisplayDecoder::Jis:
            return RunPiecesRoutine(
                text, options.toUtf8 ? platform::JisToUtf8Pieces : enc::JisToShiftJisPieces);
        case enc::DisplayDecoder::Euc:
            return RunPiecesRoutine(
                text, options.toUtf8 ? platform::EucToUtf8Pieces : enc::EucToShiftJisPieces);
        case enc::DisplayDecoder::None:
            break;
    }
    if (!options.toUtf8) return WriteOutput(text);
    return RunPiecesRoutine(text, platform::Cp932ToUtf8Pieces);
}

int RunEncode(Input& input, const Options& options) {
    const bool jis = options.jisOrEuc == 1;
    if (!options.fromUtf8)
        return ConvertInParts(kProgram, input,
                              jis ? enc::ShiftJisToJisParts() : enc::ShiftJisToEucParts());
    return ConvertInParts(kProgram, input,
                          jis ? platform::Utf8ToJisParts() : platform::Utf8ToEucParts());
}

std::vector<Command> Commands() {
    auto parts = [](enc::PartStep (*makeStep)()) {
        return [makeStep](Input& input, const Options&) {
            return ConvertInParts(kProgram, input, makeStep());
        };
    };
    return {
        {"classify", false, false, RunClassify},
        {"jis2sjis", false, false, parts(enc::JisToShiftJisParts)},
        {"euc2sjis", false, false, parts(enc::EucToShiftJisParts)},
        {"sjis2jis", false, false, parts(enc::ShiftJisToJisParts)},
        {"sjis2euc", false, false, parts(enc::ShiftJisToEucParts)},
        {"fix-old-jis", false, false, parts(enc::NormalizeOldJisEscapesParts)},
        {"add-escapes", false, false, parts(enc::AddMissingEscapesParts)},
        {"decode", true, false, RunDecode},
        {"encode", false, true, RunEncode},
    };
}

// Reads the options of one command; returns an empty text or the reason for a usage error.
std::string ParseOptions(const Command& command, int argc, char** argv, Options& options,
                         bool& help) {
    bool fileSeen = false;
    Arguments args(argc, argv, 0);
    while (args.Next()) {
        const std::string_view arg = args.Name();
        const bool bare = !args.HasInlineValue();
        if (args.Plain()) {
            if (fileSeen) return "only one FILE may be given";
            options.file = std::string(args.Whole());
            fileSeen = true;
        } else if (arg == "--") {
            args.EndOptions();
        } else if (arg == "--help" && bare) {
            help = true;
        } else if (command.takesDecodeOptions && arg == "--add-escapes" && bare) {
            options.addEscapes = true;
        } else if (command.takesDecodeOptions && arg == "--to") {
            if (std::string reason = args.TakeFormat(options.toUtf8); !reason.empty())
                return reason;
        } else if (command.takesEncodeOptions && arg == "--from") {
            if (std::string reason = args.TakeFormat(options.fromUtf8); !reason.empty())
                return reason;
        } else if (command.takesEncodeOptions && (arg == "--jis" || arg == "--euc") && bare) {
            const int wanted = arg == "--jis" ? 1 : 2;
            if (options.jisOrEuc != 0 && options.jisOrEuc != wanted) {
                return "encode takes one of --jis and --euc";
            }
            options.jisOrEuc = wanted;
        } else {
            return "unknown option '" + std::string(args.Whole()) + "' for " +
                   std::string(command.name);
        }
    }
    if (command.takesEncodeOptions && options.jisOrEuc == 0 && !help) {
        return "encode needs --jis or --euc";
    }
    return {};
}

int Main(int argc, char** argv) {
    // A closed pipe shows up as EPIPE from write(), so the program can end in its own way.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc < 2) return UsageError("a command is needed");
    const std::string_view word = argv[1];
    if (word == "--help") {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return std::fflush(stdout) == 0 ? kOk : kWriteFailed;
    }
    if (word == "--version") {
        std::fputs("mojiconv " MOJIKORO_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? kOk : kWriteFailed;
    }
    if (word == "lookup") return RunLookupCommand(argc - 1, argv + 1);

    for (const Command& command : Commands()) {
        if (command.name != word) continue;
        Options options;
        bool help = false;
        if (const std::string reason = ParseOptions(command, argc - 2, argv + 2, options, help);
            !reason.empty()) {
            return UsageError(reason);
        }
        if (help) {
            std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
            return std::fflush(stdout) == 0 ? kOk : kWriteFailed;
        }
        Input input;
        std::string error;
        if (!input.Open(options.file, error)) {
            PrintError(error);
            return kInputFailed;
        }
        try {
            return command.run(input, options);
        } catch (const std::bad_alloc&) {
            PrintError(input.Name() + ": too large to hold in memory");
            return kInputFailed;
        }
    }
    return UsageError("unknown command '" + std::string(word) + "'");
}

}  // namespace
}  // namespace mojikoro::cli

int main(int argc, char** argv) { return mojikoro::cli::Main(argc, argv); }
