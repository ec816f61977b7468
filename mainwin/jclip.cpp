// SPDX-License-Identifier: GPL-3.0-or-later
// The form JClip: its controls, the menu tree as designed, and the window events.

#include "mainwin/jclip.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>

#include "help/help_state.h"
#include "lookup/dialogs/dialog_context.h"
#include "mainwin/captions.h"
#include "mainwin/soft_breaks.h"
#include "options/frm_options.h"
#include "options/hotkey_char_filter.h"
#include "options/hotkey_library.h"
#include "platform/qt/fonts.h"
#include "platform/qt/form_layout.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/translation.h"
#include "platform/qt/twips.h"

namespace mojikoro::mainwin {
namespace {

constexpr int kTimerInterval = 100;  // ms
constexpr double kDesignFontPoints = 9.75;
// The design rectangle in twips; start-up replaces it with the stored size and corner.
constexpr TwipPoint kDesignPosition{1680, 5955};
constexpr TwipSize kDesignSize{6120, 1230};

TwipSize SizeInTwips(QSize pixels, platform::qt::ScreenDpi dpi) {
    return {platform::qt::PixelsToTwips(pixels.width(), dpi.x),
            platform::qt::PixelsToTwips(pixels.height(), dpi.y)};
}

QString ArrayName(const char* name, int n) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(n);
}

// Item n of a menu's control array runs command(n).
template <typename Array, typename Command>
void ConnectItems(QObject* context, const Array& items, Command command) {
    for (int n = 1; n <= Array::kCount; ++n) {
        QObject::connect(items[n], &QAction::triggered, context, [command, n] { command(n); });
    }
}

}  // namespace

