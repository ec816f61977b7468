// SPDX-License-Identifier: GPL-3.0-or-later
// mojiconv's interface as scripts see it: the binary is run with arguments and a standard
// input, and its exit status, standard output and standard error are checked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "encoding/cp932.h"
#include "encoding/encoding.h"
#include "encoding/parallel.h"
#include "mime/header.h"
#include "tests/encoding/unicode_reference.h"
#include "tests/encoding/utf8_reference.h"

extern char** environ;

namespace mojikoro::cli {
namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadAllFrom(int fd) {
    std::string data;
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        data.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return data;
}

// How a run differs from the plain one.
struct Launch {
    std::vector<std::string> prefix;  // a program that starts mojiconv, such as prlimit
    int repeat = 1;                   // the input is written this many times
    int outFd = -1;                   // standard output goes here instead of being read
    int inFd = -1;                    // standard input comes from here instead of a pipe
    std::size_t piece = 0;  // when not 0, the input goes in pieces of 1 to this many bytes
};

// mojiconv started with its three standard streams on pipes the caller drives (standard
// input from launch.inFd and standard output on launch.outFd instead, when given; `in` is
// then -1); pid 0 when it could not be started.
struct Started {
    pid_t pid = 0;
    int in = -1;   // the write end of its standard input
    int out = -1;  // the read end of its standard output
    int err = -1;  // the read end of its standard error
};

Started StartMojiconv(const std::vector<std::string>& args, const Launch& launch = {}) {
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, launch.inFd >= 0 ? launch.inFd : in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, launch.outFd >= 0 ? launch.outFd : out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    std::vector<std::string> argvStrings = launch.prefix;
    argvStrings.push_back(MOJICONV_PATH);
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (launch.inFd >= 0) {
        ::close(in[1]);
        in[1] = -1;
    }
    if (spawned != 0) {
        for (int fd : {in[1], out[0], err[0]}) ::close(fd);
        return {};
    }
    return {pid, in[1], out[0], err[0]};
}

// Runs mojiconv with the arguments, feeding input on standard input.
Result Mojiconv(const std::vector<std::string>& args, const std::string& input = "",
                const Launch& launch = {}) {
    // A program that ends without reading its input closes the pipe under the feeder.
    std::signal(SIGPIPE, SIG_IGN);
    Result run;
    const Started started = StartMojiconv(args, launch);
    if (started.pid == 0) return run;
    std::thread feeder([&] {
        std::size_t pieces = 0;
        for (int i = 0; i < launch.repeat; ++i) {
            std::size_t done = 0;
            while (done < input.size()) {
                // Pieces of many sizes, each read by itself where the reader keeps up.
                const std::size_t size =
                    launch.piece == 0
                        ? input.size() - done
                        : std::min(input.size() - done, 1 + (pieces++ * 7919) % launch.piece);
                const ssize_t n = ::write(started.in, input.data() + done, size);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            if (done < input.size()) break;
        }
        ::close(started.in);
    });
    std::thread errReader([&] { run.err = ReadAllFrom(started.err); });
    run.out = ReadAllFrom(started.out);
    errReader.join();
    feeder.join();
    int status = 0;
    ::waitpid(started.pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

#ifdef MOJICONV_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

const std::string kSjis = "\x82\xA0";            // あ
const std::string kJis = "\x1B$B$\"\x1B(J";      // あ as the raw filter sjis2jis writes it
const std::string kMailJis = "\x1B$B$\"\x1B(B";  // あ as encode --jis writes it (RFC 1468)
const std::string kEuc = "\xA4\xA2";
const std::string kUtf8 = "\xE3\x81\x82";
const std::string kSig = "\xEF\xBB\xBF";  // the signature of a UTF-8 file

// A command's arguments, its input and the output it must give.
struct Conversion {
    std::vector<std::string> args;
    const std::string& input;
    std::string expected;
};

struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;
    std::string err;  // exact standard error; "*" skips the check
};

class MojiconvTest : public ::testing::TestWithParam<Case> {};

TEST_P(MojiconvTest, StatusOutputAndMessages) {
    const Case& c = GetParam();
    const Result run = Mojiconv(c.args, c.input);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    if (c.err != "*") {
        EXPECT_EQ(run.err, c.err);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MojiconvTest,
    ::testing::Values(
        Case{"ClassifyJis", {"classify"}, kJis, 0, "2 Jis\n", ""},
        Case{"ClassifyOldJis", {"classify", "-"}, "\x1B$@$\"", 0, "1 OldJis\n", ""},
        Case{"ClassifyMultiple", {"classify"}, "\x1B$B\x1B$@", 0, "3 Multiple\n", ""},
        Case{"ClassifyShiftJis", {"classify"}, kSjis, 0, "4 ShiftJis\n", ""},
        Case{"ClassifyEuc", {"classify"}, kEuc, 0, "5 Euc\n", ""},
        Case{"ClassifyEither", {"classify"}, "\x82", 0, "6 ShiftJisOrEuc\n", ""},
        Case{"ClassifyEmpty", {"classify"}, "", 0, "7 Ascii\n", ""},
        // Signs that come only after several reads of the pipe.
        Case{"ClassifyLateShiftJis",
             {"classify"},
             std::string(3 << 20, 'a') + kSjis,
             0,
             "4 ShiftJis\n",
             ""},
        Case{"ClassifyLateEscape",
             {"classify"},
             std::string(3 << 20, 'a') + kSjis + std::string(3 << 20, 'a') + "\x1B$B",
             0,
             "3 Multiple\n",
             ""},
        Case{"Jis2Sjis", {"jis2sjis"}, "a" + kJis, 0, "a" + kSjis, ""},
        Case{"Euc2Sjis", {"euc2sjis"}, kEuc, 0, kSjis, ""},
        Case{"Sjis2Jis", {"sjis2jis"}, kSjis, 0, kJis, ""},
        Case{"Sjis2Euc", {"sjis2euc"}, kSjis, 0, kEuc, ""},
        Case{"FixOldJis", {"fix-old-jis"}, "\x1B$@$\"", 0, "\x1B$B$\"", ""},
        Case{"AddEscapes", {"add-escapes"}, "$B$\"(J", 0, "\x1B$B$\"\x1B(J", ""},
        Case{"RawBytesPassThrough",
             {"sjis2euc"},
             std::string("a\0b\r\n", 5),
             0,
             std::string("a\0b\r\n", 5),
             ""},
        Case{"DecodeJisToUtf8", {"decode"}, kJis, 0, kUtf8, "Mojikoro  <<JIS>>\n"},
        Case{"DecodeEucToSjis", {"decode", "--to", "sjis"}, kEuc, 0, kSjis, "Mojikoro  <<EUC>>\n"},
        Case{"DecodeToEqualsForm", {"decode", "--to=sjis"}, kEuc, 0, kSjis, "Mojikoro  <<EUC>>\n"},
        Case{"DecodeOldJis", {"decode"}, "\x1B$@$\"\x1B(J", 0, kUtf8, "Mojikoro  <<Old JIS>>\n"},
        Case{"DecodeShiftJis", {"decode"}, kSjis, 0, kUtf8, "Mojikoro  <<Shift-JIS>>\n"},
        Case{"DecodeEither",
             {"decode", "--to", "sjis"},
             "\x82",
             0,
             "\x82",
             "Mojikoro  <<Shift-JIS/EUC>>\n"},
        Case{"DecodeAscii", {"decode"}, "plain", 0, "plain", "Mojikoro\n"},
        // Text already in UTF-8 is left alone, whatever kind its high bytes make it.
        Case{
            "DecodeUtf8Japanese", {"decode"}, "a" + kUtf8 + "\n", 0, "a" + kUtf8 + "\n", "UTF-8\n"},
        Case{"DecodeUtf8ThatLooksEuc", {"decode"}, "caf\xC3\xA9", 0, "caf\xC3\xA9", "UTF-8\n"},
        Case{"DecodeUtf8ToSjis", {"decode", "--to", "sjis"}, kUtf8, 0, kSjis, "UTF-8\n"},
        Case{"ClassifyUtf8KeepsItsKind", {"classify"}, "caf\xC3\xA9", 0, "5 Euc\n", ""},
        // The kind agrees with the bytes: Shift_JIS half-width katakana that the scan takes
        // for EUC, EUC half-width katakana it takes for Shift_JIS, and the EUC of kanji that
        // is UTF-8 too.
        Case{"ClassifyHalfwidthShiftJis",
             {"classify"},
             "\xC3\xBD\xC4\x82\xC5\x82\xB7",
             0,
             "4 ShiftJis\n",
             ""},
        Case{"ClassifyHalfwidthEuc",
             {"classify"},
             "\x8E\xC3\x8E\xBD\x8E\xC4\xA4\xC7\xA4\xB9",
             0,
             "5 Euc\n",
             ""},
        Case{"DecodeHalfwidthShiftJis",
             {"decode"},
             "\xC3\xBD\xC4\x82\xC5\x82\xB7",
             0,
             "\uFF83\uFF7D\uFF84\u3067\u3059",
             "Mojikoro  <<Shift-JIS>>\n"},
        Case{"DecodeManualLineShiftJis",
             {"decode"},
             "poll() \xBC\xBD\xC3\xD1\xBA\xB0\xD9\x82\xCD\x8E\xB8\x94s\x82\xB5\x82\xBD",
             0,
             "poll() \uFF7C\uFF7D\uFF83\uFF91\uFF7A\uFF70\uFF99\u306F\u5931\u6557\u3057\u305F",
             "Mojikoro  <<Shift-JIS>>\n"},
        Case{
            "DecodeEucKanjiThatIsUtf8", {"decode"}, "\xD4\xAE", 0, "\u5740", "Mojikoro  <<EUC>>\n"},
        Case{"DecodeEucKanjiNotWesternUtf8",
             {"decode"},
             "\xC7\xAF\xCA\xAC\xCA\xB8\xCC\xBE",
             0,
             "\u5E74\u5206\u6587\u540D",
             "Mojikoro  <<EUC>>\n"},
        Case{"DecodeWesternUtf8StaysUtf8", {"decode"}, "caf\xC3\xA9", 0, "caf\xC3\xA9", "UTF-8\n"},
        // Not UTF-8 after all: a sequence cut off at the end, an overlong form, a surrogate.
        Case{"DecodeCutUtf8AsSjis",
             {"decode", "--to", "sjis"},
             "\xE3\x81",
             0,
             "\xE3\x81",
             // Well formed as Shift_JIS only.
             "Mojikoro  <<Shift-JIS>>\n"},
        Case{"DecodeOverlongAsEuc",
             {"decode", "--to", "sjis"},
             "\xC0\xAF",
             0,
             mojikoro::encoding::EucToShiftJis("\xC0\xAF"),
             "Mojikoro  <<EUC>>\n"},
        Case{"DecodeSurrogateAsSjis",
             {"decode", "--to", "sjis"},
             "\xED\xA0\x80",
             0,
             "\xED\xA0\x80",
             "Mojikoro  <<Shift-JIS>>\n"},
        // A JIS kanji-in makes it JIS, even beside UTF-8.
        Case{"DecodeJisBesideUtf8",
             {"decode", "--to", "sjis"},
             kJis + kUtf8,
             0,
             mojikoro::encoding::JisToShiftJis(kJis + kUtf8),
             "Mojikoro  <<Multiple>>\n"},
        Case{"DecodeWithoutRepair", {"decode"}, "$B$\"(J", 0, "$B$\"(J", "Mojikoro\n"},
        Case{"DecodeWithRepair",
             {"decode", "--add-escapes"},
             "$B$\"(J",
             0,
             kUtf8,
             "Mojikoro  <<JIS>>\n"},
        Case{"EncodeJisFromUtf8", {"encode", "--jis"}, kUtf8, 0, kMailJis, ""},
        Case{"EncodeEucFromSjis", {"encode", "--euc", "--from", "sjis"}, kSjis, 0, kEuc, ""},
        Case{"EncodeWaveDashBothForms",
             {"encode", "--euc"},
             "\xE3\x80\x9C\xEF\xBD\x9E",
             0,
             "\xA1\xC1\xA1\xC1",
             ""},
        // In JIS-Roman (ESC ( J) 0x5C is the yen sign; the digits after it are ASCII again.
        Case{"EncodeYenSign",
             {"encode", "--jis"},
             kUtf8 + "\xC2\xA5"
                     "1,000",
             0,
             "\x1B$B$\"\x1B(J\\\x1B(B1,000",
             ""},
        // Half-width katakana: full-width in JIS, said once; SS2 pairs in EUC, the line end kept.
        Case{"EncodeHalfWidthToJis",
             {"encode", "--jis"},
             "\uFF8A\uFF9F\uFF7F\uFF7A\uFF9D\n",
             0,
             "\x1B$B%Q%=%3%s\x1B(B\n",
             "mojiconv: 5 half-width katakana written as full-width katakana (JIS has none)\n"},
        Case{"EncodeHalfWidthToEuc",
             {"encode", "--euc"},
             "\uFF8A\uFF9F\uFF7F\uFF7A\uFF9D\n",
             0,
             "\x8E\xCA\x8E\xDF\x8E\xBF\x8E\xBA\x8E\xDD\n",
             ""},
        Case{"EncodeExtensions",
             {"encode", "--jis"},
             "\u2460\u9AD9",
             0,
             "\x1B$B-!|b\x1B(B",
             "mojiconv: 2 NEC or IBM extension characters written as Windows writes them\n"},
        Case{"EncodeUnencodable",
             {"encode", "--jis"},
             "\xC3\xA9x\xC3\xA9",
             0,
             "?x?",
             "mojiconv: 2 characters cannot be written in JIS (the first is U+00E9); written as "
             "\"?\"\n"},
        Case{"EncodeBadUtf8",
             {"encode", "--euc"},
             "\xFF"
             "a",
             0,
             "?a",
             "mojiconv: 1 byte is not valid UTF-8; written as \"?\"\n"},
        // Half-width katakana has a CP932 form but none in EUC as Mojikoro writes it.
        Case{"EncodeStrictRefuses",
             {"encode", "--euc", "--strict"},
             "a\xEF\xBD\xB1" + kUtf8 +
                 "\xE2\x82\xAC\xEE\x80\x80",  // a, ｱ, あ, €, a user-defined one
             2,
             "",
             "mojiconv: 2 characters cannot be written in EUC (the first is U+20AC); nothing was "
             "written\n"},
        Case{"EncodeStrictClean", {"encode", "--jis", "--strict"}, kUtf8, 0, kMailJis, ""},
        // The signature at the start of a UTF-8 file (Notepad writes one) is no character: it
        // is neither written as "?" nor refused. Within the text it is one, which JIS lacks.
        Case{"EncodeSkipsUtf8Signature", {"encode", "--euc"}, kSig + kUtf8, 0, kEuc, ""},
        Case{"EncodeStrictSkipsUtf8Signature",
             {"encode", "--jis", "--strict"},
             kSig + kUtf8,
             0,
             kMailJis,
             ""},
        Case{"EncodeSignatureInsideIsACharacter",
             {"encode", "--euc"},
             kUtf8 + kSig,
             0,
             kEuc + "?",
             "mojiconv: 1 character cannot be written in EUC (the first is U+FEFF); written as "
             "\"?\"\n"},
        Case{"DecodeUtf8ToSjisSkipsSignature",
             {"decode", "--to", "sjis"},
             kSig + kUtf8,
             0,
             kSjis,
             "UTF-8\n"},
        Case{"MimeDecode",
             {"mime-decode"},
             "Subject: =?ISO-2022-JP?B?GyRCJCIbKEI=?=\r\n =?UTF-8?B?44GC?=\n",
             0,
             "Subject: " + kUtf8 + kUtf8 + "\n",
             ""},
        Case{"MimeDecodeToSjis",
             {"mime-decode", "--to", "sjis"},
             "=?EUC-JP?Q?=A4=A2?=",
             0,
             kSjis,
             ""},
        Case{"MimeDecodeNoWord", {"mime-decode"}, "plain\r\n folded", 1, "plain\r\n folded", ""},
        Case{"MimeDecodeMalformedWord", {"mime-decode"}, "=?UTF-8?B?!?=", 1, "=?UTF-8?B?!?=", ""},
        Case{"MimeDecodeWordPastUnicode",
             {"mime-decode"},
             "=?UTF-8?Q?a=F4=90=80=80?=",
             1,
             "=?UTF-8?Q?a=F4=90=80=80?=",
             ""},
        Case{"MimeDecodeLineBreakInWord",
             {"mime-decode"},
             "Subject: =?UTF-8?Q?a=0D=0AX-Injected:=20yes?=\n",
             0,
             "Subject: a  X-Injected: yes\n",
             ""},
        Case{"MimeEncodeJis",
             {"mime-encode"},
             kUtf8 + "\n",
             0,
             "=?ISO-2022-JP?B?GyRCJCIbKEI=?=\n",
             ""},
        Case{"MimeEncodeHeaderLine",
             {"mime-encode", "--utf8", "--header", "Subject"},
             "Re: " + kUtf8,
             0,
             "Subject: Re: =?UTF-8?B?44GC?=\n",
             ""},
        Case{"MimeEncodeSkipsUtf8Signature",
             {"mime-encode"},
             kSig + kUtf8 + "\n",
             0,
             "=?ISO-2022-JP?B?GyRCJCIbKEI=?=\n",
             ""},
        Case{"MimeEncodeRefused",
             {"mime-encode", "--jis"},
             "caf\xC3\xA9",
             2,
             "",
             "mojiconv: character 4, \"\xC3\xA9\" (U+00E9), cannot be written in ISO-2022-JP "
             "(try --utf8)\n"},
        // "これは" as Shift_JIS read as Windows-1252, and as UTF-8 read as ISO-8859-1.
        Case{"RepairShiftJis",
             {"repair"},
             "\u201A\u00B1\u201A\u00EA\u201A\u00CD",
             0,
             "\u3053\u308C\u306F",
             ""},
        Case{"RepairExplains",
             {"repair", "--explain"},
             "\u00E3\u0081\u0093\u00E3\u0082\u008C\u00E3\u0081\u00AF",
             0,
             "\u3053\u308C\u306F",
             "UTF-8 read as ISO-8859-1\n"},
        // "バックエンドの" as UTF-8 read as Shift_JIS by Python's decoder: the byte of の it
        // could not decode is the only one that gives Japanese there.
        Case{"RepairExplainsLostBytes",
             {"repair", "--explain"},
             "\u7E5D\u820C\u30E3\u7E67\uFF6F\u7E67\uFF68\u7E5D\uFF73\u7E5D\u5CE8\uFFFD\uFF6E",
             0,
             "\u30D0\u30C3\u30AF\u30A8\u30F3\u30C9\u306E",
             "UTF-8 read as Shift_JIS, lost bytes restored\n"},
        Case{"RepairLeavesCleanTextAsItIs",
             {"repair", "--explain", "-"},
             "Caf\u00E9 \u201Cnews\u201D",
             1,
             "Caf\u00E9 \u201Cnews\u201D",
             "nothing to repair\n"},
        Case{"RepairLeavesJapaneseAsItIs", {"repair"}, kUtf8, 1, kUtf8, ""},
        // The text after a file's signature is repaired; the signature stays in front.
        Case{"RepairAfterUtf8Signature",
             {"repair"},
             kSig + "\u201A\u00B1\u201A\u00EA\u201A\u00CD",
             0,
             kSig + "\u3053\u308C\u306F",
             ""},
        Case{"RepairRefusesBadUtf8",
             {"repair"},
             "ok\x82\xA0",
             2,
             "",
             "mojiconv: standard input is not valid UTF-8\n"},
        Case{"Version", {"--version"}, "", 0, "mojiconv " MOJIKORO_VERSION "\n", ""},
        Case{"LookupDispatched", {"lookup"}, "", 2, "", "*"},
        // A character Shift_JIS cannot hold was once searched for as "?".
        Case{"LookupRefusesWhatShiftJisCannotHold",
             {"lookup", "a\xF0\x9F\x98\x80"},
             "",
             2,
             "",
             "mojiconv lookup: the PHRASE holds \xF0\x9F\x98\x80 (U+1F600), which the "
             "dictionaries' Shift_JIS cannot hold\n"},
        Case{"LookupRefusesBadUtf8",
             {"lookup", "\xFF"},
             "",
             2,
             "",
             "mojiconv lookup: the PHRASE is not valid UTF-8 (try --from sjis)\n"},
        // Each the nkf --guess form; standard input is "-".
        Case{"GuessShiftJisCrLf", {"guess"}, kSjis + "\r\n", 0, "-: Shift_JIS (CRLF)\n", ""},
        Case{"GuessEucLf", {"guess"}, kEuc + "\n", 0, "-: EUC-JP (LF)\n", ""},
        Case{"GuessJis", {"guess", "-"}, kJis + "\n", 0, "-: ISO-2022-JP (LF)\n", ""},
        Case{"GuessUtf8Cr", {"guess"}, kUtf8 + "\r", 0, "-: UTF-8 (CR)\n", ""},
        Case{"GuessUtf8ThatLooksEuc", {"guess"}, "caf\xC3\xA9", 0, "-: UTF-8\n", ""},
        Case{"GuessAsciiMixed", {"guess"}, "a\r\nb\nc", 0, "-: ASCII (mixed)\n", ""},
        Case{
            "GuessDosEndMarkIsText", {"guess"}, kSjis + "\r\n\x1A", 0, "-: Shift_JIS (CRLF)\n", ""},
        Case{"GuessNulIsBinary", {"guess"}, kSjis + std::string("\n\0", 2), 0, "-: binary\n", ""},
        Case{"GuessControlIsBinary", {"guess"}, "ELF\x02\x01\n", 0, "-: binary\n", ""},
        // A formatted manual page's overstrikes, and a bell, are text.
        Case{"GuessOverstrikeIsText", {"guess"}, "N\bNAME\a\n", 0, "-: ASCII (LF)\n", ""},
        // A stray separator in a long text is text; the same in a short one is data.
        Case{"GuessStrayControlIsText",
             {"guess"},
             std::string(2000, 'a') + "\x1F\n",
             0,
             "-: ASCII (LF)\n",
             ""},
        Case{"GuessDenseControlIsBinary",
             {"guess"},
             std::string(500, 'a') + "\x1F\n",
             0,
             "-: binary\n",
             ""},
        Case{"GuessShiftOutWithoutEscapeIsBinary", {"guess"}, "a\x0E", 0, "-: binary\n", ""},
        // A line end cut between two reads of the pipe is one CR LF.
        Case{"GuessLateCrLf",
             {"guess"},
             std::string((1 << 20) - 1, 'a') + "\r\n" + kSjis,
             0,
             "-: Shift_JIS (CRLF)\n",
             ""},
        Case{"DecodeQuiet", {"decode", "--quiet"}, kSjis, 0, kUtf8, ""},
        Case{"EncodeQuiet", {"encode", "--jis", "--quiet"}, "\xC3\xA9", 0, "?", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string reason;  // the first line, after "mojiconv: " or "mojiconv lookup: "
};

class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

// One line that says what is wrong, and where the help is; not the whole usage.
TEST_P(UsageErrorTest, OneLineAndWhereTheHelpIsWithStatusTwo) {
    const std::vector<std::string>& args = GetParam().args;
    const Result run = Mojiconv(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // lookup and names name themselves in their messages.
    const std::string prefix = !args.empty() && (args[0] == "lookup" || args[0] == "names")
                                   ? "mojiconv " + args[0] + ": "
                                   : "mojiconv: ";
    EXPECT_EQ(run.err, prefix + GetParam().reason + "\nTry 'mojiconv --help'.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Errors, UsageErrorTest,
    ::testing::Values(
        UsageCase{"NoCommand", {}, "a command is needed"},
        UsageCase{"UnknownCommand", {"frobnicate"}, "unknown command 'frobnicate'"},
        UsageCase{"UnknownOption", {"jis2sjis", "--fast"}, "unknown option '--fast' for jis2sjis"},
        UsageCase{"ShortOption", {"decode", "-x"}, "unknown option '-x' for decode"},
        UsageCase{"DecodeOptionOnOtherCommand",
                  {"sjis2jis", "--to", "utf8"},
                  "unknown option '--to' for sjis2jis"},
        UsageCase{
            "BadFormat", {"decode", "--to", "latin1"}, "--to needs utf8 or sjis, not 'latin1'"},
        UsageCase{
            "BadInlineFormat", {"decode", "--to=latin1"}, "--to needs utf8 or sjis, not 'latin1'"},
        UsageCase{"EmptyInlineFormat", {"decode", "--to="}, "--to needs utf8 or sjis, not ''"},
        UsageCase{"MissingFormat", {"decode", "--to"}, "--to needs utf8 or sjis"},
        UsageCase{"FlagWithValue",
                  {"decode", "--add-escapes=1"},
                  "unknown option '--add-escapes=1' for decode"},
        UsageCase{"HelpWithValue", {"decode", "--help=1"}, "unknown option '--help=1' for decode"},
        UsageCase{"HelpThenUnknown",
                  {"decode", "--help", "--bogus"},
                  "unknown option '--bogus' for decode"},
        UsageCase{"EncodeWithoutTarget", {"encode"}, "encode needs --jis or --euc"},
        UsageCase{"EncodeBothTargets",
                  {"encode", "--jis", "--euc"},
                  "encode takes one of --jis and --euc"},
        UsageCase{"StrictFromShiftJis",
                  {"encode", "--jis", "--strict", "--from", "sjis"},
                  "--strict needs UTF-8 input"},
        UsageCase{"StrictFromShiftJisWithHelp",
                  {"encode", "--strict", "--from", "sjis", "--help"},
                  "--strict needs UTF-8 input"},
        UsageCase{"TwoFiles", {"classify", "a", "b"}, "only one FILE may be given"},
        UsageCase{"MimeEncodeBothCharsets",
                  {"mime-encode", "--jis", "--utf8"},
                  "mime-encode takes one of --jis and --utf8"},
        UsageCase{
            "MimeEncodeEuc", {"mime-encode", "--euc"}, "unknown option '--euc' for mime-encode"},
        UsageCase{"MimeEncodeHeaderWithColon",
                  {"mime-encode", "--header", "To:"},
                  "the header name 'To:' is not printable ASCII without ':'"},
        UsageCase{"MimeEncodeHeaderEmpty",
                  {"mime-encode", "--header="},
                  "the header name '' is not printable ASCII without ':'"},
        UsageCase{
            "MimeEncodeHeaderMissing", {"mime-encode", "--header"}, "--header needs a header name"},
        UsageCase{"MimeEncodeHeaderTooLong",
                  {"mime-encode", "--header", std::string(45, 'X')},
                  "the header name is longer than 44 characters"},
        UsageCase{"MimeDecodeAddEscapes",
                  {"mime-decode", "--add-escapes"},
                  "unknown option '--add-escapes' for mime-decode"},
        UsageCase{"LookupUnknownOption", {"lookup", "--bogus", "x"}, "unknown option '--bogus'"},
        UsageCase{"LookupWithoutPhrase", {"lookup"}, "a PHRASE is needed"},
        UsageCase{"LookupTwoPhrases", {"lookup", "x", "y"}, "only one PHRASE may be given"},
        UsageCase{"LookupBadCount",
                  {"lookup", "--max-hits", "-1", "x"},
                  "--max-hits needs a number from 0 to 32767"},
        UsageCase{"LookupMissingCount",
                  {"lookup", "--threshold"},
                  "--threshold needs a number of kilobytes from 0 to 2147483647"},
        UsageCase{"LookupMissingFile", {"lookup", "--wordlist"}, "--wordlist needs a FILE"},
        UsageCase{"LookupTwoWordLists",
                  {"lookup", "--wordlist", "a", "--wordlist=b", "x"},
                  "only one --wordlist may be given"},
        UsageCase{"LookupTenDictionaries",
                  {"lookup", "--dict", "1", "--dict", "2",  "--dict", "3", "--dict",
                   "4",      "--dict", "5", "--dict", "6",  "--dict", "7", "--dict",
                   "8",      "--dict", "9", "--dict", "10", "x"},
                  "at most nine dictionaries may be given"},
        UsageCase{"LookupBadFormat",
                  {"lookup", "--from", "x", "y"},
                  "--from needs utf8 or sjis, not 'x'"},
        UsageCase{"ExplainOnOtherCommand",
                  {"decode", "--explain"},
                  "unknown option '--explain' for decode"},
        UsageCase{
            "RepairUnknownOption", {"repair", "--to", "utf8"}, "unknown option '--to' for repair"},
        UsageCase{"TwoHeaderValues", {"mime-encode", "a", "b"}, "only one FILE may be given"},
        UsageCase{"InPlaceOfStandardInput",
                  {"decode", "--in-place"},
                  "--in-place needs the names of the files to rewrite"},
        UsageCase{"InPlaceOfDash",
                  {"repair", "--in-place", "a", "-"},
                  "--in-place needs the names of the files to rewrite"},
        UsageCase{"InPlaceToShiftJis",
                  {"decode", "--in-place", "--to", "sjis", "a"},
                  "--in-place writes UTF-8, not --to sjis"},
        UsageCase{"InPlaceFromShiftJis",
                  {"encode", "--jis", "--from=sjis", "--in-place", "a"},
                  "--in-place needs UTF-8 input, not --from sjis"},
        UsageCase{"NamesWithoutPath", {"names", "-r"}, "a PATH is needed"},
        UsageCase{"NamesUnknownOption", {"names", "--notest", "."}, "unknown option '--notest'"},
        UsageCase{"BackupWithoutInPlace", {"decode", "--backup", "a"}, "--backup needs --in-place"},
        UsageCase{"DryRunWithoutInPlace",
                  {"encode", "--jis", "--dry-run", "a"},
                  "--dry-run needs --in-place"},
        UsageCase{"BackupIntoAFolder",
                  {"decode", "--in-place", "--backup=/x", "a"},
                  "the backup suffix '/x' may not hold '/'"},
        UsageCase{"InPlaceOnARawFilter",
                  {"sjis2jis", "--in-place", "a"},
                  "unknown option '--in-place' for sjis2jis"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MojiconvHelpTest, HelpGoesToStandardOutput) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"decode", "--help"},
          std::vector<std::string>{"-h"}, std::vector<std::string>{"encode", "-h"}}) {
        const Result run = Mojiconv(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind("Usage: mojiconv COMMAND", 0), 0u);
        for (const char* command : {"classify", "jis2sjis", "euc2sjis", "sjis2jis", "sjis2euc",
                                    "fix-old-jis", "add-escapes", "decode", "encode", "repair"}) {
            EXPECT_NE(run.out.find(command), std::string::npos) << command;
        }
        EXPECT_EQ(run.err, "");
    }
}

class MojiconvFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("mojiconv_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Each conversion run on a file of its input gives its expected bytes.
    template <std::size_t n>
    void ExpectFromFiles(const Conversion (&rows)[n]) {
        for (const Conversion& r : rows) {
            std::vector<std::string> args = r.args;
            args.push_back(Write("large.txt", r.input));
            const Result run = Mojiconv(args);
            EXPECT_EQ(run.status, 0) << r.args[0];
            EXPECT_EQ(run.out.size(), r.expected.size()) << r.args[0];
            EXPECT_TRUE(run.out == r.expected) << r.args[0];
        }
    }
    std::filesystem::path dir_;
};

// Every command the usage lists has its exit statuses in the manual page.
TEST(MojiconvHelpTest, ManualPageGivesTheExitStatusOfEveryCommand) {
    std::ifstream in(MOJICONV_MAN_PAGE);
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto from = page.find(".SH EXIT STATUS");
    ASSERT_NE(from, std::string::npos);
    const std::string section = page.substr(from, page.find(".SH", from + 1) - from);
    const Result help = Mojiconv({"--help"});
    const auto commands = help.out.find("Commands:\n");
    ASSERT_NE(commands, std::string::npos);
    std::istringstream lines(help.out.substr(commands));
    int listed = 0;
    for (std::string line; std::getline(lines, line);) {
        // A command line of the usage: two blanks and the command word.
        if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] < 'a' || line[2] > 'z')
            continue;
        std::string word = line.substr(2, line.find(' ', 2) - 2);
        ++listed;
        // The manual escapes "-" as "\-".
        std::string escaped;
        for (char c : word) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(section.find(escaped), std::string::npos) << word;
    }
    EXPECT_EQ(listed, 15);
    EXPECT_NE(section.find("\\-\\-help"), std::string::npos);
}

TEST(MojiconvHelpTest, LookupHelpTheSameWithEitherSpelling) {
    const Result longForm = Mojiconv({"lookup", "--help"});
    const Result shortForm = Mojiconv({"lookup", "-h"});
    EXPECT_EQ(shortForm.status, 0);
    EXPECT_EQ(shortForm.out.rfind("Usage: mojiconv lookup", 0), 0u) << shortForm.out;
    EXPECT_EQ(shortForm.out, longForm.out);
}

TEST_F(MojiconvFileTest, ReadsTheNamedFile) {
    const Result run = Mojiconv({"decode", Write("mail.jis", kJis)}, "ignored stdin");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kUtf8);
}

// A file already in UTF-8 comes out byte for byte, however long.
TEST_F(MojiconvFileTest, DecodeOfAUtf8FileWritesItUnchanged) {
    std::string utf8;
    while (utf8.size() < (std::size_t{3} << 20))
        utf8 += "caf\xC3\xA9 " + kUtf8 + "\xE6\x97\xA5\r\n";
    const Result run = Mojiconv({"decode", Write("utf8.txt", utf8)});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "UTF-8\n");
    EXPECT_EQ(run.out.size(), utf8.size());
    EXPECT_TRUE(run.out == utf8);
    // Written as Shift_JIS, a file and a pipe alike lose only its signature.
    const std::string file = Write("signed.txt", kSig + utf8);
    const std::string sjis = encoding::Utf8ToCp932(utf8);
    for (const Result& signedRun : {Mojiconv({"decode", "--to", "sjis", file}),
                                    Mojiconv({"decode", "--to", "sjis"}, kSig + utf8)}) {
        EXPECT_EQ(signedRun.err, "UTF-8\n");
        EXPECT_TRUE(signedRun.out == sjis);
    }
}

// Without a named encoding the dictionary's is guessed from a sample of the file, as the
// Dictionary Path dialog does; a named one is taken in any case.
TEST_F(MojiconvFileTest, LookupGuessesOrTakesTheDictionaryEncoding) {
    namespace enc = mojikoro::encoding;
    std::string sjis;
    for (int i = 0; i < 60; ++i) sjis += encoding::Utf8ToCp932("あ 亜\nかんじ 漢字\n");
    sjis += encoding::Utf8ToCp932("かな 仮名\n");
    const std::string hit = "D1: かな 仮名";
    struct Row {
        const char* name;
        std::string file;
        const char* suffix;
    };
    const Row rows[] = {
        {"guessed Shift_JIS", Write("sjis.dic", sjis), ""},
        {"guessed EUC", Write("euc.dic", enc::ShiftJisToEuc(sjis)), ""},
        {"guessed JIS", Write("jis.dic", enc::ShiftJisToJis(sjis)), ""},
        {"euc", Write("euc2.dic", enc::ShiftJisToEuc(sjis)), ":euc"},
        {"Jis", Write("jis2.dic", enc::ShiftJisToJis(sjis)), ":Jis"},
        {"sjis", Write("sjis2.dic", sjis), ":sjis"},
    };
    for (const Row& r : rows) {
        // The sample lies at a random place: every place must give the same guess.
        for (int run = 0; run < 4; ++run) {
            const Result result = Mojiconv({"lookup", "--dict", r.file + r.suffix, "かな"});
            EXPECT_EQ(result.status, 0) << r.name << "\n" << result.err;
            EXPECT_NE(result.out.find(hit), std::string::npos) << r.name << "\n" << result.out;
        }
    }
    // A wrong name is not an encoding but part of the file name, which does not exist.
    const Result wrong = Mojiconv({"lookup", "--dict", rows[1].file + ":latin1", "かな"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find(":latin1: cannot be read"), std::string::npos) << wrong.err;
}

TEST_F(MojiconvFileTest, RepairNamesABadFile) {
    const std::string path = Write("latin1.txt", "caf\xE9");
    const Result run = Mojiconv({"repair", path});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "mojiconv: " + path + " is not valid UTF-8\n");
}

TEST_F(MojiconvFileTest, EmptyFileGivesEmptyOutput) {
    const Result run = Mojiconv({"sjis2jis", Write("empty.txt", "")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
}

TEST_F(MojiconvFileTest, UnreadableInputNamesItAndWritesNothing) {
    const std::string missing = (dir_ / "no-such.txt").string();
    struct Row {
        std::vector<std::string> args;
        std::string message;
    };
    const Row rows[] = {
        {{"decode", missing}, "mojiconv: " + missing + ": No such file or directory\n"},
        {{"encode", "--jis", missing}, "mojiconv: " + missing + ": No such file or directory\n"},
        {{"classify", dir_.string()}, "mojiconv: " + dir_.string() + ": Is a directory\n"},
        {{"repair", missing}, "mojiconv: " + missing + ": No such file or directory\n"},
    };
    for (const Row& r : rows) {
        const Result run = Mojiconv(r.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, r.message);
    }
}

TEST_F(MojiconvFileTest, LargeInputFromFileAndPipeAgree) {
    std::string big;
    for (int i = 0; i < 200000; ++i) big += "abc " + kSjis + "\r\n";
    const Result fromFile = Mojiconv({"sjis2jis", Write("big.txt", big)});
    const Result fromPipe = Mojiconv({"sjis2jis"}, big);
    EXPECT_EQ(fromFile.status, 0);
    EXPECT_EQ(fromPipe.status, 0);
    EXPECT_EQ(fromFile.out.size(), fromPipe.out.size());
    EXPECT_TRUE(fromFile.out == fromPipe.out);
}

// Outputs of several pieces (written as they are made) against the routines composed: the
// conversions, decode of each kind and encode from both forms.
TEST_F(MojiconvFileTest, LongOutputsEqualTheRoutinesComposed) {
    namespace enc = mojikoro::encoding;
    std::string sjis;
    while (sjis.size() < (std::size_t{5} << 20))
        sjis += "abc " + kSjis + "\x83\x41\x88\x9F\xB1\r\n" + kSjis + "x\x81\r\r\n";
    const std::string jis = enc::ShiftJisToJis(sjis);
    const std::string euc = enc::ShiftJisToEuc(sjis);
    const std::string oldJis = enc::NormalizeOldJisEscapes(jis) + "\x1B$@$\"";
    const std::string utf8 = encoding::Cp932ToUtf8(sjis) + "\xE2\x82\xAC\xC0";
    const std::string signedUtf8 = kSig + utf8;
    std::string stripped = jis;  // escapes lost on the way, for --add-escapes
    std::erase(stripped, '\x1B');
    auto shown = [](const std::string& text, bool addEscapes) {
        return enc::DecodeForDisplay(text, addEscapes).text;
    };
    const Conversion rows[] = {
        {{"sjis2jis"}, sjis, jis},
        {{"jis2sjis"}, jis, enc::JisToShiftJis(jis)},
        {{"sjis2euc"}, sjis, euc},
        {{"euc2sjis"}, euc, enc::EucToShiftJis(euc)},
        {{"decode"}, jis, encoding::Cp932ToUtf8(shown(jis, false))},
        {{"decode"}, oldJis, encoding::Cp932ToUtf8(shown(oldJis, false))},
        {{"decode"}, euc, encoding::Cp932ToUtf8(shown(euc, false))},
        {{"decode"}, sjis, encoding::Cp932ToUtf8(sjis)},
        {{"decode", "--add-escapes"}, stripped, encoding::Cp932ToUtf8(shown(stripped, true))},
        {{"decode", "--to", "sjis"}, jis, shown(jis, false)},
        {{"decode", "--to", "sjis"}, euc, shown(euc, false)},
        {{"encode", "--jis"}, utf8, encoding::reference::Utf8ToIso2022Jp(utf8)},
        {{"encode", "--euc"}, utf8, encoding::reference::Utf8ToEucJp(utf8)},
        {{"encode", "--euc"}, signedUtf8, encoding::reference::Utf8ToEucJp(utf8)},
        {{"encode", "--jis", "--from", "sjis"}, sjis, jis},
        {{"encode", "--euc", "--from", "sjis"}, sjis, euc},
    };
    for (const Conversion& r : rows) {
        // From a file (mapped, seen whole) and from a pipe (read a part at a time).
        std::vector<std::string> args = r.args;
        args.push_back(Write("input.txt", r.input));
        for (const Result& run : {Mojiconv(args), Mojiconv(r.args, r.input)}) {
            EXPECT_EQ(run.status, 0) << r.args[0];
            EXPECT_EQ(run.out.size(), r.expected.size()) << r.args[0];
            EXPECT_TRUE(run.out == r.expected) << r.args[0];
        }
    }
}

// Under a limit on the address space far below the input's size: the commands that read in
// parts finish with flat memory; decode, which needs the whole text, ends with one line when
// it cannot hold it in a temporary file either.
TEST_F(MojiconvFileTest, InputsLargerThanMemoryAllows) {
    if (kSanitized) GTEST_SKIP() << "a sanitized build cannot start under the limit";
    constexpr int kMegabytes = 200;
    std::string megabyte;
    while (megabyte.size() < (std::size_t{1} << 20)) megabyte += "abc " + kSjis + "\n";
    megabyte.resize(std::size_t{1} << 20);
    const std::string utf8 = encoding::Cp932ToUtf8(megabyte);
    // A sparse file larger than the limit: too large to map.
    const std::string sparse = Write("sparse.txt", "");
    std::filesystem::resize_file(sparse, std::uint64_t{1} << 30);
    const std::string tooLarge =
        ": too large to hold in memory (this command needs the whole "
        "text at once)\n";
    struct Row {
        std::vector<std::string> args;
        const std::string& input;
        int repeat;
        int status;
        std::string out;  // "*": not read (sent to /dev/null)
        std::string err;
        bool noTempDir = false;  // TMPDIR names no directory
    };
    const std::string none;
    const Row rows[] = {
        {{"classify"}, megabyte, kMegabytes, 0, "4 ShiftJis\n", ""},
        {{"sjis2jis"}, megabyte, kMegabytes, 0, "*", ""},
        {{"euc2sjis"}, megabyte, kMegabytes, 0, "*", ""},
        {{"add-escapes"}, megabyte, kMegabytes, 0, "*", ""},
        {{"encode", "--jis"}, utf8, kMegabytes, 0, "*", ""},
        {{"decode"}, megabyte, kMegabytes, 2, "", "mojiconv: standard input" + tooLarge, true},
        {{"decode", "/dev/zero"}, none, 0, 2, "", "mojiconv: /dev/zero" + tooLarge, true},
        {{"classify", sparse}, none, 0, 0, "7 Ascii\n", ""},
        {{"decode", sparse}, none, 0, 2, "", "mojiconv: " + sparse + tooLarge},
    };
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(devNull, 0);
    for (const Row& r : rows) {
        Launch launch{{"prlimit", "--as=" + std::to_string(64 << 20)}, r.repeat, -1};
        if (r.noTempDir)
            launch.prefix.insert(launch.prefix.begin(),
                                 {"env", "TMPDIR=" + (dir_ / "missing").string()});
        if (r.out == "*") launch.outFd = devNull;
        const Result run = Mojiconv(r.args, r.input, launch);
        EXPECT_EQ(run.status, r.status) << r.args[0] << " " << run.err;
        if (r.out != "*") {
            EXPECT_EQ(run.out, r.out) << r.args[0];
        }
        EXPECT_EQ(run.err, r.err) << r.args[0];
    }
    ::close(devNull);
}

// Files long enough to be converted on the cores, under limits on the address space that
// leave room for one thread's buffers or for none: the output whole, or one line and status
// 2 with nothing lost in silence; never a signal (a worker's bad_alloc once ended the
// process).
TEST_F(MojiconvFileTest, ConversionsOnTheCoresUnderAMemoryLimitEndCleanly) {
    if (kSanitized) GTEST_SKIP() << "a sanitized build cannot start under the limit";
    namespace enc = mojikoro::encoding;
    std::string sjis;
    while (sjis.size() < enc::kOnCoresFrom + (std::size_t{1} << 20))
        sjis += "abc " + kSjis + "\x88\x9F\x88\xA0\x88\xA1\r\n";
    const std::string files[] = {
        Write("long.jis", enc::ShiftJisToJis(sjis)), Write("long.euc", enc::ShiftJisToEuc(sjis)),
        Write("long.sjis", sjis), Write("long.utf8", encoding::Cp932ToUtf8(sjis))};
    const std::vector<std::string> commands[] = {{"decode", files[0]},
                                                 {"decode", files[1]},
                                                 {"decode", files[2]},
                                                 {"encode", "--jis", files[3]},
                                                 {"sjis2euc", files[2]}};
    for (const std::vector<std::string>& args : commands) {
        const Result whole = Mojiconv(args);
        ASSERT_EQ(whole.status, 0) << args.back();
        for (const int megabytes : {40, 64, 96, 160}) {
            const Result run =
                Mojiconv(args, "", Launch{{"prlimit", "--as=" + std::to_string(megabytes << 20)}});
            const std::string where = args.front() + " " + args.back() + " under " +
                                      std::to_string(megabytes) + " MB: " + run.err;
            if (run.status == 0) {
                EXPECT_TRUE(run.out == whole.out) << where;
                EXPECT_EQ(run.err, whole.err) << where;
            } else {
                EXPECT_EQ(run.status, 2) << where;
                EXPECT_TRUE(run.err.ends_with("mojiconv: " + args.back() +
                                              ": too large to hold in memory\n"))
                    << where;
            }
        }
    }
}

TEST(MojiconvPipeTest, ClassifyOfAnEndlessInputRunsInFlatMemory) {
    if (kSanitized) GTEST_SKIP() << "a sanitized build cannot start under the limit";
    // Still running after a second of zeros under a 64 MB limit: timeout ends it (124).
    const Result run =
        Mojiconv({"classify", "/dev/zero"}, "",
                 Launch{{"timeout", "1", "prlimit", "--as=" + std::to_string(64 << 20)}});
    EXPECT_EQ(run.status, 124);
    EXPECT_EQ(run.err, "");
}

// The file is cut while mojiconv is held up writing its first piece: past the new end (no
// page left to read) and within the last page (the bytes read as zeros).
TEST_F(MojiconvFileTest, FileThatShrinksWhileReadIsNamed) {
    std::string text;
    while (text.size() < (std::size_t{32} << 20)) text += "abc " + kSjis + "\n";
    // 100 bytes into the last page, so that a cut of 10 bytes keeps every page.
    text.resize((std::size_t{32} << 20) + 100, 'a');
    struct Row {
        std::vector<std::string> args;
        std::uintmax_t cutTo;
    };
    const Row rows[] = {
        {{"sjis2euc"}, 0},
        {{"decode"}, 0},
        {{"sjis2jis"}, text.size() - 10},
        {{"decode", "--to", "sjis"}, text.size() - 10},
        {{"decode"}, text.size() - 10},
    };
    for (const Row& r : rows) {
        const std::string file = Write("shrinking.txt", text);
        std::vector<std::string> args = r.args;
        args.push_back(file);
        const Started started = StartMojiconv(args);
        ASSERT_NE(started.pid, 0);
        ::close(started.in);
        pollfd ready{started.out, POLLIN, 0};
        ASSERT_EQ(::poll(&ready, 1, 10000), 1);
        std::filesystem::resize_file(file, r.cutTo);
        std::string message;
        std::thread errReader([&] { message = ReadAllFrom(started.err); });
        ReadAllFrom(started.out);
        errReader.join();
        int status = 0;
        ::waitpid(started.pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << r.args[0];
        EXPECT_EQ(WEXITSTATUS(status), 2) << r.args[0] << " cut to " << r.cutTo;
        // After decode's caption.
        EXPECT_TRUE(message.ends_with("\nmojiconv: " + file +
                                      ": the file became shorter while it was read\n") ||
                    message ==
                        "mojiconv: " + file + ": the file became shorter while it was read\n")
            << message;
    }
}

// Status 1 for an output that cannot be written, except where 1 tells what a command found
// (mime-decode, repair): there it is one of the errors, 2.
TEST_F(MojiconvFileTest, OutputThatCannotBeWrittenGivesItsStatus) {
    const std::string dict = Write("dict.txt", "abc /x/\n");
    struct Row {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string err;
    };
    const std::string full = "standard output: No space left on device\n";
    const Row rows[] = {
        {{"sjis2jis"}, kSjis, 1, "mojiconv: " + full},
        {{"decode"}, kSjis, 1, "mojiconv: " + full},
        {{"classify"}, kSjis, 1, "mojiconv: " + full},
        {{"encode", "--euc", "--strict"}, kUtf8, 1, "mojiconv: " + full},
        {{"mime-encode"}, kUtf8, 1, "mojiconv: " + full},
        {{"mime-decode"}, "=?UTF-8?B?44GC?=", 2, "mojiconv: " + full},
        {{"repair"}, kUtf8, 2, "mojiconv: " + full},
        {{"repair"}, kSig + "\xC3\xA3\xC2\x81\xC2\x82", 2, "mojiconv: " + full},
        {{"lookup", "--dict", dict, "abc"}, "", 1, "mojiconv lookup: " + full},
    };
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (const Row& r : rows) {
        const Result run = Mojiconv(r.args, r.input, Launch{{}, 1, fd});
        EXPECT_EQ(run.status, r.status) << r.args[0];
        EXPECT_TRUE(run.err.ends_with(r.err)) << run.err;
    }
    ::close(fd);
}

// A character the target cannot hold at the end of a text of many pieces: --strict writes
// none of them.
TEST_F(MojiconvFileTest, StrictWritesNothingOfALongText) {
    std::string utf8;
    while (utf8.size() < (std::size_t{9} << 20)) utf8 += "abc " + kUtf8 + "\n";
    const std::string file = Write("long.txt", utf8 + "\xE2\x82\xAC");
    const Result strict = Mojiconv({"encode", "--jis", "--strict", file});
    EXPECT_EQ(strict.status, 2);
    EXPECT_EQ(strict.out.size(), 0u);
    EXPECT_EQ(strict.err,
              "mojiconv: 1 character cannot be written in JIS (the first is U+20AC); nothing was "
              "written\n");
    const Result lenient = Mojiconv({"encode", "--jis", file});
    EXPECT_EQ(lenient.status, 0);
    EXPECT_EQ(lenient.out.back(), '?');
}

// What a pipe has given so far is written before mojiconv waits for more, as with
// `tail -f mail | mojiconv jis2sjis`; a character cut at the end of a read waits for its rest.
TEST(MojiconvPipeTest, EachReadIsWrittenBeforeTheNext) {
    struct Row {
        std::vector<std::string> args;
        std::string first;
        std::string shown;  // written while the pipe is still open
        std::string rest;
        std::string atEnd;  // written after the rest and the end of the input
    };
    const Row rows[] = {
        {{"jis2sjis"}, "a\x1B$B$\"\x1B(B\n", "a" + kSjis + "\n", "b\n", "b\n"},
        {{"sjis2euc"}, "x" + kSjis + "\x82", "x" + kEuc, "\xA0", kEuc},
        {{"encode", "--euc"}, "x\xE3\x81", "x", "\x82", kEuc},
        // A signature cut by the end of a read is still one.
        {{"encode", "--euc"}, "\xEF\xBB", "", "\xBF" + kUtf8, kEuc},
    };
    for (const Row& r : rows) {
        const Started started = StartMojiconv(r.args);
        ASSERT_NE(started.pid, 0);
        ASSERT_EQ(::write(started.in, r.first.data(), r.first.size()),
                  static_cast<ssize_t>(r.first.size()));
        std::string shown;
        while (shown.size() < r.shown.size()) {
            pollfd ready{started.out, POLLIN, 0};
            if (::poll(&ready, 1, 10000) != 1) break;
            char buf[256];
            const ssize_t n = ::read(started.out, buf, sizeof buf);
            if (n <= 0) break;
            shown.append(buf, static_cast<std::size_t>(n));
        }
        EXPECT_EQ(shown, r.shown) << r.args[0];
        ASSERT_EQ(::write(started.in, r.rest.data(), r.rest.size()),
                  static_cast<ssize_t>(r.rest.size()));
        ::close(started.in);
        EXPECT_EQ(ReadAllFrom(started.out), r.atEnd) << r.args[0];
        int status = 0;
        ::waitpid(started.pid, &status, 0);
        ::close(started.err);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << r.args[0];
    }
}

// Files from the size that takes several cores, every command against the routines: each
// is cut where its conversion allows (after line ends, or kanji-outs for the JIS decodings).
TEST_F(MojiconvFileTest, LargeFilesOnTheCoresEqualTheRoutines) {
    namespace enc = mojikoro::encoding;
    std::string sjis;
    while (sjis.size() < enc::kOnCoresFrom + (std::size_t{1} << 20))
        sjis += "abc " + kSjis + "\x83\x41\x88\x9F\xB1\r\n" + kSjis + "\n$B(J x\x81\r\r\n" + kSjis +
                "/\r\n" + kSjis + "a\r\r\n";
    const std::string jis = enc::ShiftJisToJis(sjis);
    const std::string euc = enc::ShiftJisToEuc(sjis);
    std::string oldJis = jis;
    for (std::size_t at = 0; (at = oldJis.find("\x1B$B", at)) != std::string::npos; at += 3)
        oldJis[at + 2] = '@';
    const std::string utf8 = encoding::Cp932ToUtf8(sjis) + "\xE2\x82\xAC";
    const std::string signedUtf8 = kSig + utf8;
    std::string stripped = jis;  // every ESC lost
    std::erase(stripped, '\x1B');
    const Conversion rows[] = {
        {{"sjis2jis"}, sjis, jis},
        {{"jis2sjis"}, jis, enc::JisToShiftJis(jis)},
        {{"sjis2euc"}, sjis, euc},
        {{"euc2sjis"}, euc, enc::EucToShiftJis(euc)},
        {{"fix-old-jis"}, oldJis, enc::NormalizeOldJisEscapes(oldJis)},
        {{"add-escapes"}, sjis, enc::AddMissingEscapes(sjis)},
        {{"add-escapes"}, stripped, enc::AddMissingEscapes(stripped)},
        {{"add-escapes"}, jis, jis},
        {{"decode"}, jis, encoding::Cp932ToUtf8(enc::JisToShiftJis(jis))},
        {{"decode"}, oldJis, encoding::Cp932ToUtf8(enc::OldJisToShiftJis(oldJis))},
        {{"decode"}, euc, encoding::Cp932ToUtf8(enc::EucToShiftJis(euc))},
        {{"decode"}, sjis, encoding::Cp932ToUtf8(sjis)},
        {{"decode", "--to", "sjis"}, euc, enc::EucToShiftJis(euc)},
        {{"encode", "--jis"}, utf8, encoding::reference::Utf8ToIso2022Jp(utf8)},
        {{"encode", "--euc"}, utf8, encoding::reference::Utf8ToEucJp(utf8)},
        {{"encode", "--euc"}, signedUtf8, encoding::reference::Utf8ToEucJp(utf8)},
        {{"encode", "--jis", "--from", "sjis"}, sjis, jis},
    };
    ExpectFromFiles(rows);
    // What encode counts over the parts adds up: a lone byte each round of lines (six CRs),
    // the € at the end (the half-width katakana of each round EUC holds).
    const Result encoded = Mojiconv({"encode", "--euc", Write("large.txt", utf8)});
    const auto lines = static_cast<std::size_t>(std::count(sjis.begin(), sjis.end(), '\r')) / 6;
    EXPECT_EQ(encoded.err, "mojiconv: " + std::to_string(lines + 1) +
                               " characters cannot be written in EUC (the first is U+F781); "
                               "written as \"?\"\n");
}

// Japanese prose, where every line ends behind a double-byte character (a pair, half-width
// katakana, a single shift, an odd run), is cut at its line ends and joins to the whole.
TEST_F(MojiconvFileTest, LargeProseOnTheCoresEqualsTheRoutines) {
    namespace enc = mojikoro::encoding;
    std::string sjis;
    std::string euc;
    while (sjis.size() < enc::kOnCoresFrom + (std::size_t{1} << 20)) {
        sjis += kSjis + "\x81\x42\r\n" + kSjis + "\xB1\n" + kSjis + "\x88\x9F\r\r\n" + kSjis +
                "\x82\r\n" + kSjis + "\n";
        euc +=
            "\xA4\xA2\xA1\xA3\r\n\xA4\xA2\x8E\xB1\n\xA4\xA2\x8F\xB0\xA1\r\r\n\xA4\xA2\x8E\r\n"
            "\xA4\xA2\x8F\xB0\n";
    }
    const std::string utf8 = mojikoro::testing::ReferenceEuc(euc);
    const Conversion rows[] = {
        {{"sjis2jis"}, sjis, enc::ShiftJisToJis(sjis)},
        {{"sjis2euc"}, sjis, enc::ShiftJisToEuc(sjis)},
        {{"encode", "--euc", "--from", "sjis"}, sjis, enc::ShiftJisToEuc(sjis)},
        {{"euc2sjis"}, euc, enc::EucToShiftJis(euc)},
        {{"decode"}, euc, utf8},
        {{"decode", "--to", "sjis"}, euc, enc::ExtendedEucToShiftJis(euc)},
    };
    ExpectFromFiles(rows);
}

// A repair long enough to be undone in parts, from a file (whose pages it drops once read)
// and from a pipe: the parts written one after another are the whole text, after the
// signature; kana in the last part, which no bytes of ISO-8859-1 show, are found after the
// chain was taken and leave the whole text as it was.
TEST_F(MojiconvFileTest, LongRepairsFromFileAndPipe) {
    std::string japanese;
    while (japanese.size() < (std::size_t{9} << 19))
        japanese += "会議資料の送付について\nところで、例の件はどうなりましたか？\r\n" + kUtf8;
    // UTF-8 read as ISO-8859-1.
    const auto broken = [](std::string_view utf8) {
        std::string out;
        for (const char c : utf8) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x80) {
                out += c;
            } else {
                out += static_cast<char>(0xC0 | (b >> 6));
                out += static_cast<char>(0x80 | (b & 0x3F));
            }
        }
        return out;
    };
    const std::string mojibake = broken(japanese);
    const std::string kanaAtEnd = mojibake + "です\n";
    const struct {
        const char* name;
        std::string input;
        int status;
        const std::string& out;
    } rows[] = {
        {"repaired", mojibake, 0, japanese},
        {"signed", kSig + mojibake, 0, kSig + japanese},
        {"left alone", kanaAtEnd, 1, kanaAtEnd},
    };
    for (const auto& r : rows) {
        for (const Result& run :
             {Mojiconv({"repair", Write("long.txt", r.input)}), Mojiconv({"repair"}, r.input)}) {
            EXPECT_EQ(run.status, r.status) << r.name << "\n" << run.err;
            EXPECT_EQ(run.out.size(), r.out.size()) << r.name;
            EXPECT_TRUE(run.out == r.out) << r.name;
        }
    }
}

// decode from a pipe holds a text longer than it keeps in memory in a temporary file, the
// kind decided by the whole: against the routines over the whole text, with the kind changed
// by the last bytes, with no temporary directory (all in memory), and with output that
// cannot be written.
TEST_F(MojiconvFileTest, DecodeOfALongPipeEqualsTheRoutines) {
    namespace enc = mojikoro::encoding;
    constexpr std::size_t kLong = (std::size_t{33} << 20);  // past what is kept in memory
    std::string sjis;
    while (sjis.size() < kLong)
        sjis += "abc " + kSjis + "\x83\x41\x88\x9F\xB1\r\n" + kSjis + "x\n" + kSjis + "/\r\n";
    const std::string jis = enc::ShiftJisToJis(sjis);
    const std::string euc = enc::ShiftJisToEuc(sjis);
    const std::string utf8 = encoding::Cp932ToUtf8(sjis);
    std::string stripped = jis;
    std::erase(stripped, '\x1B');
    // EUC prose: no line ends behind ASCII. (No JIS X 0212 character, which the display
    // carries in its own form.)
    std::string prose;
    while (prose.size() < kLong)
        prose += "\xA4\xA2\xA1\xA3\r\n\xA4\xA2\x8E\xB1\n\xA4\xA2\x8F\xB0\r\r\n\xA4\xA2\x8E\r\n";
    auto shown = [](const std::string& text, bool addEscapes) {
        return enc::DecodeForDisplay(text, addEscapes);
    };
    struct Row {
        std::vector<std::string> args;
        std::string input;
        bool noTempDir;
    };
    const Row rows[] = {
        {{"decode"}, jis, false},
        {{"decode"}, jis + "\x1B$@$\"", false},  // old JIS at the end: Multiple
        {{"decode"}, jis + "\x82", false},       // a high byte at the end: Multiple
        {{"decode"}, euc, false},
        {{"decode"}, prose, false},
        {{"decode", "--to", "sjis"}, prose, false},
        {{"decode"}, sjis, false},
        {{"decode"}, utf8, false},
        {{"decode"}, utf8 + "\xE3\x81", false},  // cut off at the end: not UTF-8
        {{"decode", "--to", "sjis"}, jis, false},
        {{"decode", "--to", "sjis"}, utf8, false},
        {{"decode", "--add-escapes"}, stripped, false},
        {{"decode"}, jis, true},
    };
    for (const Row& r : rows) {
        const bool toUtf8 = r.args.size() == 1 || r.args[1] == "--add-escapes";
        const enc::DisplayText display = shown(r.input, r.args.back() == "--add-escapes");
        const bool asUtf8 = r.input == utf8;
        const std::string expected =
            asUtf8 ? (toUtf8 ? utf8 : encoding::Utf8ToCp932(utf8))
                   : (toUtf8 ? encoding::Cp932ToUtf8(display.text) : display.text);
        const std::string caption(asUtf8 ? "UTF-8" : enc::KindCaption(display.kind));
        Launch launch;
        launch.piece = std::size_t{3} << 20;
        if (r.noTempDir) launch.prefix = {"env", "TMPDIR=" + (dir_ / "missing").string()};
        const Result run = Mojiconv(r.args, r.input, launch);
        EXPECT_EQ(run.status, 0) << r.args.back() << " " << caption;
        EXPECT_EQ(run.err, caption + "\n");
        EXPECT_EQ(run.out.size(), expected.size()) << caption;
        EXPECT_TRUE(run.out == expected) << caption;
    }
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const Result failed = Mojiconv({"decode"}, jis, Launch{{}, 1, full});
    ::close(full);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err,
              "Mojikoro  <<JIS>>\nmojiconv: standard output: No space left on device\n");
}

// encode and the raw filters from a pipe longer than a window go in windows on the cores,
// each cut where a window may end: against the file's output and report and the routines,
// through pieces of many sizes, and with the first part converted alone before the rest
// comes (a step open, in kanji mode, when the first window is cut). Line ends after ASCII,
// after kana, CR CR LF, half-width katakana and a voiced mark, a character CP932 lacks, an
// NEC extension.
TEST_F(MojiconvFileTest, LongPipesInWindowsEqualTheFile) {
    namespace enc = mojikoro::encoding;
    constexpr std::size_t kLong = std::size_t{37} << 20;  // many windows and a part
    const std::string round = "abc " + kUtf8 + "\xE6\xBC\xA2 x\n" + kUtf8 + "\r\n" +
                              "\xEF\xBD\xB6\xEF\xBE\x9E a\r\n\xC3\xA9 y\r\r\n\xE2\x91\xA0" + kUtf8 +
                              "\n" + kUtf8 + "a\r\n";
    std::string utf8;
    while (utf8.size() < kLong) utf8 += round;
    const std::string sjis = encoding::Utf8ToCp932(utf8);
    const std::string jis = enc::ShiftJisToJis(sjis);
    const std::string euc = enc::ShiftJisToEuc(sjis);
    std::string stripped = jis;
    std::erase(stripped, '\x1B');
    const Conversion rows[] = {
        {{"encode", "--jis"}, utf8, encoding::reference::Utf8ToIso2022Jp(utf8)},
        {{"encode", "--euc"}, utf8, encoding::reference::Utf8ToEucJp(utf8)},
        {{"encode", "--jis"}, kSig + utf8, encoding::reference::Utf8ToIso2022Jp(utf8)},
        {{"encode", "--jis", "--from", "sjis"}, sjis, enc::ShiftJisToJis(sjis)},
        {{"encode", "--euc", "--from", "sjis"}, sjis, euc},
        {{"jis2sjis"}, jis, enc::JisToShiftJis(jis)},
        {{"euc2sjis"}, euc, enc::EucToShiftJis(euc)},
        {{"add-escapes"}, stripped, enc::AddMissingEscapes(stripped)},
    };
    const std::size_t rounds = utf8.size() / round.size();
    EXPECT_EQ(Mojiconv({"encode", "--jis", Write("long.txt", utf8)}).err,
              "mojiconv: " + std::to_string(rounds) +
                  " characters cannot be written in JIS (the first is U+00E9); written as "
                  "\"?\"\nmojiconv: " +
                  std::to_string(2 * rounds) +
                  " half-width katakana written as full-width katakana (JIS has none); " +
                  std::to_string(rounds) +
                  " NEC or IBM extension characters written as Windows writes them\n");
    for (const Conversion& r : rows) {
        std::string label;
        for (const std::string& arg : r.args) label += arg + " ";
        std::vector<std::string> args = r.args;
        args.push_back(Write("long.txt", r.input));
        const Result file = Mojiconv(args);
        EXPECT_EQ(file.status, 0) << label;
        EXPECT_TRUE(file.out == r.expected) << label;
        Launch pieces;
        pieces.piece = std::size_t{3} << 20;
        const Result piped = Mojiconv(r.args, r.input, pieces);
        EXPECT_EQ(piped.status, 0) << label;
        EXPECT_EQ(piped.out.size(), r.expected.size()) << label;
        EXPECT_TRUE(piped.out == r.expected) << label;
        EXPECT_EQ(piped.err, file.err) << label;

        const Started started = StartMojiconv(r.args);
        ASSERT_NE(started.pid, 0);
        // Ends inside the second line's kana, in kanji mode.
        const std::size_t first = r.input.find('\n') + 3;
        ASSERT_EQ(::write(started.in, r.input.data(), first), static_cast<ssize_t>(first));
        pollfd shown{started.out, POLLIN, 0};
        EXPECT_EQ(::poll(&shown, 1, 10000), 1) << label;
        std::thread feeder([&] {
            std::size_t done = first;
            for (ssize_t n = 0; done < r.input.size() && n >= 0;
                 done += static_cast<std::size_t>(n))
                n = ::write(started.in, r.input.data() + done, r.input.size() - done);
            ::close(started.in);
        });
        std::string err;
        std::thread errReader([&] { err = ReadAllFrom(started.err); });
        const std::string out = ReadAllFrom(started.out);
        feeder.join();
        errReader.join();
        int status = 0;
        ::waitpid(started.pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << label;
        EXPECT_EQ(out.size(), r.expected.size()) << label;
        EXPECT_TRUE(out == r.expected) << label;
        EXPECT_EQ(err, file.err) << label;
    }
}

// 200 MB through a pipe in flat memory, decode included (its text held in a file).
TEST(MojiconvPipeTest, LongPipesRunInFlatMemory) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers' own memory";
    if (!std::filesystem::exists("/usr/bin/time")) GTEST_SKIP() << "no /usr/bin/time";
    // Lines ended by LF and by CR LF, as a Windows text has them.
    std::string megabyte;
    while (megabyte.size() < (std::size_t{1} << 20)) megabyte += "abc " + kSjis + "\n";
    std::string windowsMegabyte;
    while (windowsMegabyte.size() < (std::size_t{1} << 20))
        windowsMegabyte += "abc " + kSjis + "/\r\n";
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(devNull, 0);
    // Measured by time(1), whose child starts afresh: a child spawned from this process
    // counts this one's memory in its own peak.
    const std::filesystem::path peak =
        std::filesystem::temp_directory_path() / ("mojiconv_peak_" + std::to_string(::getpid()));
    const std::string utf8Megabyte = encoding::Cp932ToUtf8(windowsMegabyte);
    struct Row {
        std::vector<std::string> args;
        const std::string* text;
    };
    const Row rows[] = {
        {{"sjis2jis"}, &megabyte},
        {{"decode"}, &megabyte},
        {{"sjis2jis"}, &windowsMegabyte},
        {{"decode"}, &windowsMegabyte},
        {{"encode", "--jis"}, &utf8Megabyte},
        {{"encode", "--euc", "--from", "sjis"}, &megabyte},
    };
    for (const Row& r : rows) {
        const Launch launch{{"/usr/bin/time", "-f", "%M", "-o", peak.string()}, 200, devNull};
        const Result run = Mojiconv(r.args, *r.text, launch);
        EXPECT_EQ(run.status, 0) << r.args[0] << run.err;
        std::ifstream in(peak);
        long kilobytes = 0;
        EXPECT_TRUE(in >> kilobytes);
        EXPECT_LT(kilobytes, 100 << 10)
            << r.args[0] << (r.text == &windowsMegabyte ? " CR LF" : " LF");
    }
    std::filesystem::remove(peak);
    ::close(devNull);
}

// Pieces of every size, each converted as it comes: the output in order and whole.
TEST(MojiconvPipeTest, PiecesOfEverySizeGiveTheWholeOutput) {
    namespace enc = mojikoro::encoding;
    std::string sjis;
    while (sjis.size() < (std::size_t{3} << 20)) sjis += "abc " + kSjis + "\x83\x41\xB1\r\n";
    const std::string jis = enc::ShiftJisToJis(sjis);
    const std::string utf8 = encoding::Cp932ToUtf8(sjis) + "a\r\n";
    // Header lines folded once and again, words adjacent across a fold and in two charsets.
    std::string headers;
    for (int i = 0; headers.size() < (std::size_t{3} << 20); ++i) {
        headers += "Subject: =?ISO-2022-JP?B?GyRCJCIbKEI=?=\r\n =?UTF-8?B?44GC?= [" +
                   std::to_string(i) + "]\r\n\t=?UTF-8?Q?=E3=81=84?=\nTo: x\r\n";
    }
    const Conversion rows[] = {
        {{"sjis2jis"}, sjis, jis},
        {{"jis2sjis"}, jis, enc::JisToShiftJis(jis)},
        {{"classify"}, jis, "2 Jis\n"},
        {{"decode"}, jis, encoding::Cp932ToUtf8(enc::JisToShiftJis(jis))},
        {{"mime-decode"}, headers, mime::DecodeHeader(headers, mime::TextForm::Utf8).text},
        {{"encode", "--jis"}, utf8, encoding::reference::Utf8ToIso2022Jp(utf8)},
        {{"encode", "--euc", "--from", "sjis"}, sjis, enc::ShiftJisToEuc(sjis)},
    };
    for (const Conversion& r : rows) {
        for (const std::size_t piece : {std::size_t{7}, std::size_t{70000}}) {
            Launch launch;
            launch.piece = piece;
            const Result run = Mojiconv(r.args, r.input, launch);
            EXPECT_EQ(run.status, 0) << r.args[0];
            EXPECT_EQ(run.out.size(), r.expected.size()) << r.args[0] << " " << piece;
            EXPECT_TRUE(run.out == r.expected) << r.args[0] << " " << piece;
        }
    }
}

// Headers longer than two of mime-decode's windows (16 MB), lines of every length so that
// the windows end at every place in a page: from a file, decoded where it lies with the
// pages before each window let go, and from a pipe, gathered into windows, the output is
// the whole text decoded at once. So is it where stretches longer than a block hold no word
// (the folds of those fields stay, wherever the blocks end).
TEST_F(MojiconvFileTest, MimeDecodeOfManyWindowsGivesTheWholeOutput) {
    constexpr std::size_t kSize = std::size_t{33} << 20;
    std::string headers;
    for (int i = 0; headers.size() < kSize; ++i) {
        headers += "Subject: =?ISO-2022-JP?B?GyRCJCIbKEI=?=\r\n =?UTF-8?B?44GC?= " +
                   std::string(static_cast<std::size_t>(i % 97), 'x') +
                   "\r\n\t=?EUC-JP?Q?=A4=A2?=\nTo: =?Shift_JIS?B?gqA=?=\r\n";
    }
    std::string gaps;
    const std::string received = "Received: from a.example.jp\r\n\tby mx.example.com\r\n";
    for (int i = 0; gaps.size() < kSize; ++i) {
        for (int k = 0; k < 1000 * (i % 7); ++k) gaps += received;
        gaps += "Subject: =?UTF-8?B?44GC?=\r\n =?UTF-8?B?44GC?=\r\n";
    }
    Launch pieces;
    pieces.piece = 70000;
    for (const mime::TextForm form : {mime::TextForm::Utf8, mime::TextForm::ShiftJis}) {
        const std::vector<std::string> args = {"mime-decode", "--to",
                                               form == mime::TextForm::Utf8 ? "utf8" : "sjis"};
        std::vector<std::string> fromFile = args;
        fromFile.push_back(Write("headers.txt", headers));
        const std::string expected = mime::DecodeHeader(headers, form).text;
        for (const Result& run : {Mojiconv(fromFile), Mojiconv(args, headers, pieces)}) {
            EXPECT_EQ(run.status, 0) << args[2];
            EXPECT_EQ(run.out.size(), expected.size()) << args[2];
            EXPECT_TRUE(run.out == expected) << args[2];
        }
        fromFile.back() = Write("gaps.txt", gaps);
        const std::string unfolded = mime::DecodeHeader(gaps, form).text;
        for (const Result& run : {Mojiconv(fromFile), Mojiconv(args, gaps, pieces)}) {
            EXPECT_EQ(run.status, 0) << args[2];
            EXPECT_EQ(run.out.size(), unfolded.size()) << args[2];
            EXPECT_TRUE(run.out == unfolded) << args[2];
        }
    }
}

// The output's reader goes away while the input stays open (`tail -f log | mojiconv ... |
// head -1`): the program ends at its next write, with status 1 and no message, not held by
// the read that waits for more input.
TEST(MojiconvPipeTest, ClosedReaderEndsWhileTheInputStaysOpen) {
    std::signal(SIGPIPE, SIG_IGN);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    ::close(out[0]);
    const Started started = StartMojiconv({"sjis2euc"}, Launch{{}, 1, out[1]});
    ::close(out[1]);
    ASSERT_NE(started.pid, 0);
    const std::string line = "abc " + kSjis + "\n";
    ASSERT_EQ(::write(started.in, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    int status = 0;
    ::waitpid(started.pid, &status, 0);
    ::close(started.in);
    EXPECT_EQ(ReadAllFrom(started.err), "");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(MojiconvPipeTest, ClosedReaderEndsQuietly) {
    // The reader goes away at once: the program ends with status 1 and no message, not
    // killed by SIGPIPE.
    std::string big(8 << 20, 'a');
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    ::close(out[0]);
    const std::string file =
        std::filesystem::temp_directory_path() / ("mojiconv_pipe_" + std::to_string(::getpid()));
    std::ofstream(file, std::ios::binary) << big;
    Launch launch;
    launch.inFd = ::open(file.c_str(), O_RDONLY);
    launch.outFd = out[1];
    const Started started = StartMojiconv({"sjis2euc"}, launch);
    ::close(out[1]);
    ::close(launch.inFd);
    ASSERT_NE(started.pid, 0);
    ::close(started.out);
    ReadAllFrom(started.err);
    int status = 0;
    ::waitpid(started.pid, &status, 0);
    std::filesystem::remove(file);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace mojikoro::cli

namespace mojikoro::cli {
namespace {

// Several FILEs are converted one after another, as cat would join them; a FILE that cannot
// be read is named and the others are still written; the status is of the whole line.
TEST_F(MojiconvFileTest, SeveralFilesInOrder) {
    const std::string sjis = Write("a.sjis", kSjis);
    const std::string euc = Write("b.euc", kEuc + "\n");
    const std::string utf8 = Write("c.txt", kUtf8);
    const std::string broken = Write("d.txt", "\xC3\xA3\xC2\x81\xC2\x82");  // あ read as Latin-1
    const std::string missing = (dir_ / "missing").string();
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    const Row rows[] = {
        {{"decode", sjis, euc, utf8},
         0,
         kUtf8 + kUtf8 + "\n" + kUtf8,
         sjis + ": Mojikoro  <<Shift-JIS>>\n" + euc + ": Mojikoro  <<EUC>>\n" + utf8 + ": UTF-8\n"},
        {{"decode", "--quiet", sjis, euc}, 0, kUtf8 + kUtf8 + "\n", ""},
        {{"sjis2euc", sjis, missing, sjis},
         2,
         kEuc + kEuc,
         "mojiconv: " + missing + ": No such file or directory\n"},
        {{"guess", sjis, missing, euc},
         2,
         sjis + ": Shift_JIS\n" + euc + ": EUC-JP (LF)\n",
         "mojiconv: " + missing + ": No such file or directory\n"},
        // One FILE repaired is the run repaired; any error outweighs that.
        {{"repair", utf8, broken}, 0, kUtf8 + kUtf8, ""},
        {{"repair", utf8, utf8}, 1, kUtf8 + kUtf8, ""},
        {{"repair", broken, missing},
         2,
         kUtf8,
         "mojiconv: " + missing + ": No such file or directory\n"},
        {{"mime-decode", utf8, "-"}, 0, kUtf8 + kUtf8, ""},
    };
    for (const Row& r : rows) {
        const Result run = Mojiconv(r.args, "=?UTF-8?B?44GC?=");
        EXPECT_EQ(run.status, r.status) << r.args[0] << " " << run.err;
        EXPECT_EQ(run.out, r.out) << r.args[0];
        EXPECT_EQ(run.err, r.err) << r.args[0];
    }
}

class MojiconvInPlaceTest : public MojiconvFileTest {
  protected:
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static struct stat Stat(const std::string& path) {
        struct stat st {};
        ::lstat(path.c_str(), &st);
        return st;
    }
};

// What becomes of each kind of file, and the line that says so: a file that can be rewritten
// is, keeping its mode and times; every other one is as it was, and the run goes on.
TEST_F(MojiconvInPlaceTest, EachFileRewrittenOrLeftAsItWas) {
    struct Row {
        const char* name;
        std::vector<std::string> options;  // after the command, before the file
        std::string before;
        std::string after;   // the file's bytes afterwards
        std::string report;  // on standard output, after the file's name
        std::string error;   // on standard error, after "mojiconv: " and the file's name
    };
    const Row rows[] = {
        {"sjis", {"decode", "--in-place"}, kSjis + "\r\n", kUtf8 + "\r\n", ": rewritten\n", ""},
        {"euc", {"decode", "--in-place", "--quiet"}, kEuc, kUtf8, ": rewritten\n", ""},
        {"utf8", {"decode", "--in-place"}, kUtf8, kUtf8, ": already UTF-8, left as it is\n", ""},
        {"dry", {"decode", "--in-place", "--dry-run"}, kSjis, kSjis, ": would be rewritten\n", ""},
        {"tojis", {"encode", "--jis", "--in-place"}, kUtf8, kMailJis, ": rewritten\n", ""},
        {"lossy",
         {"encode", "--jis", "--in-place"},
         kUtf8 + "\xC3\xA9",
         kUtf8 + "\xC3\xA9",
         "",
         "1 character cannot be written in JIS (the first is U+00E9); nothing was written\n"
         "mojiconv: %: left as it was\n"},
        {"repaired",
         {"repair", "--in-place"},
         "\xC3\xA3\xC2\x81\xC2\x82",
         kUtf8,
         ": rewritten\n",
         ""},
        {"clean",
         {"repair", "--in-place"},
         kUtf8,
         kUtf8,
         ": nothing to repair, left as it is\n",
         ""},
        {"notutf8",
         {"repair", "--in-place"},
         kSjis,
         kSjis,
         "",
         " is not valid UTF-8\nmojiconv: %: left as it was\n"},
        {"binary",
         {"decode", "--in-place"},
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\x82",
                     9),
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\x82",
                     9),
         "",
         ": binary data, not text\nmojiconv: %: left as it was\n"},
    };
    for (const Row& r : rows) {
        const std::string path = Write(r.name, r.before);
        ::chmod(path.c_str(), 0640);
        const struct timespec old[2] = {{1000000000, 5}, {1000000000, 7}};
        ::utimensat(AT_FDCWD, path.c_str(), old, 0);
        const ino_t inode = Stat(path).st_ino;
        std::vector<std::string> args = r.options;
        args.push_back(path);
        const Result run = Mojiconv(args);
        EXPECT_EQ(Read(path), r.after) << r.name;
        EXPECT_EQ(run.out, r.report.empty() ? "" : path + r.report) << r.name;
        std::string error = r.error;
        if (const auto at = error.find('%'); at != std::string::npos) error.replace(at, 1, path);
        EXPECT_EQ(run.err.ends_with(error), true) << r.name << ": " << run.err;
        EXPECT_EQ(run.status, r.error.empty() ? 0 : 2) << r.name;
        const struct stat st = Stat(path);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << r.name;
        EXPECT_EQ(st.st_mtim.tv_sec, 1000000000) << r.name;
        EXPECT_EQ(st.st_mtim.tv_nsec, 7) << r.name;
        // A file left as it is is the same file, not a copy.
        if (r.after == r.before) {
            EXPECT_EQ(st.st_ino, inode) << r.name;
        }
    }
    // Nothing is left beside them.
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos)
            << entry.path();
}

// What is not a file of the user's own is refused by name, and the files after it are still
// rewritten.
TEST_F(MojiconvInPlaceTest, RefusesWhatIsNoFileOfTheUsers) {
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string foreign = Write("foreign", kSjis);
    const std::string link = (dir_ / "link").string();
    std::filesystem::create_symlink(foreign, link);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    }
    const std::string readOnly = Write("read-only", kSjis);
    ::chmod(readOnly.c_str(), 0444);
    const std::string dangling = (dir_ / "dangling").string();
    std::filesystem::create_symlink(dir_ / "nowhere", dangling);
    const std::string good = Write("good", kSjis);
    const std::string mine = Write("mine", kSjis);
    const std::string myLink = (dir_ / "my-link").string();
    std::filesystem::create_symlink(mine, myLink);
    const Result run = Mojiconv({"decode", "--in-place", "--quiet", fifo, "/dev/null", link,
                                 readOnly, dangling, dir_.string(), good, myLink});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, good + ": rewritten\n" + myLink + ": rewritten\n");
    const std::string left = ", so it was left as it is\n";
    std::string expected = "mojiconv: " + fifo + ": it is a FIFO" + left +
                           "mojiconv: /dev/null: it is a device" + left;
    if (root) expected += "mojiconv: " + link + ": it is a link to a file of another user" + left;
    expected += "mojiconv: " + readOnly + ": it is read-only" + left + "mojiconv: " + dangling +
                ": it is a link that leads nowhere (No such file or directory)" + left +
                "mojiconv: " + dir_.string() + ": it is a folder" + left;
    if (root) {
        EXPECT_EQ(run.err, expected);
        EXPECT_EQ(Read(foreign), kSjis);
    }
    EXPECT_EQ(Read(readOnly), kSjis);
    EXPECT_EQ(Read(good), kUtf8);
    // The link stays a link; the file it names is rewritten.
    EXPECT_TRUE(std::filesystem::is_symlink(myLink));
    EXPECT_EQ(Read(mine), kUtf8);
}

TEST_F(MojiconvInPlaceTest, BackupKeepsTheOldFile) {
    for (const std::vector<std::string>& backup :
         {std::vector<std::string>{"--backup"}, std::vector<std::string>{"--backup=.orig"}}) {
        const std::string suffix = backup[0] == "--backup" ? "~" : ".orig";
        const std::string path = Write("text", kSjis);
        // An earlier backup is replaced.
        Write("text" + suffix, "older");
        std::vector<std::string> args = {"decode", "--in-place", "--quiet"};
        args.insert(args.end(), backup.begin(), backup.end());
        args.push_back(path);
        const Result run = Mojiconv(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Read(path), kUtf8);
        EXPECT_EQ(Read(path + suffix), kSjis);
    }
}

TEST_F(MojiconvInPlaceTest, TouchGivesTheTimeOfTheRewrite) {
    const std::string path = Write("text", kSjis);
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), old, 0);
    const Result run = Mojiconv({"decode", "--in-place", "--touch", path});
    EXPECT_EQ(run.status, 0);
    EXPECT_GT(Stat(path).st_mtim.tv_sec, 1000000000);
}

// A rewrite killed at any moment leaves the old text or the new one, never a part.
TEST_F(MojiconvInPlaceTest, KilledPartWayLeavesTheOldOrTheNew) {
    std::string sjis;
    while (sjis.size() < (std::size_t{24} << 20)) sjis += "abc " + kSjis + "\x88\x9F\r\n";
    const std::string utf8 = encoding::Cp932ToUtf8(sjis);
    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < 12; ++round) {
        const std::string path = Write("big", sjis);
        const Started started = StartMojiconv({"decode", "--in-place", "--quiet", path});
        ASSERT_NE(started.pid, 0);
        ::close(started.in);
        // Kill points spread over the run: from the start to after the rename.
        std::this_thread::sleep_for(std::chrono::milliseconds(round * round * 4));
        ::kill(started.pid, SIGKILL);
        int status = 0;
        ::waitpid(started.pid, &status, 0);
        ::close(started.out);
        ::close(started.err);
        const std::string now = Read(path);
        EXPECT_TRUE(now == sjis || now == utf8) << "round " << round << ": " << now.size();
        sawOld += now == sjis;
        sawNew += now == utf8;
    }
    // Some kill points came before the rename: the test saw a rewrite cut short.
    EXPECT_GT(sawOld, 0);
    // And a run left alone ends with the new text.
    const std::string path = Write("big", sjis);
    EXPECT_EQ(Mojiconv({"decode", "--in-place", "--quiet", path}).status, 0);
    EXPECT_EQ(Read(path), utf8);
}

