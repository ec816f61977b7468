// SPDX-License-Identifier: GPL-3.0-or-later
// A text window with the input-method service of the program. It prints "window <id>" once
// shown, then follows commands on stdin: "open" (SetInputMethod 1), "close" (mode 2),
// "quit"; after each it prints "state <s>" with what the service reports (open, closed or
// none).
#include <QApplication>
#include <QPlainTextEdit>
#include <cstdio>
#include <string>

#include "platform/qt/input_method.h"
#include "tests/e2e/probe_commands.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPlainTextEdit window;
    window.setWindowTitle(QStringLiteral("ime-probe"));
    window.resize(300, 100);
    window.show();
    window.activateWindow();
    window.setFocus();
    const auto ime = mojikoro::platform::qt::CreateInputMethodService();
    return RunProbeCommands(app, window, [&](const std::string& command) {
        if (command.starts_with("open")) {
            mojikoro::platform::qt::SetInputMethod(*ime, mojikoro::platform::qt::ImeMode::On);
        } else if (command.starts_with("close")) {
            mojikoro::platform::qt::SetInputMethod(*ime, mojikoro::platform::qt::ImeMode::Off);
        } else if (!command.starts_with("state")) {
            return false;
        }
        const auto open = ime->IsOpen();
        std::printf("state %s\n", !open ? "none" : *open ? "open" : "closed");
        std::fflush(stdout);
        return true;
    });
}