JClip::JClip(MainState& state, lookup::LookupState& lookup, platform::SettingsAccess& settings,
             Services services, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
      state_(state),
      lookup_(lookup),
      settings_(settings),
      services_(services),
      watch_(services.clipboard, state) {
    setObjectName(QStringLiteral("JClip"));
    ShowDesignCaption();
    setFont(platform::qt::DesignFont(QStringLiteral("System"), kDesignFontPoints, true));

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    SetText1SystemFont();
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->installEventFilter(this);
    Text1->viewport()->installEventFilter(this);
    setCentralWidget(Text1);

    // Enabled at the end of start-up: no tick runs before.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTimerInterval);

    createActions();
    createMenus();
    lookupCommand_ = [this] { LookupWithEngine(); };
    connectCommands();

    platform::qt::TranslateForm(*this);

    outerTwips_ = kDesignSize;
    ApplyOuterSize();
    MoveToTwips(kDesignPosition);
}

QAction* JClip::newAction(const char* name, const char* caption, QObject* parent) {
    auto* action = new QAction(QString::fromLatin1(caption), parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QAction* JClip::newSeparator(const char* name, QMenu* menu) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

void JClip::createActions() {
    JISsend = newAction("JISsend", "Copy as &JIS", this);
    JISsend->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    EUCsend = newAction("EUCsend", "Copy as &EUC", this);
    EUCsend->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    Mailsend = newAction("Mailsend", "Copy as mail &header", this);
    Copytext = newAction("Copytext", "&Copy window", this);
    Copytext->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    for (int n = 1; n <= Rt.kCount; ++n) {
        Rt[n] = new QAction(QString::number(n), this);
        Rt[n]->setObjectName(ArrayName("Rt", n));
    }
    Clrtext = newAction("Clrtext", "&Input", this);
    Clrtext->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    ClrtextJ = newAction("ClrtextJ", "Nyuuryoku", this);
    ClrtextJ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));

    Editstorstr = newAction("Editstorstr", "&Edit...", this);
    Addstorstr = newAction("Addstorstr", "&Add", this);
    for (int n = 1; n <= Storedstr.kCount; ++n) {
        Storedstr[n] = new QAction(QStringLiteral("&%1").arg(n), this);
        Storedstr[n]->setObjectName(ArrayName("Storedstr", n));
        Storedstr[n]->setVisible(false);
    }

    ESCadd = newAction("ESCadd", "&Add ESCs", this);
    Mailheaders = newAction("Mailheaders", "Decode &mail headers", this);
    Repairmojibake = newAction("Repairmojibake", "&Repair mojibake", this);
    Ontop = newAction("Ontop", "Always on &top", this);
    Autolookup = newAction("Autolookup", "Auto &lookup", this);
    Ignorelarge = newAction("Ignorelarge", "&Ignore large strings", this);
    Watchselection = newAction("Watchselection", "&Watch the selection too", this);
    JHelp = newAction("JHelp", "&Japanese help", this);
    for (QAction* option : {ESCadd, Mailheaders, Repairmojibake, Ontop, Autolookup, Ignorelarge,
                            Watchselection, JHelp})
        option->setCheckable(true);
    Mailheaders->setChecked(true);
    Ignorelarge->setChecked(true);
    Repairmojibake->setChecked(true);
    static constexpr const char* kCornerCaptions[] = {"&Bottom right", "Top &right", "Bottom &left",
                                                      "&Top left"};
    for (int n = 1; n <= Windpost.kCount; ++n) {
        Windpost[n] = new QAction(QString::fromLatin1(kCornerCaptions[n - 1]), this);
        Windpost[n]->setObjectName(ArrayName("Windpost", n));
        Windpost[n]->setCheckable(true);
    }
    mnuOther = newAction("mnuOther", "&Other...", this);
    Startlogin = newAction("Startlogin", "&Start at login", this);
    Startlogin->setCheckable(true);

    Copy2list = newAction("Copy2list", "&Add to word list", this);
    Copy2list->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    Manage = newAction("Manage", "&Manage dictionaries...", this);
    Lookup = newAction("Lookup", "&Lookup phrase", this);
    Lookup->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    Wordlist = newAction("Wordlist", "&Word list", this);
    Wordlist->setCheckable(true);
    Wordlist->setChecked(true);
    for (int n = 1; n <= Extdict.kCount; ++n) {
        Extdict[n] = new QAction(QStringLiteral("&%1").arg(n), this);
        Extdict[n]->setObjectName(ArrayName("Extdict", n));
        Extdict[n]->setCheckable(true);
        Extdict[n]->setVisible(false);
    }

    Growshrink = newAction("Growshrink", "&Grow", this);
    Growshrink->setVisible(false);

    Basicinfo = newAction("Basicinfo", "&Basic info", this);
    // The desktop's help key; no Ctrl+letter, since any letter may be the system-wide hotkey.
    Basicinfo->setShortcut(QKeySequence(Qt::Key_F1));
    Convjpn = newAction("Convjpn", "&Converting Japanese", this);
    Stringhnd = newAction("Stringhnd", "&String handling", this);
    Optionhlp = newAction("Optionhlp", "&Options menu", this);
    Dicthelp = newAction("Dicthelp", "&Lookup menu", this);
    About = newAction("About", "&About", this);
    Quit = newAction("Quit", "&Quit", this);
}

void JClip::createMenus() {
    const auto topMenu = [this](const char* name, const char* caption) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(caption));
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    menuBar()->setNativeMenuBar(false);
    // Menus keep the desktop's own font; the window's bold design font is for the form.
    menuBar()->setFont(QFont());

    Send = topMenu("Send", "&Edit");
    Send->addAction(JISsend);
    Send->addAction(EUCsend);
    Send->addAction(Mailsend);
    Send->addAction(Copytext);
    Restext = newSeparator("Restext", Send);
    for (QAction* item : Rt) Send->addAction(item);
    Divline = newSeparator("Divline", Send);
    Send->addAction(Clrtext);
    Send->addAction(ClrtextJ);

    Storstrings = topMenu("Storstrings", "&Stored");
    Storstrings->addAction(Editstorstr);
    Storstrings->addAction(Addstorstr);
    Dummy3 = newSeparator("Dummy3", Storstrings);
    Dummy3->setVisible(false);
    for (QAction* item : Storedstr) Storstrings->addAction(item);

    Options = topMenu("Options", "&Options");
    Options->addAction(ESCadd);
    Options->addAction(Mailheaders);
    Options->addAction(Repairmojibake);
    Options->addAction(Ontop);
    Options->addAction(Autolookup);
    Options->addAction(Ignorelarge);
    Options->addAction(Watchselection);
    Options->addAction(JHelp);
    Windpos = Options->addMenu(QStringLiteral("&Position"));
    Windpos->setObjectName(QStringLiteral("Windpos"));
    Windpos->menuAction()->setObjectName(QStringLiteral("Windpos"));
    for (QAction* item : Windpost) Windpos->addAction(item);
    Options->addAction(mnuOther);
    Options->addAction(Startlogin);

    Dictionary = topMenu("Dictionary", "&Lookup");
    Dictionary->addAction(Copy2list);
    Dictionary->addAction(Manage);
    Dictionary->addAction(Lookup);
    Dummy5 = newSeparator("Dummy5", Dictionary);
    Dictionary->addAction(Wordlist);
    for (QAction* item : Extdict) Dictionary->addAction(item);

    menuBar()->addAction(Growshrink);

    Info = topMenu("Info", "&Help");
    Info->addAction(Basicinfo);
    Info->addAction(Convjpn);
    Info->addAction(Stringhnd);
    Info->addAction(Optionhlp);
    Info->addAction(Dicthelp);
    Info->addAction(About);
    Dummy4 = newSeparator("Dummy4", Info);
    Info->addAction(Quit);

    for (QMenu* menu : {Send, Storstrings, Options, Windpos, Dictionary, Info}) {
        menu->setFont(menuBar()->font());
    }
}

