// SPDX-License-Identifier: GPL-3.0-or-later
// mojikoro: the clipboard window. main() resolves the program directory, makes the shared
// state and the desktop services, and runs the main window.

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/single_instance.h"
#include "encoding/cp932.h"
#include "lookup/lookup_state.h"
#include "mainwin/jclip.h"
#include "mainwin/main_state.h"
#include "mojikoro_version.h"
#include "platform/atomic_file.h"
#include "platform/program_dir.h"
#include "platform/qt/input_method.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/session_platform.h"
#include "platform/qt/termination.h"
#include "platform/qt/translation.h"
#include "platform/settings.h"

namespace {

constexpr const char* kUsage =
    "Usage: mojikoro [--dir DIR] [--input | --nyuuryoku]\n"
    "Watches the clipboard and shows JIS, old JIS, EUC and Shift_JIS texts decoded.\n"
    "\n"
    "  --dir DIR    keep MOJIKORO.INI, MOJIKORO.STR and the word lists in DIR\n"
    "               (default: the program's own directory when it holds MOJIKORO.INI,\n"
    "               else $XDG_CONFIG_HOME/mojikoro, i.e. ~/.config/mojikoro)\n"
    "  --input      run Edit > Input (Ctrl+I): empty the window, input method off\n"
    "  --nyuuryoku  run Edit > Nyuuryoku (Ctrl+N): empty the window, input method on\n"
    "  -h, --help   show this text\n"
    "  --version    show the version\n"
    "Qt's own options (-platform, -display, -style, ...) are taken as well.\n"
    "\n"
    "When Mojikoro already runs with the same directory, a start brings its window to\n"
    "the front and runs --input or --nyuuryoku there, then ends: a desktop's own keyboard\n"
    "shortcut for `mojikoro --nyuuryoku` works like the system-wide hotkey. If the desktop\n"
    "does not let the window come to the front (GNOME does not, for a shortcut pressed in\n"
    "another program; Super+number on a pinned favourite does), the start says so and ends\n"
    "with status 1.\n";

enum class Request { Run, Help, Version, Bad };

// The options Qt's application object takes from the command line itself, with one dash or
// two; those of the first list take a value (given after "=" or as the next argument).
constexpr std::string_view kQtValueOptions[] = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "name",          "title",
    "style",           "stylesheet",         "qmljsdebugger", "dialogs",
    "fontengine"};
constexpr std::string_view kQtFlagOptions[] = {"reverse", "widgetcount", "nograb",
                                               "dograb",  "sync",        "testability"};

// 0 for no Qt option, else how many arguments it takes (1, or 2 with its value apart).
int QtOptionLength(std::string_view arg) {
    if (!arg.starts_with('-')) return 0;
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    const auto eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    for (std::string_view option : kQtValueOptions) {
        if (name == option) return eq == std::string_view::npos ? 2 : 1;
    }
    for (std::string_view option : kQtFlagOptions) {
        if (arg == option) return 1;
    }
    return 0;
}

// Read before the application object exists, so that help and mistakes need no display.
Request ParseArguments(const std::vector<std::string>& args, mojikoro::app::Command& command,
                       std::string& bad) {
    using mojikoro::app::Command;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") return Request::Help;
        if (a == "--version") return Request::Version;
        if (a == "--input" || a == "--nyuuryoku") {
            const Command given = a == "--input" ? Command::Input : Command::Nyuuryoku;
            if (command != Command::Raise && command != given) {
                bad = "--input and --nyuuryoku cannot be given together";
                return Request::Bad;
            }
            command = given;
        } else if (a == "--dir") {
            if (++i == args.size()) {
                bad = "--dir needs a directory";
                return Request::Bad;
            }
        } else if (const int qt = QtOptionLength(a); qt > 0) {
            i += static_cast<std::size_t>(qt - 1);
        } else if (a.rfind("--dir=", 0) != 0) {
            bad = "unknown option " + a;
            return Request::Bad;
        }
    }
    return Request::Run;
}

// Every size of the icon the build rendered (":/icons/16x16/mojikoro.png" ...).
QIcon WindowIcon() {
    QIcon icon;
    for (const QString& size : QDir(QStringLiteral(":/icons")).entryList(QDir::Dirs)) {
        icon.addFile(QStringLiteral(":/icons/%1/mojikoro.png").arg(size));
    }
    return icon;
}

