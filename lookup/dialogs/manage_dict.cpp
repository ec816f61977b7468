// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/dialogs/manage_dict.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <cstdlib>

#include "lookup/dialogs/dialog_rules.h"
#include "lookup/dialogs/dictpath.h"
#include "lookup/dialogs/fmr_addlist.h"
#include "lookup/dict_file.h"
#include "lookup/dict_slots.h"
#include "platform/atomic_file.h"
#include "platform/message_texts.h"
#include "platform/qt/form_layout.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/translation.h"

namespace mojikoro::lookup {

namespace {

using platform::qt::FromSjis;
using platform::qt::PlaceTwips;
using platform::qt::ToSjis;

// QComboBox::insertItem stores its user data under this role, so ComboFileName must read the same
// one.
constexpr int kFileRole = Qt::UserRole;
constexpr std::size_t kDescriptionMax = 30;
constexpr std::size_t kShownPathMax = 25;
// Enough of a file to hold any header line the combo shows (the description is cut to 30).
constexpr std::int64_t kFirstLineRead = 4096;

QRadioButton* OptionButton(QWidget* parent, const char* array, int index, const char* caption) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QStringLiteral("%1_%2").arg(array).arg(index));
    return button;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // The dialog has no default button: Enter in a text box presses nothing.
    button->setAutoDefault(false);
    return button;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

// Gives nothing when the file cannot be opened, which makes FillWordListCombo skip it. A line
// longer than the read limit is seen only in part.
std::optional<std::string> ReadFirstLine(const QString& path) {
    const auto file = DictFile::Open(PathFromWidget(path));
    if (!file) return std::nullopt;
    return FirstLine(file->ReadAt(0, kFirstLineRead));
}

// The length test refuses a file called just ".LST"; "a.lst" passes, since case is ignored.
bool HasListExtension(const QString& fileName) {
    return fileName.size() > 4 && fileName.endsWith(QLatin1String(".LST"), Qt::CaseInsensitive);
}

}  // namespace

ManageDict::ManageDict(DialogContext context, QWidget* parent)
    : FixedDialog("ManageDict", "Dictionaries", 7920, 4305, parent), context_(std::move(context)) {
    CreateControls();
    platform::qt::TranslateForm(*this);
    // Load.
    SuppressListSave = false;
    CopySlotsToWork();
    ShowSelectedSlot();
    WorkListName = context_.state.WordListName;
    FillWordListCombo();
}