// Every menu command is connected here, in menu order; the handlers live in the part file
// of their menu (jclip_edit.cpp, jclip_stored.cpp, ...).
void JClip::connectCommands() {
    connect(Timer1, &QTimer::timeout, this, &JClip::Timer1Tick);
    services_.clipboard.SetChangeHandler([this] { WakeWatch(); });

    connect(JISsend, &QAction::triggered, this, &JClip::CopyAsJis);
    connect(EUCsend, &QAction::triggered, this, &JClip::CopyAsEuc);
    connect(Mailsend, &QAction::triggered, this, &JClip::CopyAsMailHeader);
    connect(Copytext, &QAction::triggered, this, &JClip::CopyWindow);
    ConnectItems(this, Rt, [this](int n) { RestoreHistoryEntry(n); });
    connect(Clrtext, &QAction::triggered, this, &JClip::InputCommand);
    connect(ClrtextJ, &QAction::triggered, this, &JClip::NyuuryokuCommand);

    connect(Editstorstr, &QAction::triggered, this, &JClip::EditStoredStringsCommand);
    connect(Addstorstr, &QAction::triggered, this, &JClip::AddStoredStringCommand);
    ConnectItems(this, Storedstr, [this](int n) { RestoreStoredStringCommand(n); });

    // Autolookup and Ignorelarge are their own check marks: the toggle is the whole command,
    // but for the clipboard's being told early which texts will be ignored.
    const auto limitClipboardText = [this](bool ignoreLarge) {
        services_.clipboard.LimitTextSize(ignoreLarge ? kLargeTextLimit : 0);
    };
    connect(Ignorelarge, &QAction::toggled, this, limitClipboardText);
    limitClipboardText(Ignorelarge->isChecked());
    // So is Watchselection, which the clipboard is told of (also when start-up sets it).
    const auto watchSelection = [this](bool on) { services_.clipboard.WatchSelection(on); };
    connect(Watchselection, &QAction::toggled, this, watchSelection);
    watchSelection(Watchselection->isChecked());
    // ESCadd, Mailheaders and Repairmojibake have flipped their marks, which the next tick
    // reads, when the clipboard text is taken again.
    connect(ESCadd, &QAction::triggered, this, &JClip::RetakeClipboardText);
    connect(Mailheaders, &QAction::triggered, this, &JClip::RetakeClipboardText);
    connect(Repairmojibake, &QAction::triggered, this, &JClip::RetakeClipboardText);
    connect(Ontop, &QAction::triggered, this, &JClip::ToggleOntop);
    connect(JHelp, &QAction::triggered, this, [this](bool japanese) {
        japaneseHelpChosen_ = true;
        ToggleJapaneseHelp(japanese);
        SaveCheckMarks();
    });
    ConnectItems(this, Windpost, [this](int n) {
        CornerCommand(n);
        SaveCheckMarks();
    });
    connect(mnuOther, &QAction::triggered, this, &JClip::OtherOptionsCommand);
    connect(Startlogin, &QAction::triggered, this, &JClip::ToggleStartAtLogin);

    // Wordlist and Extdict(n) are their own check marks too. Every saved mark is saved when
    // the user changes it.
    for (QAction* mark :
         {ESCadd, Mailheaders, Repairmojibake, Ontop, Autolookup, Watchselection, Wordlist})
        connect(mark, &QAction::triggered, this, &JClip::SaveCheckMarks);
    ConnectItems(this, Extdict, [this](int) { SaveCheckMarks(); });
    connect(Copy2list, &QAction::triggered, this, &JClip::AddToWordListCommand);
    connect(Manage, &QAction::triggered, this, &JClip::ManageDictionariesCommand);
    connect(Lookup, &QAction::triggered, this, &JClip::LookupPhraseCommand);

    connect(Growshrink, &QAction::triggered, this, &JClip::GrowShrinkCommand);

    const std::array<QAction*, 6> helpItems = {Basicinfo, Convjpn,  Stringhnd,
                                               Optionhlp, Dicthelp, About};
    for (int topic = 1; topic <= 6; ++topic) {
        connect(helpItems[static_cast<std::size_t>(topic - 1)], &QAction::triggered, this,
                [this, topic] { ShowHelpTopic(topic); });
    }
    connect(Quit, &QAction::triggered, this, &JClip::QuitCommand);
}

