// SPDX-License-Identifier: GPL-3.0-or-later
// The program's side of the hotkey end to end: frmOptions registers the stored hotkey
// through libmojidll.so opened with dlopen, and HotkeyCharFilter turns the library's
// message into the focus on Text1 and the typed character. Prints the same lines as
// hotkey_target ("window", "registered", "focus-in", "char N", "released"); "char N" only
// when Text1 has the focus as the character arrives.
// Usage: hotkey_qt_target KEY SECONDS

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <fstream>

#include "lookup/lookup_state.h"
#include "options/frm_options.h"
#include "options/hotkey_char_filter.h"
#include "options/hotkey_library.h"
#include "platform/qt/termination.h"
#include "platform/settings.h"

namespace {

using namespace mojikoro;

// Passes calls on to the real library and prints the result of each, so the form's own
// registration and release show up in the output in the order they happen.
class PrintingHotkeys final : public options::HotkeyLibrary {
  public:
    explicit PrintingHotkeys(platform::MessageService& m) : real_(m, {MOJIDLL_PATH}) {}
    std::optional<std::int16_t> SetHotkeys(std::int16_t key, std::uint32_t window) override {
        const std::optional<std::int16_t> r = real_.SetHotkeys(key, window);
        // Key 0 prints as a release, other keys as a registration. 99 marks a call that gave no
        // value.
        std::printf("%s %d\n", key != 0 ? "registered" : "released", r ? *r : 99);
        return r;
    }

  private:
    options::DlopenHotkeyLibrary real_;
};

class PrintingMessages final : public platform::MessageService {
  public:
    void ShowMessage(const platform::Message& text, platform::MessageIcon,
                     std::string_view) override {
        std::printf("message %s\n", platform::EnglishText(text).c_str());
    }
};

class ActivationPrinter final : public QObject {
  public:
    using QObject::QObject;

  protected:
    // False lets the event go on to the window: the filter only watches.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) std::printf("focus-in\n");
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Line buffering, set before the first output: into a pipe, stdout would otherwise be fully
    // buffered and the reader would wait for its lines.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // Set before QApplication, which loads the platform plugin as it is built.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    if (argc != 3) return 2;
    QTemporaryDir dir;
    const std::string programDir = dir.path().toStdString() + "/";
    // The temporary stream closes at the semicolon, so the file is complete before the form is
    // made.
    std::ofstream(programDir + "MOJIKORO.INI", std::ios::binary)
        << "[Preferences]\r\nSystemwide hotkey=" << argv[1] << "\r\n";

    QWidget window;
    window.setWindowTitle("hotkey-target");
    auto* other = new QLineEdit(&window);
    auto* text1 = new QPlainTextEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(other);
    layout->addWidget(text1);
    window.installEventFilter(new ActivationPrinter(&window));
    window.show();
    // The focus starts away from Text1, so a character printed as "char N" needs a move of the
    // focus first.
    other->setFocus();

    // Declared before the form, which works with them: locals are destroyed in reverse order, so
    // the form goes first.
    PrintingMessages messages;
    PrintingHotkeys hotkeys(messages);
    platform::SettingsAccess settings;
    lookup::LookupState lookup;
    options::frmOptions form({programDir, settings, lookup,
                              [&] { return static_cast<std::uint32_t>(window.winId()); }, true,
                              hotkeys, messages});
    auto filter = options::HotkeyCharFilter::Install(&window, text1, [&](int c) {
        std::printf(text1->hasFocus() ? "char %d\n" : "char-elsewhere %d\n", c);
    });
    if (!filter) return 3;

    // Runs inside the event loop started by app.exec below. The window line is printed before
    // Load, so it comes ahead of what Load prints.
    QTimer::singleShot(200, [&] {
        std::printf("window %u\n", static_cast<unsigned>(window.winId()));
        form.Load();
    });
    // The time limit and the termination request both end here, and the hotkey is released before
    // the loop stops.
    auto quit = [&] {
        form.ReleaseHotkeyAtShutdown();
        app.quit();
    };
    platform::qt::TerminationNotifier termination;
    QObject::connect(&termination, &platform::qt::TerminationNotifier::terminationRequested, quit);
    QTimer::singleShot(std::atoi(argv[2]) * 1000, quit);
    return app.exec();
}