void ManageDict::CreateControls() {
    frmDicts = new QGroupBox("Dictionary #", this);
    frmDicts->setObjectName("frmDicts");
    PlaceTwips(frmDicts, 120, 120, 2655, 1455);
    for (int i = 0; i < kDictionarySlotCount; ++i) {
        const QString caption = QStringLiteral("#%1").arg(i + 1);
        QRadioButton* button = OptionButton(frmDicts, "optDict", i, caption.toLatin1().constData());
        optDict[static_cast<std::size_t>(i)] = button;
        PlaceTwips(button, 120 + 840 * (i / 3), 360 + 360 * (i % 3), 735, 255);
        connect(button, &QRadioButton::clicked, this, [this, i] { ClickDict(i); });
    }
    optDict[0]->setChecked(true);

    Label1 = Label(this, "Label1", "Path");
    PlaceTwips(Label1, 2880, 120, 615, 375);
    lblPath = Label(this, "lblPath", QString());
    PlaceTwips(lblPath, 3600, 120, 3375, 375);
    cmdSet = Button(this, "cmdSet", "&Set...");
    PlaceTwips(cmdSet, 7080, 120, 735, 375);
    Label2 = Label(this, "Label2", "Desc");
    PlaceTwips(Label2, 2880, 600, 615, 375);
    txtDesc = new QLineEdit(this);
    txtDesc->setObjectName("txtDesc");
    txtDesc->setValidator(new ByteLimitValidator(kDescriptionMax, txtDesc));
    txtDesc->installEventFilter(this);
    PlaceTwips(txtDesc, 3600, 600, 4215, 330);

    fmrEnc = new QGroupBox("Encoding", this);
    fmrEnc->setObjectName("fmrEnc");
    PlaceTwips(fmrEnc, 3000, 960, 4815, 615);
    constexpr const char* kEncCaptions[] = {"shift-JIS", "JIS", "EUC", "ASCII"};
    constexpr int kEncLefts[] = {120, 1560, 2640, 3720};
    for (int i = 0; i < 4; ++i) {
        QRadioButton* button = OptionButton(fmrEnc, "optEnc", i, kEncCaptions[i]);
        optEnc[static_cast<std::size_t>(i)] = button;
        PlaceTwips(button, kEncLefts[i], 240, 1095, 255);
        connect(button, &QRadioButton::clicked, this, [this, i] { ClickEnc(i); });
    }
    optEnc[0]->setChecked(true);

    Line1 = new QFrame(this);
    Line1->setObjectName("Line1");
    Line1->setFrameShape(QFrame::HLine);
    PlaceTwips(Line1, 0, 1680, 7920, 15);
    Line2 = new QFrame(this);
    Line2->setObjectName("Line2");
    Line2->setFrameShape(QFrame::VLine);
    PlaceTwips(Line2, 6600, 1680, 15, 4305 - 1680);

    lblWordlist = Label(this, "lblWordlist", "Word List Name");
    PlaceTwips(lblWordlist, 120, 1800, 2895, 255);
    cmdEdit = Button(this, "cmdEdit", "Edit...");
    PlaceTwips(cmdEdit, 4440, 1755, 975, 375);
    cmdNew = Button(this, "cmdNew", "&New...");
    PlaceTwips(cmdNew, 5520, 1755, 975, 375);
    txtWordlist = new QPlainTextEdit(this);
    txtWordlist->setObjectName("txtWordlist");
    txtWordlist->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtWordlist->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PlaceTwips(txtWordlist, 120, 2160, 6375, 1695);
    cmbWLlist = new QComboBox(this);
    cmbWLlist->setObjectName("cmbWLlist");
    PlaceTwips(cmbWLlist, 120, 3960, 6375, 300);
    cmdDone = Button(this, "cmdDone", "&Done");
    PlaceTwips(cmdDone, 6720, 1800, 1095, 1335);
    cmdCancel = Button(this, "cmdCancel", "&Cancel");
    PlaceTwips(cmdCancel, 6720, 3360, 1095, 855);

    connect(cmdSet, &QPushButton::clicked, this, &ManageDict::ClickSet);
    connect(cmdDone, &QPushButton::clicked, this, &ManageDict::ClickDone);
    connect(cmdCancel, &QPushButton::clicked, this, &ManageDict::ClickCancel);
    connect(cmdEdit, &QPushButton::clicked, this, &ManageDict::ClickEdit);
    connect(cmdNew, &QPushButton::clicked, this, &ManageDict::ClickNew);
    connect(cmbWLlist, &QComboBox::activated, this, [this](int index) {
        // Choosing the list already shown changes nothing (and so saves nothing).
        if (ComboFileName(index) != WorkListName) ClickWordList(index);
    });
}

// Copies the three editable fields and leaves the fourth empty. Slots are numbered from 1 here,
// and Work(n) maps n to array index n - 1.
void ManageDict::CopySlotsToWork() {
    for (int n = 1; n <= kDictionarySlotCount; ++n) {
        const DictSlot& slot = context_.state.Slot(n);
        Work(n) = DictSlot{slot.Path, slot.Description, slot.Encoding, {}};
    }
}

void ManageDict::FindSelectedSlot() {
    for (int n = 1; n <= kDictionarySlotCount; ++n) {
        if (optDict[static_cast<std::size_t>(n - 1)]->isChecked()) {
            SelectedSlot = n;
            return;
        }
    }
}

void ManageDict::ShowSelectedSlot() {
    FindSelectedSlot();
    const DictSlot& slot = Work(SelectedSlot);
    lblPathTag_ = slot.Path;
    lblPath->setText(PathToWidget(ShortenPath(slot.Path, kShownPathMax)));
    txtDesc->setText(FromSjis(TrimBlanks(slot.Description)));
    // Showing the slot's encoding does not store it: a slot left alone is committed as it was.
    optEnc[static_cast<std::size_t>(ButtonForEncoding(slot.Encoding))]->setChecked(true);
}

// Also runs whenever the window becomes active, so the tag must always belong to the selected
// slot; a stale one would overwrite that slot's path.
void ManageDict::Activate() { Work(SelectedSlot).Path = TrimBlanks(lblPathTag_); }

void ManageDict::ClickDict(int) { ShowSelectedSlot(); }

