// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/editstr.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "encoding/cp932.h"
#include "platform/qt/form_layout.h"
#include "platform/qt/translation.h"

namespace mojikoro::mainwin {
namespace {

QString Shown(std::string_view bytes) {
    return QString::fromStdU16String(encoding::Cp932ToUtf16(bytes));
}

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Qt makes buttons in a dialog auto-default, so Enter would press the focused one; with this
    // off, Enter goes to cmdDone.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

Editstr::Editstr(StoredStrings& strings, std::string filePath,
                 std::function<void(bool saved)> storedStringsChanged, QWidget* parent)
    : QDialog(parent, platform::qt::kFixedDialogWithCloseFlags),
      strings_(strings),
      filePath_(std::move(filePath)),
      storedStringsChanged_(std::move(storedStringsChanged)) {
    setObjectName(QStringLiteral("Editstr"));
    setWindowTitle(QStringLiteral("Stored String Edit"));
    setModal(false);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setMinimumHeight(fontMetrics().height() * 3);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdUp = Button("cmdUp", "&Up", this);
    cmdDown = Button("cmdDown", "D&own", this);
    cmdDelete = Button("cmdDelete", "D&elete", this);
    cmdClear = Button("cmdClear", "C&lear", this);
    cmdDone = Button("cmdDone", "&Done", this);
    cmdCancel = Button("cmdCancel", "&Cancel", this);
    cmdDone->setDefault(true);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdUp, cmdDown, cmdDelete, cmdClear}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdDone);
    buttons->addWidget(cmdCancel);
    auto* layout = new QGridLayout(this);
    layout->addWidget(List1, 0, 0);
    layout->addLayout(buttons, 0, 1, 2, 1);
    layout->addWidget(Label1, 1, 0);

    connect(List1, &QListWidget::itemSelectionChanged, this, &Editstr::ClickList);
    connect(cmdUp, &QPushButton::clicked, this, &Editstr::ClickUp);
    connect(cmdDown, &QPushButton::clicked, this, &Editstr::ClickDown);
    connect(cmdDelete, &QPushButton::clicked, this, &Editstr::ClickDelete);
    connect(cmdClear, &QPushButton::clicked, this, &Editstr::ClickClear);
    connect(cmdDone, &QPushButton::clicked, this, &Editstr::ClickDone);
    connect(cmdCancel, &QPushButton::clicked, this, &Editstr::ClickCancel);
    platform::qt::TranslateForm(*this);
}

void Editstr::Open() {
    if (!isVisible()) Load();
    platform::qt::ShowModeless(*this);
}

void Editstr::Load() {
    adjustSize();
    platform::qt::CentreOnParent(this);
    OrderMap.fill(0);
    // OrderMap's numbers refer to this copy, so they stay valid if the main window changes the
    // strings while the dialog is open.
    opened_ = strings_;
    FillStoredList();
}

void Editstr::FillStoredList() {
    List1->clear();
    Count = StoredListCount(opened_);
    for (int p = 1; p <= Count; ++p) {
        List1->addItem(Shown(StoredListLine(opened_[p])));
        OrderMap[static_cast<std::size_t>(p)] = p;
    }
    if (Count > 0) List1->setCurrentRow(0);
    ClickList();
}

int Editstr::SelectedLine() const {
    const int row = List1->currentRow();
    // A row can be current without being selected, which counts as no line.
    if (row < 0 || !List1->item(row)->isSelected()) return 0;
    return row + 1;
}

void Editstr::ClickList() {
    const int line = SelectedLine();
    const int n = line == 0 ? 0 : OrderMap[static_cast<std::size_t>(line)];
    Label1->setText(n == 0 ? QString() : Shown(opened_[n]));
}

void Editstr::MoveLine(int from, int to) {
    QListWidgetItem* item = List1->takeItem(from - 1);
    List1->insertItem(to - 1, item);
    std::swap(OrderMap[static_cast<std::size_t>(from)], OrderMap[static_cast<std::size_t>(to)]);
    List1->setCurrentRow(to - 1);
    ClickList();
}

void Editstr::ClickUp() {
    const int line = SelectedLine();
    if (line <= 1) return;
    MoveLine(line, line - 1);
}

void Editstr::ClickDown() {
    const int line = SelectedLine();
    if (line == 0 || line >= List1->count()) return;
    MoveLine(line, line + 1);
}

void Editstr::ClickDelete() {
    const int line = SelectedLine();
    if (line == 0) return;
    delete List1->takeItem(line - 1);
    --Count;
    for (std::size_t p = static_cast<std::size_t>(line); p + 1 < OrderMap.size(); ++p)
        OrderMap[p] = OrderMap[p + 1];
    OrderMap.back() = 0;
    if (List1->count() > 0) {
        // Selects the line above the deleted one, or the new first line when the first was
        // deleted.
        List1->setCurrentRow(line > 1 ? line - 2 : 0);
    } else {
        List1->setCurrentRow(-1);
    }
    ClickList();
}

void Editstr::ClickClear() {
    List1->clear();
    Count = 0;
    for (int p = 1; p <= kStoredStringCount; ++p) OrderMap[static_cast<std::size_t>(p)] = 0;
    ClickList();
}

void Editstr::ClickDone() {
    strings_ = ApplyStoredEdit(opened_, OrderMap, strings_);
    // A failure is told once and keeps the strings in memory for the next save.
    const bool saved = SaveStoredStrings(filePath_, strings_).ok;
    if (storedStringsChanged_) storedStringsChanged_(saved);
    hide();
}

// Nothing needs undoing, since strings_ was not touched; the next Open finds the dialog hidden and
// loads afresh.
void Editstr::ClickCancel() { hide(); }

void Editstr::reject() { ClickCancel(); }

}  // namespace mojikoro::mainwin
