// SPDX-License-Identifier: GPL-3.0-or-later
// A small top-level window for the stacking test. It prints "window <id>" once shown, then
// follows commands on stdin: "above", "normal" (SetStaysAbove), "quit". With --above-first it
// is set above before it is shown, with --above-at-show right after show(), before the window
// manager has taken it on.
#include <QApplication>
#include <QTextStream>
#include <QWidget>
#include <cstdio>
#include <string>

#include "platform/qt/window_stacking.h"
#include "tests/e2e/probe_commands.h"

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
    return RunProbeCommands(app, window, [&](const std::string& command) {
        if (command.starts_with("above")) {
            mojikoro::platform::qt::SetStaysAbove(window, true);
        } else if (command.starts_with("normal")) {
            mojikoro::platform::qt::SetStaysAbove(window, false);
        } else {
            return false;
        }
        std::printf("done\n");
        std::fflush(stdout);
        return true;
    });
}