void ManageDict::ClickEnc(int index) {
    optEnc[static_cast<std::size_t>(index)]->setChecked(true);
    Work(SelectedSlot).Encoding = std::string(EncodingForButton(index));
}

// Writes into the slot selected now, so it has to run before SelectedSlot moves on. Blanks are
// kept here and trimmed when the slot is shown.
void ManageDict::DescriptionLostFocus() {
    Work(SelectedSlot).Description = ToSjis(txtDesc->text());
}

void ManageDict::ReceivePath(const std::string& path, int encodingButton) {
    lblPathTag_ = TrimBlanks(path);
    lastPicked_ = lblPathTag_;
    lblPath->setText(PathToWidget(ShortenPath(lblPathTag_, kShownPathMax)));
    // Stored at once as well as on the next Activate, which a window manager may not send.
    Activate();
    ClickEnc(encodingButton);
}

void ManageDict::ClickSet() {
    if (Picker == nullptr) {
        const std::string startFile = PickerStartFile(WorkSlots, SelectedSlot, lastPicked_);
        const QString start = QFileInfo(PathToWidget(startFile)).absolutePath();
        auto fraction = context_.randomFraction ? context_.randomFraction : [] {
            return QRandomGenerator::global()->generateDouble();
        };
        Picker = new Dictpath(
            context_.messages,
            [this](const std::string& path, int button) { ReceivePath(path, button); },
            std::move(fraction), startFile.empty() ? QString() : start, this);
    }
    platform::qt::ShowModeless(*Picker);
}

void ManageDict::Commit() {
    DescriptionLostFocus();
    context_.state.WordListName = WorkListName;
    const std::vector<int> added = NewlyRegisteredSlots(context_.state.DictSlots, WorkSlots);
    CommitSlots(context_.state, WorkSlots, context_.settings, context_.programDir);
    SaveWordListText(context_.state.WordListName);
    if (context_.updateLookupMenu) context_.updateLookupMenu();
    if (context_.checkDictionary) {
        for (int slot : added) context_.checkDictionary(slot);
    }
}

void ManageDict::ClickDone() {
    Commit();
    close();
}

void ManageDict::ClickCancel() { close(); }

void ManageDict::ClickEdit() {
    Commit();
    const char* variable =
        context_.editorVariable ? context_.editorVariable() : std::getenv("MOJIKORO_EDITOR");
    const ProgramCommand command = EditorCommand(variable, context_.programDir + WorkListName);
    if (!context_.launcher.StartDetached(command.program, command.args)) {
        context_.messages.ShowMessage({platform::text::kEditorNotFound},
                                      platform::MessageIcon::Stop);
        return;
    }
    close();
}

// Same lifetime rule as the picker: at most one creator is open, and it is rebuilt after it has
// closed.
void ManageDict::ClickNew() {
    if (Creator == nullptr) {
        Creator = new fmrAddlist(
            context_.programDir, context_.messages, context_.beeper,
            [this](const std::string& entry, const std::string& fileName) {
                AddWordListEntry(entry, fileName);
            },
            this);
    }
    platform::qt::ShowModeless(*Creator);
}

// The name is kept as bytes, so it compares exactly with WorkListName. An index of -1 has no data
// and gives an empty string.
std::string ManageDict::ComboFileName(int index) const {
    return cmbWLlist->itemData(index, kFileRole).toByteArray().toStdString();
}

// Inserts in order and restores the choice by file name, since the insertion can shift rows. An
// entry equal to an existing one goes after it.
void ManageDict::AddWordListEntry(const std::string& entry, const std::string& fileName) {
    const QSignalBlocker quiet(cmbWLlist);
    const int current = cmbWLlist->currentIndex();
    const std::string currentFile = current >= 0 ? ComboFileName(current) : std::string();
    // Sorted by the entry's bytes.
    int at = 0;
    while (at < cmbWLlist->count() && ToSjis(cmbWLlist->itemText(at)) <= entry) ++at;
    cmbWLlist->insertItem(at, FromSjis(entry), QByteArray::fromStdString(fileName));
    // Adding an entry never changes which one is chosen.
    int keep = -1;
    // With A and C listed and C chosen at row 1, adding B at row 1 moves C to row 2, and the
    // search finds it there. With nothing chosen, keep stays -1; this matters for an empty combo,
    // where Qt selects the first item inserted.
    for (int i = 0; current >= 0 && i < cmbWLlist->count(); ++i) {
        if (ComboFileName(i) == currentFile) keep = i;
    }
    cmbWLlist->setCurrentIndex(keep);
}

