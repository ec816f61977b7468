// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/dialogs/fmr_addlist.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "lookup/dialogs/dialog_rules.h"
#include "lookup/dialogs/widget_text.h"
#include "lookup/dict_slots.h"
#include "platform/atomic_file.h"
#include "platform/message_texts.h"
#include "platform/qt/form_layout.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/translation.h"

namespace mojikoro::lookup {

using platform::qt::PlaceTwips;

namespace {

// The main Return key and the keypad's Enter have different key codes, so both are tested. The
// cast is valid only after the type test.
bool IsEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

fmrAddlist::fmrAddlist(std::string programDir, platform::MessageService& messages,
                       platform::BeepService& beeper, ListCreated created, QWidget* parent)
    : FixedDialog("fmrAddlist", "Create Word List", 5520, 2760, parent),
      programDir_(std::move(programDir)),
      messages_(messages),
      created_(std::move(created)) {
    Label1 =
        new QLabel("Name (up to 8 characters or numbers) (.LST extension will be added)", this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    PlaceTwips(Label1, 120, 120, 3975, 495);
    txtName = new QLineEdit(this);
    txtName->setObjectName("txtName");
    txtName->setValidator(new ListNameValidator([&beeper] { beeper.Beep(); }, txtName));
    txtName->installEventFilter(this);
    PlaceTwips(txtName, 120, 660, 1575, 330);
    Label2 = new QLabel("Description (up to 60 chars or 30 kana and kanji) (optional)", this);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);
    PlaceTwips(Label2, 120, 1140, 3975, 495);
    txtDesc = new QPlainTextEdit(this);
    txtDesc->setObjectName("txtDesc");
    txtDesc->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtDesc->installEventFilter(this);
    PlaceTwips(txtDesc, 120, 1680, 3975, 855);
    cmdOK = new QPushButton("&OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdOK->setEnabled(false);
    PlaceTwips(cmdOK, 4320, 660, 1095, 375);
    cmdCancel = new QPushButton("&Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    PlaceTwips(cmdCancel, 4320, 1200, 1095, 375);

    connect(txtName, &QLineEdit::textChanged, this,
            [this](const QString& text) { cmdOK->setEnabled(!text.isEmpty()); });
    connect(txtDesc, &QPlainTextEdit::textChanged, this, &fmrAddlist::DescriptionChanged);
    connect(cmdOK, &QPushButton::clicked, this, &fmrAddlist::ClickOK);
    connect(cmdCancel, &QPushButton::clicked, this, &fmrAddlist::close);
    platform::qt::TranslateForm(*this);
}

bool fmrAddlist::eventFilter(QObject* watched, QEvent* event) {
    // Enter presses OK, the default button, from both boxes; it never breaks the line.
    if ((watched == txtName || watched == txtDesc) && IsEnter(event)) {
        // With OK disabled the key is still swallowed, so it does not travel on to the box or the
        // dialog.
        if (cmdOK->isEnabled()) cmdOK->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void fmrAddlist::DescriptionChanged() {
    QString text = txtDesc->toPlainText();
    // A pasted line break would split the list's header line: it becomes a blank.
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Blanks replace line breaks one for one, so this position still fits the text. It is read now
    // because setPlainText below resets the cursor.
    int cursor = txtDesc->textCursor().position();
    FitToByteLimit(text, cursor, kListDescriptionMax);
    if (text != txtDesc->toPlainText()) {
        // Without the blocker, setPlainText would emit textChanged and enter this handler again.
        const QSignalBlocker quiet(txtDesc);
        txtDesc->setPlainText(text);
        QTextCursor restored = txtDesc->textCursor();
        restored.setPosition(std::min<int>(cursor, static_cast<int>(text.size())));
        txtDesc->setTextCursor(restored);
    }
}

void fmrAddlist::ClickOK() {
    const std::string name = TrimBlanks(platform::qt::ToSjis(txtName->text()));
    std::vector<std::string> existing;
    for (const QString& file :
         QDir(PathToWidget(programDir_)).entryList(QDir::Files | QDir::Hidden)) {
        existing.push_back(PathFromWidget(file));
    }
    if (const auto problem = NewListProblem(name, existing)) {
        messages_.ShowMessage(*problem, platform::MessageIcon::Exclamation);
        return;
    }

    const std::string fileName = name + ".LST";
    const std::string description = TrimBlanks(platform::qt::ToSjis(txtDesc->toPlainText()));
    const auto written =
        platform::WriteFileAtomically(programDir_ + fileName, NewListHeader(description) + "\r\n");
    if (!written) {
        messages_.ShowMessage(
            platform::ForDisplay(
                {platform::text::kWordListNotCreated, {fileName}, {written.error}}),
            platform::MessageIcon::Exclamation);
        return;
    }
    created_(name + "   " + description, fileName);
    close();
}

}  // namespace mojikoro::lookup
