// SPDX-License-Identifier: GPL-3.0-or-later
// Soak helper: puts COUNT random texts on the X11 clipboard, one every INTERVAL ms, in every
// encoding the program reads (old JIS, JIS, EUC, Shift_JIS, ASCII; one-line texts, so Auto
// lookup runs on each), and prints the resident memory of process PID at the start, the
// middle and the end. It keeps serving the clipboard while it waits, as any owner does.
// With LARGE_BYTES every other text is a large one of that many bytes (many lines), and the
// resident memory and open descriptors are also printed for the thirty texts after the first
// hundred ("warm") and the last thirty ("last"), from which on they should stay flat: the
// smallest resident size of each stretch (the program's undo and caches fill and empty in
// turn, so a single sample falls anywhere in that swing) and the most descriptors.
//
// Usage: clip_feeder PID COUNT INTERVAL_MS SEED [LARGE_BYTES]
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "encoding/encoding.h"
#include "platform/qt/qt_text.h"

namespace {

long OpenDescriptors(long pid) {
    return static_cast<long>(
        std::distance(std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"),
                      std::filesystem::directory_iterator{}));
}

long ResidentKb(long pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// A random Shift_JIS line: ASCII words, hiragana, katakana and kanji of JIS X 0208 row 16-47.
std::string RandomShiftJis(std::mt19937& random) {
    std::string text;
    const int parts = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < parts; ++i) {
        switch (random() % 4) {
            case 0:
                text += "word" + std::to_string(random() % 1000) + " ";
                break;
            case 1:
                text += "\x82";
                text += static_cast<char>(0x9F + random() % 83);
                break;
            case 2:
                text += "\x83";
                text += static_cast<char>(0x40 + random() % 63);
                break;
            default:
                text += static_cast<char>(0x88 + random() % 8);
                text += static_cast<char>(0x9F + random() % 94);
                break;
        }
    }
    return text;
}

void Wait(QGuiApplication& app, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) app.processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: clip_feeder PID COUNT INTERVAL_MS SEED [LARGE_BYTES]\n");
        return 2;
    }
    const long pid = std::stol(argv[1]);
    const int count = std::stoi(argv[2]), interval = std::stoi(argv[3]);
    const std::size_t large = argc == 6 ? std::stoul(argv[5]) : 0;
    std::mt19937 random(static_cast<unsigned>(std::stoul(argv[4])));
    using namespace mojikoro;
    std::printf("rss_kb start %ld\n", ResidentKb(pid));
    long warmRss = LONG_MAX, lastRss = LONG_MAX, warmFds = 0, lastFds = 0;
    for (int i = 0; i < count; ++i) {
        const std::string sjis = RandomShiftJis(random) + std::to_string(i);
        std::string bytes;
        switch (i % 5) {
            case 0:
                bytes = encoding::ShiftJisToJis(sjis);
                break;
            case 1:
                bytes = encoding::ShiftJisToEuc(sjis);
                break;
            case 2:
                bytes = sjis;
                break;
            case 3: {  // old JIS: the kanji-in escape of 1978
                bytes = encoding::ShiftJisToJis(sjis);
                for (std::size_t at = 0; (at = bytes.find("\x1b$B", at)) != std::string::npos;)
                    bytes[at += 2] = '@';
                break;
            }
            default:
                bytes = "ascii text " + std::to_string(random());
                break;
        }
        if (large > 0 && i % 2 == 1) {
            const std::string line = RandomShiftJis(random) + "\r\n";
            while (bytes.size() < large) bytes += line;
        }
        // Other programs hold Unicode: the bytes go through the host code page as shown there.
        QGuiApplication::clipboard()->setText(platform::qt::FromSjis(bytes));
        Wait(app, interval);
        if (i == count / 2) std::printf("rss_kb middle %ld\n", ResidentKb(pid));
        if (large > 0 && i >= 100 && i < 130) {
            warmRss = std::min(warmRss, ResidentKb(pid));
            warmFds = std::max(warmFds, OpenDescriptors(pid));
        }
        if (large > 0 && i >= count - 30) {
            lastRss = std::min(lastRss, ResidentKb(pid));
            lastFds = std::max(lastFds, OpenDescriptors(pid));
        }
        if (ResidentKb(pid) < 0) {
            std::printf("process %ld ended after %d texts\n", pid, i + 1);
            return 1;
        }
    }
    std::printf("rss_kb end %ld\n", ResidentKb(pid));
    if (large > 0) {
        std::printf("rss_kb warm %ld\nrss_kb last %ld\n", warmRss, lastRss);
        std::printf("fds warm %ld\nfds last %ld\n", warmFds, lastFds);
    }
    std::printf("texts %d\n", count);
    return 0;
}