void ManageDict::FillWordListCombo() {
    const QDir dir(PathToWidget(context_.programDir));
    // Sorting the directory would be wasted, as AddWordListEntry finds each entry's place. Files
    // that cannot be opened or yield no entry are left out of the combo.
    for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
        if (!HasListExtension(file)) continue;
        const auto firstLine = ReadFirstLine(dir.filePath(file));
        if (!firstLine) continue;
        const std::string fileName = PathFromWidget(file);
        if (const auto entry = WordListComboEntry(fileName, *firstLine))
            AddWordListEntry(*entry, fileName);
    }

    int found = -1;
    for (int i = 0; i < cmbWLlist->count() && found < 0; ++i) {
        if (ComboFileName(i) == context_.state.WordListName) found = i;
    }
    if (found < 0) {
        // The list is shown although the combo has no entry for it.
        LoadWordListText();
        return;
    }
    // ClickWordList begins by saving the text box, which holds no list yet at this point. The flag
    // skips that save and is cleared again so that later choices do save.
    SuppressListSave = true;
    {
        const QSignalBlocker quiet(cmbWLlist);
        cmbWLlist->setCurrentIndex(found);
    }
    // The selection's Click shows the list.
    ClickWordList(found);
    SuppressListSave = false;
}

// The save must come first, while WorkListName still names the list in the box; after the
// assignment the old text would go to the new list's file. The label changes even if loading
// fails.
void ManageDict::ClickWordList(int index) {
    SaveWordListText(WorkListName);
    WorkListName = ComboFileName(index);
    LoadWordListText();
    lblWordlist->setText(PathToWidget(WorkListName));
}

void ManageDict::LoadWordListText() {
    const std::string path = context_.programDir + WorkListName;
    const QFileInfo info(PathToWidget(path));
    std::optional<std::string> text;
    if (info.isFile() && info.size() > kWordListMaxBytes) {
        context_.messages.ShowMessage({platform::text::kWordListTooLarge, {WorkListName}},
                                      platform::MessageIcon::Exclamation);
    } else if (text = platform::ReadWholeFile(path); !text) {
        context_.messages.ShowMessage({platform::text::kWordListNotFound, {WorkListName}},
                                      platform::MessageIcon::Exclamation);
    }
    if (!text) {
        refusedList_ = WorkListName;
        // The box still holds the previous list's text: typing there would be lost.
        txtWordlist->setReadOnly(true);
        return;
    }
    refusedList_.clear();
    txtWordlist->setReadOnly(false);
    txtWordlist->setPlainText(FromSjis(FileTextToBoxText(*text)));
    // Only what the user changes from here on marks the list as edited.
    txtWordlist->document()->setModified(false);
    readListText_ = std::move(*text);
}

void ManageDict::SaveWordListText(const std::string& name) {
    if (SuppressListSave || name == refusedList_) return;
    const std::string path = context_.programDir + name;
    const std::optional<std::string> bytes =
        WordListSaveText(txtWordlist->document()->isModified(), ToSjis(txtWordlist->toPlainText()),
                         readListText_, platform::ReadWholeFile(path));
    if (!bytes) return;
    if (const auto written = platform::WriteFileAtomically(path, *bytes);
        !written && !written.told) {
        context_.messages.ShowMessage(
            platform::ForDisplay({platform::text::kWordListNotSaved, {name}, {written.error}}),
            platform::MessageIcon::Exclamation);
    }
}

// ActivationChange comes on losing activation as well as gaining it; isActiveWindow limits the
// call to gaining.
void ManageDict::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Activate();
    FixedDialog::changeEvent(event);
}

// The event is passed on, so the text box still handles its own loss of focus.
bool ManageDict::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtDesc && event->type() == QEvent::FocusOut) DescriptionLostFocus();
    return FixedDialog::eventFilter(watched, event);
}

// The caller owns the pointer. It turns null once the dialog is deleted on closing, so the next
// call builds a new one, while an open dialog is shown again with its unsaved edits.
ManageDict* RunManageDictionaries(QPointer<ManageDict>& open, const DialogContext& context,
                                  QWidget* parent) {
    if (open == nullptr) open = new ManageDict(context, parent);
    platform::qt::ShowModeless(*open);
    ReloadDictionarySlots(context);
    return open;
}

}  // namespace mojikoro::lookup
