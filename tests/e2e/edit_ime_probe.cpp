// A text window with the input-method service of the program. It prints "window <id>" once
// shown, then follows commands on stdin: "open" (SetInputMethod 1), "close" (mode 2),
// "quit"; after each it prints "state <s>" with what the service reports (open, closed or
// none).
#include <QApplication>
#include <QPlainTextEdit>
#include <QSocketNotifier>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "platform/qt/input_method.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPlainTextEdit window;
    window.setWindowTitle(QStringLiteral("ime-probe"));
    window.resize(300, 100);
    window.show();
    window.activateWindow();
    window.setFocus();
    const auto ime = mojikoro::platform::qt::CreateInputMethodService();
    std::printf("window %llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64] = {};
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer - 1);
        const std::string command = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "quit";
        if (command.starts_with("open")) {
            mojikoro::platform::qt::SetInputMethod(*ime, 1);
        } else if (command.starts_with("close")) {
            mojikoro::platform::qt::SetInputMethod(*ime, 2);
        } else if (!command.starts_with("state")) {
            app.quit();
            return;
        }
        const auto open = ime->IsOpen();
        std::printf("state %s\n", !open ? "none" : *open ? "open" : "closed");
        std::fflush(stdout);
    });
    return app.exec();
}