// A standard descriptor closed at the start is no place for a file the program opens: the
// output of a long pipe (held in a temporary file) fails as a short one does.
TEST(MojiconvPipeTest, ClosedStandardOutputFailsForEveryLength) {
    for (const std::size_t length : {std::size_t{10}, std::size_t{6} << 20}) {
        const std::string text(length, 'a');
        Started started{};
        int in[2], err[2];
        ASSERT_EQ(::pipe(in), 0);
        ASSERT_EQ(::pipe(err), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_addclose(&actions, 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        for (int fd : {in[0], in[1], err[0], err[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        std::string program = MOJICONV_PATH, command = "decode";
        char* argv[] = {program.data(), command.data(), nullptr};
        ASSERT_EQ(posix_spawn(&started.pid, argv[0], &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(err[1]);
        std::thread feeder([&] {
            std::signal(SIGPIPE, SIG_IGN);
            for (std::size_t done = 0; done < text.size();) {
                const ssize_t n = ::write(in[1], text.data() + done, text.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            ::close(in[1]);
        });
        const std::string errors = ReadAllFrom(err[0]);
        feeder.join();
        int status = 0;
        ::waitpid(started.pid, &status, 0);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << length;
        EXPECT_TRUE(errors.ends_with("mojiconv: standard output: Bad file descriptor\n"))
            << length << ": " << errors;
    }
}

// Past `ulimit -f` the failed write is told, and the program is not killed by SIGXFSZ.
TEST_F(MojiconvFileTest, WriteOverTheFileSizeLimitIsTold) {
    const std::string out = (dir_ / "out").string();
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const Result run = Mojiconv({"sjis2jis"}, std::string(100000, 'a'),
                                Launch{{"prlimit", "--fsize=4096"}, 1, fd});
    ::close(fd);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "mojiconv: standard output: File too large\n");
}

// A TMPDIR without room is named as what is short, not memory.
TEST_F(MojiconvFileTest, FullTemporaryFolderIsNamed) {
    const std::string small = (dir_ / "small").string();
    std::filesystem::create_directories(small);
    // A file system of its own, in a mount namespace of its own; skipped where none is had.
    const Result probe = Mojiconv({"--version"}, "", Launch{{"unshare", "--mount", "--"}});
    if (probe.status != 0) GTEST_SKIP() << "no mount namespace here";
    const Result run =
        Mojiconv({"decode"}, std::string(6 << 20, 'a'),
                 Launch{{"unshare", "--mount", "--", "sh", "-c",
                         "mount -t tmpfs -o size=1m tmpfs \"$1\" && shift && TMPDIR=\"$0\" exec "
                         "\"$@\"",
                         small, small},
                        1,
                        -1});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind(
                  "mojiconv: standard input: too large to hold in " + small + ", which has ", 0),
              0u)
        << run.err;
    EXPECT_NE(run.err.find("TMPDIR may name a folder with more room"), std::string::npos);
}

// A folder as an archive from Windows leaves it, with every kind of name: legacy bytes,
// mojibake of the two readers unpackers use, a name whose right form is taken, a link.
class MojiconvNamesTest : public MojiconvFileTest {
  protected:
    void SetUp() override {
        MojiconvFileTest::SetUp();
        root_ = (dir_ / "tree").string();
        std::filesystem::create_directory(root_);
        Make(kShiftJisFolder, true);
        Make(kShiftJisFolder + "/" + kShiftJisFile);
        Make("\xC6\xFC\xCB\xDC.txt");   // 日本 in EUC-JP
        Make("\x1B$BF|K\\\x1B(B.txt");  // 日本 in JIS
        Make(kReadAsCp437);
        Make("\x8F\x91.txt");  // 書 in Shift_JIS: its UTF-8 is taken
        Make("\xE6\x9B\xB8.txt");
        Make("plain.txt");
        std::filesystem::create_symlink(kShiftJisFolder, root_ + "/" + kShiftJisLink);
    }
    void Make(const std::string& name, bool folder = false) {
        const std::string path = root_ + "/" + name;
        if (folder) {
            std::filesystem::create_directory(path);
        } else {
            std::ofstream(path) << "x";
        }
    }
    bool Exists(const std::string& name) const {
        struct stat st {};
        return ::lstat((root_ + "/" + name).c_str(), &st) == 0;
    }
    // 資料 and 表.csv in Shift_JIS.
    const std::string kShiftJisFolder = "\x8E\x91\x97\xBF";
    const std::string kShiftJisFile = "\x95\x5C.csv";
    const std::string kShiftJisLink = "\x83\x8A\x83\x93\x83\x4E";  // リンク
    // 日本 (UTF-8 E6 97 A5 E6 9C AC) read as CP437, as zip readers that ignore the
    // system's encoding write it.
    const std::string kReadAsCp437 = "\xC2\xB5\xC3\xB9\xC3\x91\xC2\xB5\xC2\xA3\xC2\xBC.txt";
    std::string root_;
};

TEST_F(MojiconvNamesTest, ListsEveryNameAndRenamesOnlyWithApply) {
    const std::string t = root_ + "/";
    // Children before their folder, in byte order; the link is renamed, never followed.
    const std::string lines[] = {
        "\\x1B$BF|K\\x5C\\x1B(B.txt -> " + t + "日本.txt",
        "\\x83\\x8A\\x83\\x93\\x83N -> " + t + "リンク",
        "\\x8E\\x91\\x97\\xBF/\\x95\\x5C.csv -> " + t + "\\x8E\\x91\\x97\\xBF/表.csv",
        "\\x8E\\x91\\x97\\xBF -> " + t + "資料",
        "\\x8F\\x91.txt -> " + t + "書.txt",
        kReadAsCp437 + " -> " + t + "日本.txt",
        "\\xC6\\xFC\\xCB\\xDC.txt -> " + t + "日本.txt",
    };
    std::string listing;
    for (const std::string& line : lines) listing += t + line + "\n";
    const Result dry = Mojiconv({"names", "-r", root_});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out, listing);
    EXPECT_EQ(dry.err, "");
    EXPECT_TRUE(Exists(kShiftJisFolder + "/" + kShiftJisFile));

    const Result applied = Mojiconv({"names", "-r", "--apply", root_});
    EXPECT_EQ(applied.out, listing);
    EXPECT_EQ(applied.status, 1);
    // Three names become 日本.txt: the first (JIS) takes it; 書.txt was there before.
    const std::string taken = " is taken already, so ";
    EXPECT_EQ(applied.err, "mojiconv names: " + t + "書.txt" + taken + t +
                               "\\x8F\\x91.txt was left as it is\n" + "mojiconv names: " + t +
                               "日本.txt" + taken + t + kReadAsCp437 + " was left as it is\n" +
                               "mojiconv names: " + t + "日本.txt" + taken + t +
                               "\\xC6\\xFC\\xCB\\xDC.txt was left as it is\n");
    EXPECT_TRUE(Exists("資料/表.csv"));
    EXPECT_TRUE(Exists("日本.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(root_ + "/リンク"));
    EXPECT_TRUE(Exists("\x8F\x91.txt"));
    EXPECT_TRUE(Exists("\xC6\xFC\xCB\xDC.txt"));
    EXPECT_TRUE(Exists("plain.txt"));
}

// Without -r only the names given; a name no encoding reads whole is told and left.
TEST_F(MojiconvNamesTest, OnlyTheNamesGivenAndTheUndecided) {
    Make("caf\xE9.txt");
    const Result run = Mojiconv({"names", root_ + "/" + kShiftJisFolder, root_ + "/caf\xE9.txt"});
    EXPECT_EQ(run.out, root_ + "/\\x8E\\x91\\x97\\xBF -> " + root_ + "/資料\n");
    EXPECT_EQ(run.err, "mojiconv names: " + root_ +
                           "/caf\\xE9.txt: the name is not UTF-8, and no reading of it as "
                           "Shift_JIS, EUC-JP or JIS is clearly Japanese; left as it is\n");
    EXPECT_EQ(run.status, 1);
}

// A folder that cannot be read is one line; the rest is still listed. Root reads every
// folder, so the run drops to an ordinary user where it can.
TEST_F(MojiconvNamesTest, UnreadableFolderIsOneLine) {
    std::vector<std::string> prefix;
    if (::geteuid() == 0) prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    if (!prefix.empty() && Mojiconv({"--version"}, "", Launch{prefix}).status != 0)
        GTEST_SKIP() << "cannot run as another user here";
    std::filesystem::permissions(dir_, std::filesystem::perms::all);  // reachable by that user
    const std::string closed = root_ + "/" + kShiftJisFolder;
    ::chmod(closed.c_str(), 0);
    const Result run = Mojiconv({"names", "-r", root_}, "", Launch{prefix});
    ::chmod(closed.c_str(), 0755);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "mojiconv names: " + root_ + "/\\x8E\\x91\\x97\\xBF: Permission denied\n");
    EXPECT_NE(run.out.find("-> " + root_ + "/資料\n"), std::string::npos) << run.out;
}

// Runs a program with arguments; its exit status, or -1 when it could not be started.
int RunProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An archive with Shift_JIS names and no UTF-8 flag, as Windows writes them, made by a zip
// program on a system of kind `system` (0 Windows, 3 Unix).
constexpr const char* kMakeZip = R"(
import sys, zipfile
class Entry(zipfile.ZipInfo):
    def _encodeFilenameFlags(self):
        return self.filename.encode("cp932"), self.flag_bits & ~0x800
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    for name in ["資料/表計算.csv", "会議のお知らせ.txt"]:
        entry = Entry(name)
        entry.create_system = int(sys.argv[2])
        archive.writestr(entry, "x")
)";

// What Debian's unzip 6.0 writes without -O: the names' bytes from an archive made on Unix,
// which names renames; from one made on Windows, the bytes read as CP850 into ISO-8859-1
// with the box-drawing ones lost, which names takes back where one choice of the lost bytes
// reads best (資料: 0xBF became '+') and tells and leaves where two read alike (の and げ:
// 0xCC and 0xB0 both became '\xA6').
TEST_F(MojiconvFileTest, NamesOfAnArchiveUnzipped) {
    if (RunProgram({"unzip", "-v"}) != 0 || RunProgram({"python3", "-c", ""}) != 0)
        GTEST_SKIP() << "no unzip or python3 here";
    for (const int system : {3, 0}) {
        const std::string zip = (dir_ / ("a" + std::to_string(system) + ".zip")).string();
        const std::string out = (dir_ / ("out" + std::to_string(system))).string();
        ASSERT_EQ(RunProgram({"python3", "-c", kMakeZip, zip, std::to_string(system)}), 0);
        ASSERT_EQ(RunProgram({"unzip", "-q", "-d", out, zip}), 0);
        const Result run = Mojiconv({"names", "-r", "--apply", out});
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(out))
            files += entry.is_regular_file();
        EXPECT_EQ(files, 2u) << system;
        EXPECT_TRUE(std::filesystem::exists(out + "/資料/表計算.csv")) << system << run.out;
        if (system == 3) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(std::filesystem::exists(out + "/会議のお知らせ.txt"));
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(run.err.ends_with(
                ": the name is not UTF-8, and no reading of it as Shift_JIS, EUC-JP or JIS is "
                "clearly Japanese; left as it is\n"))
                << run.err;
        }
    }
}

}  // namespace
}  // namespace mojikoro::cli