// The window's command for a start with --input or --nyuuryoku, as its hotkey runs it.
void RunCommand(mojikoro::mainwin::JClip& window, mojikoro::app::Command command) {
    if (command == mojikoro::app::Command::Input) window.Text1Character(9);
    if (command == mojikoro::app::Command::Nyuuryoku) window.Text1Character(14);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace mojikoro;
    std::vector<std::string> rawArgs(argv, argv + argc);
    std::string bad;
    app::Command command = app::Command::Raise;
    switch (ParseArguments(rawArgs, command, bad)) {
        case Request::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case Request::Version:
            std::printf("mojikoro %.*s\n", static_cast<int>(kVersion.size()), kVersion.data());
            return 0;
        case Request::Bad:
            std::fprintf(stderr, "mojikoro: %s\nTry 'mojikoro --help'.\n", bad.c_str());
            return 2;
        case Request::Run:
            break;
    }

    platform::qt::PreferXcbOnWayland();
    if (platform::qt::LeaveOutASilentSessionBus()) {
        std::fputs(
            "mojikoro: the session bus does not answer; going on without it (Nyuuryoku"
            " and Input switch no input method through it)\n",
            stderr);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mojikoro"));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion.data(), kVersion.size()));
    QApplication::setWindowIcon(WindowIcon());
    QGuiApplication::setQuitOnLastWindowClosed(false);  // the main window decides when to end
    // Japanese menus, dialogs and standard buttons under a Japanese locale; English otherwise.
    platform::qt::InstallJapaneseTranslations();

    // The arguments less Qt's own, which it has taken out.
    std::vector<std::string> args;
    for (const QString& a : QCoreApplication::arguments()) args.push_back(a.toStdString());
    const platform::ProgramDirResult dir = platform::ResolveProgramDir(
        platform::DirArgument(args), platform::CurrentProgramDirEnvironment());
    if (dir.dir.empty()) {
        std::fprintf(stderr, "mojikoro: %s\n", dir.error.c_str());
        return 1;
    }

    // A second start with the same directory brings the running copy forward, has it run the
    // command and ends.
    app::SingleInstance instance(dir.dir);
    switch (instance.Claim(3000, command)) {
        case app::SingleInstance::Outcome::Forwarded:
            return 0;
        case app::SingleInstance::Outcome::Behind:
            std::fprintf(stderr,
                         "mojikoro: Mojikoro is running with %s and was asked to come to the "
                         "front, but the desktop kept its window behind\n",
                         dir.dir.c_str());
            return 1;
        case app::SingleInstance::Outcome::Busy:
            std::fprintf(stderr,
                         "mojikoro: Mojikoro is already running with %s but does not answer;"
                         " not starting a second copy\n",
                         dir.dir.c_str());
            return 1;
        case app::SingleInstance::Outcome::Unguarded:
            std::fprintf(stderr, "mojikoro: %s; not checking for another copy\n",
                         instance.Problem().toLocal8Bit().constData());
            break;
        case app::SingleInstance::Outcome::First:
            // The directory is this copy's alone: a temporary file in it is what a killed
            // save left behind.
            platform::RemoveLeftoverTemporaries(dir.dir);
            break;
    }

    platform::qt::X11Clipboard clipboard;
    if (const std::string problem = clipboard.Problem(); !problem.empty()) {
        std::fprintf(stderr, "mojikoro: %s; the clipboard is not watched\n", problem.c_str());
    }
    platform::qt::QtMessages messages;
    clipboard.SetNoticeHandler([&messages](const platform::Message& notice) {
        std::fprintf(stderr, "mojikoro: %s\n", platform::EnglishText(notice).c_str());
        messages.ShowMessage(notice, platform::MessageIcon::Exclamation,
                             platform::text::kProgramTitle);
    });
    platform::qt::QtBeeper beeper;
    platform::qt::QtKeyState keys;
    const std::unique_ptr<platform::InputMethodService> ime =
        platform::qt::CreateInputMethodService();
    platform::SettingsAccess settings([&messages](std::string_view text, std::string_view title) {
        messages.ShowMessage({text}, platform::MessageIcon::Stop, title);
    });
    mainwin::MainState state;
    state.ProgramDir = dir.dir;
    lookup::LookupState lookupState;

    mainwin::JClip window(state, lookupState, settings, {clipboard, messages, beeper, keys, *ime});
    messages.SetParent(&window);

    // Being ended from outside saves the preferences like closing the window does, once
    // start-up is over if it comes during start-up.
    platform::qt::TerminationNotifier termination;
    platform::qt::EndRequests endRequests;
    QObject::connect(&termination, &platform::qt::TerminationNotifier::terminationRequested,
                     &endRequests, &platform::qt::EndRequests::Request);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &endRequests,
                     [&endRequests](QSessionManager&) { endRequests.Request(); });
    QObject::connect(&endRequests, &platform::qt::EndRequests::interruptStartup, &window,
                     [&messages] { messages.Dismiss(); });
    QObject::connect(&endRequests, &platform::qt::EndRequests::endNow, &window,
                     &mainwin::JClip::Unload);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, &mainwin::JClip::Unload);

    // A file the user may not write is left alone and the user told: in a box while the
    // window runs, on stderr once the program is being ended (no box may hold that up).
    platform::SetRefusedSaveReporter([&messages, &endRequests](const platform::Message& message) {
        if (endRequests.Requested()) {
            std::fprintf(stderr, "mojikoro: %s\n", platform::EnglishText(message).c_str());
            return;
        }
        messages.ShowMessage(platform::ForDisplay(message), platform::MessageIcon::Exclamation,
                             platform::text::kProgramTitle);
    });
    struct ForgetReporter {
        ~ForgetReporter() { platform::SetRefusedSaveReporter({}); }
    } forgetReporter;  // before what it refers to goes

    window.Load();
    if (endRequests.StartupDone()) return 0;
    window.show();
    RunCommand(window, command);
    instance.SetCommandHandler(
        [&window](app::Command asked, std::function<void(bool inFront)> answer) {
            app::BringForward(window, std::move(answer));
            RunCommand(window, asked);
        });
    const int status = QApplication::exec();
    // Every way out ends the event loop (the window's Unload); the copy is saved after it.
    clipboard.HandOverToManager();
    return status;
}
