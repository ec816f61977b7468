// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command loop of the end-to-end probes: prints "window <id>" for the test script, then
// runs `handle` for each command the script writes on standard input (the end of input reads
// as "quit"); the probe ends when `handle` returns false.

#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <string>

inline int RunProbeCommands(QApplication& app, const QWidget& window,
                            const std::function<bool(const std::string&)>& handle) {
    std::printf("window %llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64] = {};
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer - 1);
        const std::string command =
            n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "quit";
        if (!handle(command)) app.quit();
    });
    return app.exec();
}
