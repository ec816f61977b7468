// A small top-level window for the stacking test. It prints "window <id>" once shown, then
// follows commands on stdin: "above", "normal" (SetStaysAbove), "quit". With --above-first it
// is set above before it is shown, with --above-at-show right after show(), before the window
// manager has taken it on.
#include <QApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QWidget>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "platform/qt/window_stacking.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("stacking-probe"));
    window.resize(200, 100);
    const bool aboveFirst = app.arguments().contains(QStringLiteral("--above-first"));
    if (aboveFirst) {
        mojikoro::platform::qt::SetStaysAbove(window, true);
    }
    window.show();
    if (app.arguments().contains(QStringLiteral("--above-at-show"))) {
        mojikoro::platform::qt::SetStaysAbove(window, true);
    }
    std::printf("window %llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64] = {};
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer - 1);
        const std::string command = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "quit";
        if (command.starts_with("above")) {
            mojikoro::platform::qt::SetStaysAbove(window, true);
        } else if (command.starts_with("normal")) {
            mojikoro::platform::qt::SetStaysAbove(window, false);
        } else {
            app.quit();
            return;
        }
        std::printf("done\n");
        std::fflush(stdout);
    });
    return app.exec();
}