void JClip::PlaceHelpMenuRight() {
    // A second bar in the top-right corner of the menu bar keeps Help at the right end on
    // every style (the backspace prefix of the original has no meaning to Qt).
    if (RightMenuBar != nullptr) return;
    RightMenuBar = new QMenuBar(menuBar());
    RightMenuBar->setObjectName(QStringLiteral("RightMenuBar"));
    RightMenuBar->setNativeMenuBar(false);
    RightMenuBar->setFont(menuBar()->font());
    menuBar()->removeAction(Info->menuAction());
    RightMenuBar->addMenu(Info);
    menuBar()->setCornerWidget(RightMenuBar, Qt::TopRightCorner);
}

bool JClip::eventFilter(QObject* watched, QEvent* event) {
    // The menu shortcuts (Ctrl+A, Ctrl+W, ...) run the menu commands, not the text box's own
    // key bindings: refuse the box's claim on them so the shortcut map gets the key.
    if (watched == Text1 && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        const QList<QAction*> actions = findChildren<QAction*>();
        for (const QAction* action : actions) {
            if (!action->shortcut().isEmpty() && action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
    }
    // Redo answers both desktop conventions, whatever key scheme the platform theme has.
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const QKeyCombination pressed = static_cast<QKeyEvent*>(event)->keyCombination();
        if (pressed == (Qt::CTRL | Qt::Key_Z)) {
            Text1->undo();
            return true;
        }
        if (pressed == (Qt::CTRL | Qt::SHIFT | Qt::Key_Z) || pressed == (Qt::CTRL | Qt::Key_Y)) {
            Text1->redo();
            return true;
        }
    }
    if (watched == Text1->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Text1Click();
    }
    if (watched == Text1->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Text1DblClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void JClip::ShowCaption(std::string_view caption) {
    setWindowTitle(QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())));
}

void JClip::SetText1SystemFont() {
    Text1->setFont(platform::qt::DesignFont(QStringLiteral("System"), kDesignFontPoints, false));
}

void JClip::ShowDesignCaption() {
    setWindowTitle(
        QString::fromLatin1(kDesignCaption.data(), static_cast<qsizetype>(kDesignCaption.size())));
}

void JClip::ShowText(std::string_view text) { ReplaceTextBoxText(*Text1, text); }

std::string JClip::Text1Text() const { return TextBoxText(*Text1, SoftBreaks::Unmarked); }

// ---- window size and place, in twips -------------------------------------------------

QRect JClip::PlacementArea() const {
    const QScreen* s = screen();
    return s != nullptr ? s->availableGeometry() : QRect(0, 0, 640, 480);
}

TwipSize JClip::ScreenTwips() const {
    return SizeInTwips(PlacementArea().size(), platform::qt::DpiOf(this));
}

void JClip::MoveToTwips(TwipPoint topLeft) {
    move(PlacementArea().topLeft() + platform::qt::TwipsPoint(this, topLeft.left, topLeft.top));
}

TwipSize JClip::ShownOuterTwips() const {
    return SizeInTwips(frameGeometry().size(), platform::qt::DpiOf(this));
}

void JClip::SetOuterWidthTwips(int width) {
    outerTwips_.width = width;
    ApplyOuterSize();
}

void JClip::SetOuterHeightTwips(int height) {
    outerTwips_.height = height;
    ApplyOuterSize();
}

QSize JClip::FrameExtra() const { return frameGeometry().size() - geometry().size(); }

void JClip::ApplyOuterSize() {
    const QSize frameExtra = FrameExtra();
    appliedFrameExtra_ = frameExtra;
    const QSize wanted =
        platform::qt::TwipsSize(this, outerTwips_.width, outerTwips_.height) - frameExtra;
    // The layout's minimum applies now rather than at the first show. A size below it comes
    // out larger, but the twips stay as asked: only the user's resizing changes what is saved.
    if (layout() != nullptr) layout()->activate();
    // While Grow is shown the window is as wide as the whole menu bar, so Grow is never hidden
    // behind the bar's overflow button exactly when it is needed.
    const int menuBarWidth = Growshrink->isVisible() ? menuBar()->sizeHint().width() : 0;
    const QSize applied = wanted.expandedTo(minimumSize())
                              .expandedTo(QSize(menuBarWidth, 1))
                              .boundedTo(maximumSize());
    // A shown window may report its new size later, after further requests: every size asked
    // for is expected until its resize event has come.
    if (applied != size()) {
        expectedClientSizes_.push_back(applied);
        if (expectedClientSizes_.size() > 16)
            expectedClientSizes_.erase(expectedClientSizes_.begin());
    }
    resize(applied);
}

void JClip::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Text1 is the central widget and so already fills the inner area. A size that the
    // program did not ask for is the user's (or the minimum grown by the layout): keep it, in
    // twips, from now on.
    const QSize size = event->size();
    const auto expected = std::find(expectedClientSizes_.begin(), expectedClientSizes_.end(), size);
    if (expected != expectedClientSizes_.end()) {
        expectedClientSizes_.erase(expectedClientSizes_.begin(), expected + 1);
    } else if (!isMinimized() && size != event->oldSize()) {
        outerTwips_ = SizeInTwips(size + FrameExtra(), platform::qt::DpiOf(this));
        // Measured with the frame it has now: nothing to apply again for it.
        appliedFrameExtra_ = FrameExtra();
    }
    FollowFrameChange();
    ReassertTopmost();
}

void JClip::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The text already on the clipboard is shown as soon as the window is, not a tick later.
    if (!shown_ && watchEnabled_) QTimer::singleShot(0, this, &JClip::CheckClipboard);
    shown_ = true;
    // Some platforms frame the window at its first show without a move or resize event.
    QTimer::singleShot(0, this, &JClip::FollowFrameChange);
}

void JClip::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FollowFrameChange();
}

void JClip::FollowFrameChange() {
    // A maximized window's frame is the window manager's business (it may drop the borders).
    if (!isVisible() || isMinimized() || isMaximized() || isFullScreen() ||
        FrameExtra() == appliedFrameExtra_) {
        return;
    }
    // outerTwips_ stays as it is: the same twips, now with the real frame.
    ApplyOuterSize();
    const std::unique_ptr<GrowTarget> frame = Frame();
    PlaceWindow(frame->CheckedCorner(), *frame);
}

void JClip::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

}  // namespace mojikoro::mainwin
