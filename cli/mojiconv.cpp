// SPDX-License-Identifier: GPL-3.0-or-later
// mojiconv: the encoding core of Mojikoro on the command line.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/guess.h"
#include "cli/in_place.h"
#include "cli/input.h"
#include "cli/lookup_command.h"
#include "cli/names.h"
#include "cli/output.h"
#include "cli/spool.h"
#include "cli/status.h"
#include "encoding/cp932.h"
#include "encoding/encoding.h"
#include "encoding/parallel.h"
#include "encoding/parts.h"
#include "encoding/utf8.h"
#include "mime/header.h"
#include "repair/reading.h"
#include "repair/repair.h"

#ifndef MOJIKORO_VERSION
#define MOJIKORO_VERSION "unknown"
#endif

namespace mojikoro::cli {
namespace {

namespace enc = mojikoro::encoding;

constexpr std::string_view kUsage =
    "Usage: mojiconv COMMAND [OPTIONS] [FILE...]\n"
    "Converts Japanese text between JIS, EUC and Shift_JIS as Mojikoro does.\n"
    "\n"
    "Commands:\n"
    "  classify [FILE]          print the code and name of the text's encoding kind,\n"
    "                           for example \"2 Jis\"\n"
    "  guess [FILE...]          one line per file: \"NAME: ENCODING (LF)\", the encoding\n"
    "                           ISO-2022-JP, EUC-JP, Shift_JIS, UTF-8, ASCII or binary\n"
    "                           as decode would read it, and the line ends (LF, CRLF,\n"
    "                           CR or mixed)\n"
    "  jis2sjis [FILE...]       JIS to Shift_JIS\n"
    "  euc2sjis [FILE...]       EUC to Shift_JIS\n"
    "  sjis2jis [FILE...]       Shift_JIS to JIS\n"
    "  sjis2euc [FILE...]       Shift_JIS to EUC\n"
    "  fix-old-jis [FILE...]    rewrite each old-JIS kanji-in ESC $ @ as ESC $ B\n"
    "  add-escapes [FILE...]    put back the ESC missing before $B, $@, (J and (B\n"
    "  decode [--add-escapes] [--to utf8|sjis] [FILE...]\n"
    "                           classify and decode as the Mojikoro window does a new\n"
    "                           clipboard text; the window caption goes to standard error\n"
    "                           (a text already in UTF-8 is written as it is, and \"UTF-8\"\n"
    "                           goes there instead)\n"
    "  encode --jis|--euc [--from utf8|sjis] [--strict] [FILE...]\n"
    "                           encode text as JIS or EUC, as Copy as JIS/EUC does;\n"
    "                           says on standard error how many characters the target\n"
    "                           cannot hold (written as \"?\"), and with --strict\n"
    "                           writes nothing then and ends with status 2\n"
    "  mime-decode [--to utf8|sjis] [FILE...]\n"
    "                           decode the MIME encoded words (=?ISO-2022-JP?B?...?=)\n"
    "                           of mail header lines; other text is copied as it is\n"
    "  mime-encode [--jis|--utf8] [--header NAME] [FILE]\n"
    "                           encode a header value as ISO-2022-JP (the default) or\n"
    "                           UTF-8 encoded words; with --header, the whole header line\n"
    "  repair [--explain] [FILE...]\n"
    "                           turn Japanese mojibake (UTF-8, Shift_JIS or EUC-JP read\n"
    "                           through the wrong code page) back into Japanese; a text\n"
    "                           that is not broken comes out unchanged. --explain names\n"
    "                           the repair on standard error\n"
    "  lookup [OPTIONS] PHRASE  look a phrase up in word lists and dictionaries\n"
    "                           (mojiconv lookup --help tells the OPTIONS)\n"
    "\n"
    "  names [-r] [--apply] PATH...\n"
    "                           list the file names that are Shift_JIS, EUC or JIS bytes\n"
    "                           or mojibake as \"old -> new\"; --apply renames them, -r\n"
    "                           goes into folders (mojiconv names --help tells more)\n"
    "\n"
    "FILE absent or \"-\" reads standard input; several FILEs are written one after\n"
    "another, each read by itself. decode and mime-decode write UTF-8, and\n"
    "encode and mime-encode read UTF-8, unless told otherwise (sjis: raw Shift_JIS bytes).\n"
    "repair reads and writes UTF-8.\n"
    "\n"
    "  --quiet     (every command of several FILEs) say nothing on standard error of a\n"
    "              run that went well: no caption, no report of characters written as \"?\"\n"
    "  --in-place  (decode, encode, repair) rewrite each FILE with its converted text,\n"
    "              keeping its owner, mode and times; a file already as asked is left as\n"
    "              it is, and one line per file says what was done\n"
    "  --backup[=SUFFIX]  with --in-place, keep the old file as FILE~ (or FILE SUFFIX)\n"
    "  --dry-run   with --in-place, say what would be rewritten and rewrite nothing\n"
    "  --touch     with --in-place, give a rewritten file the time of the rewrite\n"
    "\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 the output could not be written, 2 a usage error or an\n"
    "input that could not be read or encoded. mime-decode: 0 a word was decoded, 1 there\n"
    "was none (the text is written unchanged), 2 any error. repair: 0 repaired, 1 left\n"
    "alone (the text is written unchanged), 2 any error (input that is not UTF-8 too).\n"
    "lookup: 0 at least one hit, 1 none or the output could not be written, 2 a usage\n"
    "error or a file that cannot be read. Of several FILEs, the worst status (mime-decode\n"
    "and repair: 0 when one FILE had a word or was repaired). --in-place: 0 every FILE\n"
    "rewritten or already as asked, 2 some FILE could not be (it is as it was).\n"
    "guess: 0, 2 some FILE could not be read. names: 0, 1 a name could not be changed\n"
    "or read, 2 a usage error.\n";

constexpr std::string_view kProgram = "mojiconv";
// mime-decode tells by its status whether the text held an encoded word, repair whether it
// changed the text.
constexpr int kNoWordDecoded = 1;
constexpr int kLeftAlone = 1;

void PrintError(std::string_view message) { cli::PrintError(kProgram, message); }

int UsageError(std::string_view reason) { return cli::UsageError(kProgram, reason); }

int WriteOutput(std::string_view bytes) { return cli::WriteOutput(kProgram, bytes); }

// What encode and mime-encode write.
enum class Target { Jis, Euc, Utf8 };

// The command line after the command word.
struct Options {
    bool quiet = false;
    // Several FILEs: the decode caption and the encode report name the file they are of.
    bool named = false;
    bool inPlace = false;
    InPlace rewrite;
    bool addEscapes = false;
    bool toUtf8 = true;
    bool fromUtf8 = true;
    std::optional<Target> target;  // encode: --jis or --euc; mime-encode: --jis or --utf8
    std::optional<std::string> header;
    bool explain = false;
    bool strict = false;
};

struct Command {
    CommandLine<Options> line;  // line.command is the command's name
    std::function<int(Input&, const Options&)> run;
    // The status that says the command found nothing to do (mime-decode: no encoded word,
    // repair: nothing to repair), or -1. Of several FILEs, one done is the run done.
    int foundNothing = -1;
    // With --in-place: what a file the command leaves as it is already is.
    std::string_view unchanged;
};

using PiecesRoutine = void (*)(std::string_view, const enc::PieceSink&, const enc::CoresOptions&);

// Writes each piece as it comes, through one reused buffer, rather than building the
// whole output first.
int RunPiecesRoutine(std::string_view text, PiecesRoutine routine,
                     const enc::CoresOptions& cores = {}) {
    int status = kOk;
    routine(
        text,
        [&status](std::string_view piece) {
            status = WriteOutput(piece);
            return status == kOk;
        },
        cores);
    return status;
}

// The whole input in text: false after a message when it cannot be had.
bool ReadWhole(Input& input, std::string_view& text) {
    std::string error;
    if (input.ReadWhole(text, error)) return true;
    PrintError(error);
    return false;
}

// After the text of ReadWhole was used: false after a message when the file became shorter
// meanwhile.
bool StillWhole(const Input& input) {
    std::string error;
    if (input.StillWhole(error)) return true;
    PrintError(error);
    return false;
}

// The kind as the window finds it: the classifier's, checked against the bytes.
int RunClassify(Input& input, const Options&) {
    repair::ReadingCheck reading(false);
    std::string error;
    if (!input.ReadParts(
            [&](const Byte* p, const Byte* end, bool last) { return reading.Part(p, end, last); },
            error)) {
        PrintError(error);
        return kInputFailed;
    }
    const enc::EncodingKind kind = reading.Reading().kind;
    std::string line = std::to_string(static_cast<int>(kind));
    line += ' ';
    line += enc::EncodingKindName(kind);
    line += '\n';
    return WriteOutput(line);
}

int RunGuess(Input& input, const Options&) {
    Guesser guesser;
    std::string error;
    if (!input.ReadParts(
            [&](const Byte* p, const Byte* end, bool last) { return guesser.Part(p, end, last); },
            error)) {
        PrintError(error);
        return kInputFailed;
    }
    return WriteOutput(
        GuessLine(input.Name() == "standard input" ? "-" : input.Name(), guesser.Guess()));
}

// How decode writes a text: the routine, and where its input may be cut so that converting
// the parts one after another gives the bytes of converting the whole.
struct Decoding {
    PiecesRoutine routine;
    enc::CutRule rule;
};

void AsGiven(std::string_view text, const enc::PieceSink& sink, const enc::CoresOptions&) {
    sink(text);
}

void Utf8ToShiftJis(std::string_view text, const enc::PieceSink& sink, const enc::CoresOptions&) {
    sink(encoding::Utf8ToCp932(text));
}

// utf8: the text is UTF-8 (repair::TextReading); a cut after a byte below 0x40 splits no character
// of it, nor of Shift_JIS.
Decoding DecodingFor(enc::DisplayDecoder decoder, bool utf8, bool toUtf8) {
    if (utf8) return {toUtf8 ? AsGiven : Utf8ToShiftJis, enc::CutRule::NoTrail};
    switch (decoder) {
        case enc::DisplayDecoder::Jis:
            return {toUtf8 ? encoding::JisToUtf8Pieces : enc::ExtendedJisToShiftJisPieces,
                    enc::CutRule::KanjiOut};
        case enc::DisplayDecoder::OldJis:
            return {toUtf8 ? encoding::OldJisToUtf8Pieces : enc::ExtendedOldJisToShiftJisPieces,
                    enc::CutRule::KanjiOut};
        case enc::DisplayDecoder::Euc:
            return {toUtf8 ? encoding::EucToUtf8Pieces : enc::ExtendedEucToShiftJisPieces,
                    enc::CutRule::EveryLf};
        case enc::DisplayDecoder::None:
            break;
    }
    return {toUtf8 ? encoding::Cp932ToUtf8Pieces : AsGiven, enc::CutRule::NoTrail};
}

// The start of a text decode writes: a UTF-8 text written as Shift_JIS loses its signature,
// which CP932 would make "?".
std::string_view DecodedFrom(std::string_view text, bool utf8, bool toUtf8) {
    return utf8 && !toUtf8 ? enc::WithoutUtf8Signature(text) : text;
}

// The window caption (or "UTF-8") on standard error, before any of the text; after the
// file's name when several are given.
void PrintCaption(enc::EncodingKind kind, bool utf8, const Options& options, const Input& input) {
    if (options.quiet) return;
    std::string caption = options.named ? input.Name() + ": " : std::string();
    caption += utf8 ? std::string_view("UTF-8") : enc::KindCaption(kind);
    caption += '\n';
    std::fwrite(caption.data(), 1, caption.size(), stderr);
    std::fflush(stderr);
}

// A text that is not mapped: held in a spool (memory, then a temporary file) while each part
// is classified as it comes, then decoded in windows.
int RunDecodeHeld(Input& input, const Options& options) {
    repair::ReadingCheck reading(true);
    Spool spool(input.Name(), [&](const Byte* p, const Byte* end, bool last) {
        return reading.Part(p, end, last);
    });
    std::string error;
    bool held = true;
    const auto hold = [&](std::string_view bytes) {
        held = spool.Add(bytes, error);
        return held;
    };
    // With --add-escapes the repaired text is what is held, classified and decoded.
    const enc::PartStep repair = options.addEscapes ? enc::AddMissingEscapesParts() : nullptr;
    const enc::detail::Writer::Sink sink = hold;
    enc::detail::Writer repaired(input.SizeHint(), sink);
    const bool read = input.ReadParts(
        [&](const Byte* p, const Byte* end, bool last) -> const Byte* {
            if (!repair)
                return hold({reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)})
                           ? end
                           : nullptr;
            const Byte* stop = repair(p, end, last, repaired);
            return repaired.Drain() ? stop : nullptr;
        },
        error);
    if (!read || !held) {
        PrintError(error);
        return kInputFailed;
    }
    spool.Finish();
    // Named, not bound: a lambda below uses utf8, and clang 14 cannot capture a binding.
    const repair::TextReading found = reading.Reading();
    const enc::EncodingKind kind = found.kind;
    const bool utf8 = found.utf8;
    PrintCaption(kind, utf8, options, input);
    const Decoding decoding = DecodingFor(enc::DecoderFor(kind), utf8, options.toUtf8);
    int status = kOk;
    bool first = true;
    if (!spool.ReadAgain(
            decoding.rule,
            [&](std::string_view window, const enc::CoresOptions& cores) {
                // A cut is made after a byte below 0x40, never inside the signature.
                if (first) window = DecodedFrom(window, utf8, options.toUtf8);
                first = false;
                status = RunPiecesRoutine(window, decoding.routine, cores);
                return status == kOk;
            },
            error)) {
        PrintError(error);
        return kInputFailed;
    }
    return status;
}

int RunDecode(Input& input, const Options& options) {
    // A file is mapped; one too large for that is read into memory, as far as it fits.
    if (!input.Regular()) return RunDecodeHeld(input, options);
    // Repair and classification need the whole text; the decoding then streams.
    std::string_view whole;
    if (!ReadWhole(input, whole)) return kInputFailed;
    const enc::DisplayPlan plan = enc::PlanDisplay(whole, options.addEscapes);
    if (plan.usesHeld) input.Release();
    const std::string_view text = plan.Text(whole);
    const auto [kind, utf8] = repair::ReadingOf(text, true, plan.kind);
    PrintCaption(kind, utf8, options, input);
    const int status =
        RunPiecesRoutine(DecodedFrom(text, utf8, options.toUtf8),
                         DecodingFor(enc::DecoderFor(kind), utf8, options.toUtf8).routine);
    if (status == kOk && !plan.usesHeld && !StillWhole(input)) return kInputFailed;
    return status;
}

// reader over a UTF-8 text in parts, less the signature at its start.
PartReader SkippingUtf8Signature(PartReader reader) {
    return [reader = std::move(reader), atStart = true](const Byte* p, const Byte* end,
                                                        bool last) mutable -> const Byte* {
        if (atStart) {
            const std::string_view head(reinterpret_cast<const char*>(p),
                                        std::min<std::size_t>(static_cast<std::size_t>(end - p),
                                                              enc::kUtf8Signature.size()));
            // A part may end inside the signature: its bytes wait for the next one.
            if (!last && head.size() < enc::kUtf8Signature.size() &&
                enc::kUtf8Signature.starts_with(head))
                return p;
            atStart = false;
            if (head == enc::kUtf8Signature) p += head.size();
        }
        return reader(p, end, last);
    };
}

// Hands the input to reader a part at a time, less a UTF-8 signature at its start when
// asked; false after a message when the input cannot be read.
bool ReadInParts(Input& input, PartReader reader, bool utf8) {
    if (utf8) reader = SkippingUtf8Signature(std::move(reader));
    std::string error;
    if (input.ReadParts(reader, error)) return true;
    PrintError(error);
    return false;
}

// Runs a conversion over the whole input a part at a time, each part's output written
// before the next part is taken; returns the exit status, after a message when something
// failed.
int ConvertInParts(Input& input, const enc::PartStep& step, bool utf8 = false) {
    int status = kOk;
    const enc::detail::Writer::Sink sink = [&](std::string_view piece) {
        status = WriteOutput(piece);
        return status == kOk;
    };
    const std::size_t hint = input.SizeHint();
    enc::detail::Writer out(hint + hint / 4 + 16, sink);
    const bool read = ReadInParts(
        input,
        [&](const Byte* p, const Byte* end, bool last) -> const Byte* {
            const Byte* stop = step(p, end, last, out);
            // A part's output goes out before the next read: a slow pipe sees each as it comes.
            return out.Drain() ? stop : nullptr;
        },
        utf8);
    return read ? status : kInputFailed;
}

// The same over an input that is not mapped (a pipe), in windows on the cores, each
// converted whole (cores options and all) by `whole`.
int ConvertInWindows(Input& input, enc::CutRule rule,
                     const std::function<enc::PartStep()>& makeStep,
                     const WindowedConversion::Whole& whole, bool utf8 = false) {
    int status = kOk;
    WindowedConversion windows(input.Name(), rule, makeStep, whole, [&](std::string_view piece) {
        status = WriteOutput(piece);
        return status == kOk;
    });
    std::string error;
    const bool read = ReadInParts(
        input,
        [&](const Byte* p, const Byte* end, bool last) {
            return windows.Part(p, end, last, input.MoreAtHand(), error);
        },
        utf8);
    if (read && !error.empty()) PrintError(error);
    return read && error.empty() ? status : kInputFailed;
}

// Whether the input is a file, mapped whole, large enough for several cores.
bool OnCores(const Input& input) { return input.Mapped() && input.SizeHint() >= enc::kOnCoresFrom; }

// Hands the whole input to convert, its output to standard output; a file that shrinks
// meanwhile is named.
int ConvertWhole(Input& input,
                 const std::function<void(std::string_view, const enc::PieceSink&)>& convert) {
    std::string_view text;
    if (!ReadWhole(input, text)) return kInputFailed;
    int status = kOk;
    convert(text, [&status](std::string_view piece) {
        status = WriteOutput(piece);
        return status == kOk;
    });
    if (status == kOk && !StillWhole(input)) return kInputFailed;
    return status;
}

// A part-wise conversion: a large file on several cores (cut by the rule), a pipe in
// windows on them, a smaller file a part at a time.
int Convert(Input& input, enc::PartStep (*makeStep)(), enc::CutRule rule) {
    if (OnCores(input))
        return ConvertWhole(input, [&](std::string_view text, const enc::PieceSink& sink) {
            enc::StepOnCores(text, rule, makeStep, sink);
        });
    if (input.Mapped()) return ConvertInParts(input, makeStep());
    return ConvertInWindows(
        input, rule, makeStep,
        [&](std::string_view text, const enc::PieceSink& sink, const enc::CoresOptions& cores) {
            enc::StepOnCores(text, rule, makeStep, sink, cores);
        });
}

// sjis2jis: on the cores each part starts in the mode the whole is in there. A pipe goes a
// part at a time: its windows would each start out of kanji mode.
int ConvertToJis(Input& input) {
    if (!OnCores(input)) return ConvertInParts(input, enc::ShiftJisToJisParts());
    return ConvertWhole(input, [](std::string_view text, const enc::PieceSink& sink) {
        enc::CoresOptions cores;
        cores.from = 0;
        enc::ShiftJisToJisPieces(text, sink, cores);
    });
}

int RunEncode(Input& input, const Options& options) {
    const bool jis = options.target == Target::Jis;
    if (!options.fromUtf8)
        return jis ? ConvertToJis(input)
                   : Convert(input, enc::ShiftJisToEucParts, enc::CutRule::EveryLf);
    const auto pieces = jis ? encoding::Utf8ToJisPieces : encoding::Utf8ToEucPieces;
    encoding::EncodeReport report;
    // A file rewritten in place keeps every character or is not rewritten.
    const bool strict = options.strict || options.inPlace;
    if (strict) {
        // Nothing may be written before the whole text is known to fit: it is held, and a
        // first pass only looks.
        std::string_view whole;
        if (!ReadWhole(input, whole)) return kInputFailed;
        pieces(enc::WithoutUtf8Signature(whole), [](std::string_view) { return true; }, &report,
               {});
        if (!report.Clean()) {
            PrintError((options.named ? input.Name() + ": " : std::string()) +
                       encoding::LostText(report, jis) + "; nothing was written");
            return kInputFailed;
        }
    }
    int status = kOk;
    if (OnCores(input) || strict) {
        status = ConvertWhole(input, [&](std::string_view text, const enc::PieceSink& sink) {
            pieces(enc::WithoutUtf8Signature(text), sink, &report, {});
        });
    } else if (input.Mapped()) {
        status = ConvertInParts(
            input, jis ? encoding::Utf8ToJisParts(&report) : encoding::Utf8ToEucParts(&report),
            true);
    } else {
        // What each step and window counts, in the order of the text.
        std::deque<encoding::EncodeReport> counts;
        status = ConvertInWindows(
            input, enc::CutRule::EveryLf,
            [&] {
                return jis ? encoding::Utf8ToJisParts(&counts.emplace_back())
                           : encoding::Utf8ToEucParts(&counts.emplace_back());
            },
            [&](std::string_view text, const enc::PieceSink& sink, const enc::CoresOptions& cores) {
                pieces(text, sink, &counts.emplace_back(), cores);
            },
            true);
        for (const encoding::EncodeReport& part : counts) report += part;
    }
    const std::string name = options.named ? input.Name() + ": " : std::string();
    if (status == kOk && !report.Clean() && !options.quiet)
        PrintError(name + encoding::LostText(report, jis) + "; written as \"?\"");
    if (status == kOk && !options.quiet) {
        if (const std::string rewritten = encoding::RewrittenText(report, jis); !rewritten.empty())
            PrintError(name + rewritten);
    }
    return status;
}

// Decodes header lines as they come, a window of lines at a time, in blocks on the cores. A
// mapped file is decoded where it lies and its pages are let go once decoded; other input is
// gathered into a window of its own. Either way what is held is about a window and the line
// it ends inside, whose end waits for the first byte of the next line, which may fold it.
// A block without a decoded word is written as it is, folds included, so the output depends on
// where the blocks end: the windows, and the blocks in them, end at the same places for a
// file and for a pipe.
int RunMimeDecode(Input& input, const Options& options) {
    constexpr std::size_t kWindow = std::size_t{16} << 20;
    const mime::TextForm form = options.toUtf8 ? mime::TextForm::Utf8 : mime::TextForm::ShiftJis;
    std::atomic<bool> decodedAny{false};
    int status = kOk;
    enc::CoresBuffers buffers;
    enc::CoresOptions cores;
    cores.partSize = std::size_t{256} << 10;
    cores.buffers = &buffers;
    auto decode = [&](std::string_view lines) {
        enc::ConvertOnCores(
            lines, enc::CutRule::HeaderLine,
            [&](std::size_t, std::string_view block, enc::detail::Writer& out) {
                thread_local std::string decoded;
                decoded.clear();
                if (mime::DecodeHeader(block, form, decoded))
                    decodedAny.store(true, std::memory_order_relaxed);
                out.PutRun(decoded.data(), decoded.size());
            },
            [&](std::string_view piece) {
                status = WriteOutput(piece);
                return status == kOk;
            },
            cores);
        return status == kOk;
    };
    // Decodes text up to `end`, a place where it may be cut, a window at a time. A window ends
    // at the first cut a window's length after its start.
    auto decodeUpTo = [&](std::string_view text, std::size_t end) {
        for (std::size_t done = 0; done < end;) {
            const std::size_t cut = end - done > kWindow
                                        ? done + enc::NextCut(text.substr(done, end - done),
                                                              kWindow, enc::CutRule::HeaderLine)
                                        : end;
            if (!decode(text.substr(done, cut - done))) return false;
            input.Forget(reinterpret_cast<const Byte*>(text.data() + cut));
            done = cut;
        }
        return true;
    };
    // A window ends at the first cut a window's length after its start, wherever the input
    // comes from: a pipe's windows are a file's, however read() hands the pipe on.
    std::string window;          // input gathered and not yet decoded
    std::size_t searchFrom = 0;  // no cut at or after kWindow before this place in window
    std::string error;
    const bool read = input.ReadParts(
        [&](const Byte* p, const Byte* end, bool last) -> const Byte* {
            const std::string_view part(reinterpret_cast<const char*>(p),
                                        static_cast<std::size_t>(end - p));
            if (window.empty() && last) return decodeUpTo(part, part.size()) ? end : nullptr;
            if (window.capacity() < kWindow) window.reserve(kWindow + kWindow / 4);
            window += part;
            if (last) return decodeUpTo(window, window.size()) ? end : nullptr;
            while (window.size() > kWindow) {
                const std::size_t cut =
                    enc::NextCut(window, std::max(kWindow, searchFrom), enc::CutRule::HeaderLine);
                // A cut at the end is not known yet: the next byte may fold the line.
                if (cut == window.size()) break;
                if (!decodeUpTo(window, cut)) return nullptr;
                window.erase(0, cut);
                searchFrom = 0;
            }
            searchFrom = window.size();
            return end;
        },
        error);
    if (!read && status == kOk) {
        PrintError(error);
        return kInputFailed;
    }
    if (status != kOk) return kWriteFailedAmongErrors;
    return decodedAny ? kOk : kNoWordDecoded;
}

// The header line or value, ended by a line end. One line end at the end of the input (as
// echo writes it) is not part of the value.
int RunMimeEncode(Input& input, const Options& options) {
    std::string_view value;
    if (!ReadWhole(input, value)) return kInputFailed;
    value = enc::WithoutUtf8Signature(value);
    if (value.ends_with('\n')) value.remove_suffix(value.ends_with("\r\n") ? 2 : 1);
    const std::string prefix = options.header ? *options.header + ": " : std::string();
    const mime::EncodedHeader encoded = mime::EncodeHeader(
        value,
        options.target == Target::Utf8 ? mime::WordCharset::Utf8 : mime::WordCharset::Iso2022Jp,
        prefix.size());
    if (!encoded.error.empty()) {
        PrintError(encoded.charsetLacksCharacter ? encoded.error + " (try --utf8)" : encoded.error);
        return kInputFailed;
    }
    return WriteOutput(prefix + encoded.text + "\n");
}

int RunRepair(Input& input, const Options& options) {
    std::string_view text;
    if (!ReadWhole(input, text)) return kInputFailed;
    // A UTF-8 file's signature stays in front; the text to repair is what follows it.
    const std::string_view body = enc::WithoutUtf8Signature(text);
    const bool signature = body.size() != text.size();
    // The pages of a mapped file are dropped once the repair has read them, so that it holds
    // the repaired parts rather than those and the file; a text left alone is read back
    // from the page cache as it is written.
    const auto forget = [&input, body](std::size_t begin, std::size_t end) {
        input.Forget(body.data() + begin, body.data() + end);
    };
    // A repaired text was well-formed UTF-8; only a text left alone needs the check.
    std::optional<repair::RepairedParts> repaired =
        input.Mapped() ? repair::RepairMojibakeInParts(body, forget)
                       : repair::RepairMojibakeInParts(body);
    if (!repaired && !encoding::IsUtf8(text)) {
        PrintError(input.Name() + " is not valid UTF-8");
        return kInputFailed;
    }
    if (options.explain) {
        std::string line = repaired ? repair::ChainName(repaired->chain) : "nothing to repair";
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
    if (!repaired) return WriteOutput(text) == kOk ? kLeftAlone : kWriteFailedAmongErrors;
    input.Release();
    if (signature && WriteOutput(enc::kUtf8Signature) != kOk) return kWriteFailedAmongErrors;
    for (std::string& part : repaired->parts) {
        if (WriteOutput(part) != kOk) return kWriteFailedAmongErrors;
        std::string().swap(part);
    }
    return kOk;
}

// A field name as RFC 5322 allows it: printable ASCII without the colon.
bool IsHeaderName(std::string_view name) {
    return !name.empty() &&
           std::ranges::all_of(name, [](char c) { return c > ' ' && c < 0x7F && c != ':'; });
}

// --jis, --euc, --utf8.
std::string_view TargetName(Target target) {
    switch (target) {
        case Target::Jis:
            return "--jis";
        case Target::Euc:
            return "--euc";
        case Target::Utf8:
            break;
    }
    return "--utf8";
}

// The two targets a command takes, one at a time.
struct TargetPair {
    Target first;
    Target second;
};
constexpr TargetPair kJisOrEuc{Target::Jis, Target::Euc};
constexpr TargetPair kJisOrUtf8{Target::Jis, Target::Utf8};

// The option for one target of command's pair: after the other one it is a usage error.
Option<Options> TargetOption(std::string_view command, Target target, TargetPair pair) {
    return {TargetName(target),
            Takes::Nothing,
            {},
            [=](Options& options, std::string_view) -> std::string {
                if (options.target && *options.target != target) {
                    return std::string(command) + " takes one of " +
                           std::string(TargetName(pair.first)) + " and " +
                           std::string(TargetName(pair.second));
                }
                options.target = target;
                return {};
            }};
}

std::string TakeHeader(Options& options, std::string_view name) {
    if (!IsHeaderName(name))
        return "the header name '" + std::string(name) + "' is not printable ASCII without ':'";
    if (name.size() + 2 > mime::kMaxFirstLineUsed)
        return "the header name is longer than " + std::to_string(mime::kMaxFirstLineUsed - 2) +
               " characters";
    options.header = std::string(name);
    return {};
}

std::string TakeBackup(Options& options, std::string_view suffix) {
    if (suffix.find('/') != std::string_view::npos)
        return "the backup suffix '" + std::string(suffix) + "' may not hold '/'";
    options.rewrite.backupSuffix = suffix.empty() ? std::string("~") : std::string(suffix);
    return {};
}

// --in-place and what goes with it, for the commands that rewrite files.
std::vector<Option<Options>> InPlaceOptions() {
    return {FlagOption("--in-place", &Options::inPlace),
            {"--backup", Takes::Optional, {}, TakeBackup},
            {"--dry-run",
             Takes::Nothing,
             {},
             [](Options& options, std::string_view) {
                 options.rewrite.dryRun = true;
                 return std::string();
             }},
            {"--touch", Takes::Nothing, {}, [](Options& options, std::string_view) {
                 options.rewrite.keepTimes = false;
                 return std::string();
             }}};
}

std::string CheckInPlace(const Options& options, const Parsed& parsed) {
    if (!options.inPlace) {
        if (options.rewrite.backupSuffix) return "--backup needs --in-place";
        if (options.rewrite.dryRun) return "--dry-run needs --in-place";
        if (!options.rewrite.keepTimes) return "--touch needs --in-place";
        return {};
    }
    if (parsed.operands.empty() || std::ranges::find(parsed.operands, "-") != parsed.operands.end())
        return "--in-place needs the names of the files to rewrite";
    // Only these readings and writings keep every character of every file.
    if (!options.toUtf8) return "--in-place writes UTF-8, not --to sjis";
    if (!options.fromUtf8) return "--in-place needs UTF-8 input, not --from sjis";
    return {};
}

std::string CheckEncode(const Options& options, const Parsed& parsed) {
    if (!options.target && !parsed.help) return "encode needs --jis or --euc";
    if (options.strict && !options.fromUtf8) return "--strict needs UTF-8 input";
    return CheckInPlace(options, parsed);
}

// Every command but lookup and names, with the options it takes and what it runs.
std::vector<Command> Commands() {
    auto parts = [](enc::PartStep (*makeStep)(), enc::CutRule rule = enc::CutRule::EveryLf) {
        return [makeStep, rule](Input& input, const Options&) {
            return Convert(input, makeStep, rule);
        };
    };
    const auto to = FormatOption("--to", &Options::toUtf8);
    const auto from = FormatOption("--from", &Options::fromUtf8);
    const auto quiet = FlagOption("--quiet", &Options::quiet);
    // One FILE at most.
    auto single = [](std::string_view name, std::vector<Option<Options>> options = {}) {
        return CommandLine<Options>{name, "FILE", std::move(options), nullptr};
    };
    // Several FILEs, converted one after another.
    auto several = [&](std::string_view name, std::vector<Option<Options>> options = {},
                       std::function<std::string(const Options&, const Parsed&)> check = nullptr) {
        options.push_back(quiet);
        return CommandLine<Options>{name, "FILE", std::move(options), std::move(check), true};
    };
    auto rewriting = [&](std::string_view name, std::vector<Option<Options>> options,
                         std::function<std::string(const Options&, const Parsed&)> check =
                             CheckInPlace) {
        for (Option<Options>& option : InPlaceOptions()) options.push_back(std::move(option));
        return several(name, std::move(options), std::move(check));
    };
    return {
        {single("classify"), RunClassify, -1, {}},
        {several("guess"), RunGuess, -1, {}},
        {several("jis2sjis"), parts(enc::JisToShiftJisParts, enc::CutRule::KanjiOut), -1, {}},
        {several("euc2sjis"), parts(enc::EucToShiftJisParts), -1, {}},
        {several("sjis2jis"),
         [](Input& input, const Options&) { return ConvertToJis(input); },
         -1,
         {}},
        {several("sjis2euc"), parts(enc::ShiftJisToEucParts), -1, {}},
        {several("fix-old-jis"), parts(enc::NormalizeOldJisEscapesParts), -1, {}},
        {several("add-escapes"), parts(enc::AddMissingEscapesParts, enc::CutRule::Repair), -1, {}},
        {rewriting("decode", {FlagOption("--add-escapes", &Options::addEscapes), to}), RunDecode,
         -1, "already UTF-8"},
        {rewriting("encode",
                   {TargetOption("encode", Target::Jis, kJisOrEuc),
                    TargetOption("encode", Target::Euc, kJisOrEuc), from,
                    FlagOption("--strict", &Options::strict)},
                   CheckEncode),
         RunEncode, -1, "unchanged"},
        {several("mime-decode", {to}), RunMimeDecode, kNoWordDecoded, {}},
        {single("mime-encode", {TargetOption("mime-encode", Target::Jis, kJisOrUtf8),
                                TargetOption("mime-encode", Target::Utf8, kJisOrUtf8),
                                {"--header", Takes::Value, "a header name", TakeHeader}}),
         RunMimeEncode,
         -1,
         {}},
        {rewriting("repair", {FlagOption("--explain", &Options::explain)}), RunRepair, kLeftAlone,
         "nothing to repair"},
    };
}

// Combines the statuses of the FILEs of one command line: the worst, except that for a
// command whose status tells whether it found something, one FILE where it did is enough.
int Combined(const Command& command, int sofar, int status, bool first) {
    if (first) return status;
    if (command.foundNothing >= 0 && sofar != kInputFailed && status != kInputFailed)
        return sofar == kOk || status == kOk ? kOk : command.foundNothing;
    return std::max(sofar, status);
}

// Runs command on one FILE with its output on standard output.
int RunOnFile(const Command& command, const Options& options, const std::string& path) {
    Input input;
    std::string error;
    if (!input.Open(path, error)) {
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

// Rewrites each FILE in place; every file is tried, and one that could not be rewritten
// makes the status kInputFailed.
int RunInPlace(const Command& command, const Options& options,
               const std::vector<std::string>& paths) {
    bool reported = true;
    InPlaceRewriter rewriter(options.rewrite, [&](const std::string& path, Rewritten what) {
        reported = reported && WriteOutput(RewrittenLine(path, what, command.unchanged)) == kOk;
        return reported;
    });
    for (const std::string& path : paths) {
        rewriter.Rewrite(path, command.foundNothing, [&](Input& input) {
            try {
                // A file that is not text is no file to convert.
                std::string_view text;
                if (!ReadWhole(input, text)) return kInputFailed;
                if (GuessText(text).encoding == TextEncoding::Binary) {
                    PrintError(input.Name() + ": binary data, not text");
                    return kInputFailed;
                }
                return command.run(input, options);
            } catch (const std::bad_alloc&) {
                PrintError(input.Name() + ": too large to hold in memory");
                return kInputFailed;
            }
        });
        if (!reported) return kWriteFailed;
    }
    if (!rewriter.Flush()) return kWriteFailed;
    return rewriter.AnyFailed() ? kInputFailed : kOk;
}

// A standard descriptor closed at the start would be the number of the next file opened,
// and the output or the messages would go into it. Each closed one is held by /dev/null,
// opened the wrong way round, so that using it fails as using a closed one does.
void HoldClosedStandardDescriptors() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is fd itself: the ones below it are open by now.
        if (::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) < 0) return;
    }
}

int Main(int argc, char** argv) {
    HoldClosedStandardDescriptors();
    // A closed pipe shows up as EPIPE from write(), so the program can end in its own way.
    std::signal(SIGPIPE, SIG_IGN);
    // A write past `ulimit -f` fails with EFBIG and is told, rather than killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc < 2) return UsageError("a command is needed");
    const std::string_view word = argv[1];
    if (IsHelpOption(word)) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return std::fflush(stdout) == 0 ? kOk : kWriteFailed;
    }
    if (word == "--version") {
        std::fputs("mojiconv " MOJIKORO_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? kOk : kWriteFailed;
    }
    if (word == "lookup") return RunLookupCommand(argc - 1, argv + 1);
    if (word == "names") return RunNamesCommand(argc - 1, argv + 1);

    for (const Command& command : Commands()) {
        if (command.line.command != word) continue;
        Options options;
        Parsed parsed;
        if (const std::string reason =
                ParseCommandLine(command.line, argc - 2, argv + 2, options, parsed);
            !reason.empty()) {
            return UsageError(reason);
        }
        if (parsed.help) {
            std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
            return std::fflush(stdout) == 0 ? kOk : kWriteFailed;
        }
        if (parsed.operands.empty()) parsed.operands.emplace_back("-");
        options.named = parsed.operands.size() > 1 || options.inPlace;
        if (options.inPlace) return RunInPlace(command, options, parsed.operands);
        int status = kOk;
        for (std::size_t i = 0; i < parsed.operands.size() && !OutputFailed(); ++i)
            status =
                Combined(command, status, RunOnFile(command, options, parsed.operands[i]), i == 0);
        return status;
    }
    return UsageError("unknown command '" + std::string(word) + "'");
}

}  // namespace
}  // namespace mojikoro::cli

int main(int argc, char** argv) { return mojikoro::cli::Main(argc, argv); }
