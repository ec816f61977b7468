// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/dialogs/dictpath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <algorithm>

#include "encoding/cp932.h"
#include "lookup/dialogs/dialog_rules.h"
#include "lookup/dialogs/widget_text.h"
#include "lookup/dict_file.h"
#include "platform/message_texts.h"
#include "platform/qt/form_layout.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/translation.h"

namespace mojikoro::lookup {

using platform::qt::PlaceTwips;

namespace {

// QComboBox::addItem stores its data under Qt::UserRole, so this must stay that role or the drive
// lookups find nothing.
constexpr int kPathRole = Qt::UserRole;

// The file-system roots and mount points, "/" first.
QStringList MountPoints() {
    QStringList roots{QDir::rootPath()};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // The root is in the list already, and a path mounted more than once should appear once.
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath())) {
            roots << volume.rootPath();
        }
    }
    // Sorting leaves out the first entry, so "/" stays at index 0, where ShowDriveOf falls back to
    // it.
    std::sort(roots.begin() + 1, roots.end());
    return roots;
}

}  // namespace

Dictpath::Dictpath(platform::MessageService& messages, HandOver handOver, Fraction fraction,
                   const QString& startDirectory, QWidget* parent)
    : FixedDialog("Dictpath", "Dictionary Path", 4680, 3345, parent),
      messages_(messages),
      handOver_(std::move(handOver)),
      fraction_(std::move(fraction)) {
    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    PlaceTwips(Drive1, 120, 120, 2175, 360);
    Dir1 = new QListWidget(this);
    Dir1->setObjectName("Dir1");
    PlaceTwips(Dir1, 120, 600, 2175, 1110);
    File1 = new QListWidget(this);
    File1->setObjectName("File1");
    PlaceTwips(File1, 2400, 120, 2175, 1470);
    lblfilename = new PathLabel(this);
    lblfilename->setObjectName("lblfilename");
    PlaceTwips(lblfilename, 120, 2040, 3255, 375);
    txtPath = new QLineEdit(this);
    txtPath->setObjectName("txtPath");
    txtPath->setPlaceholderText("Type a path and press Enter");
    PlaceTwips(txtPath, 120, 2520, 4455, 345);
    chkHidden = new QCheckBox("Show &hidden folders and files", this);
    chkHidden->setObjectName("chkHidden");
    PlaceTwips(chkHidden, 120, 2940, 4455, 300);
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdOK->setEnabled(false);
    PlaceTwips(cmdOK, 3600, 1680, 975, 375);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    PlaceTwips(cmdCancel, 3600, 2160, 975, 375);
    platform::qt::TranslateForm(*this);

    FillDrives();
    connect(Drive1, &QComboBox::activated, this,
            [this](int index) { SetDirectory(Drive1->itemData(index, kPathRole).toString()); });
    connect(Dir1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { SetDirectory(item->data(kPathRole).toString()); });
    connect(File1, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { FileChosen(item); });
    connect(File1, &QListWidget::itemDoubleClicked, this, [this] { ClickOK(); });
    connect(cmdOK, &QPushButton::clicked, this, &Dictpath::ClickOK);
    connect(cmdCancel, &QPushButton::clicked, this, &Dictpath::close);
    txtPath->installEventFilter(this);
    // Typing a path is the quickest way to a file: the box has the focus first.
    txtPath->setFocus();
    connect(chkHidden, &QCheckBox::toggled, this, [this] {
        // The listing again, keeping the file chosen when it is still listed.
        const QString chosen =
            File1->currentItem() != nullptr ? File1->currentItem()->text() : QString();
        SetDirectory(directory_);
        const auto again = File1->findItems(chosen, Qt::MatchExactly);
        if (!chosen.isEmpty() && !again.isEmpty()) File1->setCurrentItem(again.front());
    });

    const QFileInfo start(startDirectory);
    SetDirectory(start.isDir() ? start.absoluteFilePath() : QDir::homePath());
}

void Dictpath::FillDrives() {
    for (const QString& root : MountPoints()) Drive1->addItem(root, root);
}

void Dictpath::ShowDriveOf(const QString& directory) {
    // The drive of a directory is the deepest mount point it lies under.
    int best = 0;
    for (int i = 1; i < Drive1->count(); ++i) {
        const QString root = Drive1->itemData(i, kPathRole).toString();
        // The added slash keeps "/mnt/ab" from counting as inside "/mnt/a". Of the roots that do
        // match, the longest wins.
        if ((directory == root || directory.startsWith(root + "/")) &&
            root.size() > Drive1->itemData(best, kPathRole).toString().size()) {
            best = i;
        }
    }
    const QSignalBlocker quiet(Drive1);
    Drive1->setCurrentIndex(best);
}

void Dictpath::SetDirectory(const QString& directory) {
    const QDir dir(directory);
    if (!dir.exists()) return;
    directory_ = QDir::cleanPath(dir.absolutePath());
    ShowDriveOf(directory_);

    // Like a directory tree: the way down from the root, then the subdirectories.
    Dir1->clear();
    QStringList chain;
    for (QDir up(directory_);;) {
        chain.prepend(up.absolutePath());
        if (up.isRoot() || !up.cdUp()) break;
    }
    int depth = 0;
    for (const QString& step : chain) {
        const QString name = step == QDir::rootPath() ? step : QFileInfo(step).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, Dir1);
        item->setData(kPathRole, step);
        ++depth;
    }
    Dir1->setCurrentRow(Dir1->count() - 1);
    const auto subdirs =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | HiddenFilter(), QDir::Name);
    for (const QFileInfo& sub : subdirs) {
        auto* item =
            new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + sub.fileName(), Dir1);
        item->setData(kPathRole, sub.absoluteFilePath());
    }

    {
        const QSignalBlocker quiet(File1);
        File1->clear();
        for (const QFileInfo& file : dir.entryInfoList(QDir::Files | HiddenFilter(), QDir::Name)) {
            File1->addItem(file.fileName());
        }
        File1->setCurrentRow(-1);
    }
    SetFileLabel(directory_);
}

QDir::Filters Dictpath::HiddenFilter() const {
    return chkHidden->isChecked() ? QDir::Hidden : QDir::Filters();
}

bool Dictpath::eventFilter(QObject* watched, QEvent* event) {
    // Return in the path box is the box's own: the dialog's default button must not take a
    // file chosen earlier in the list while the typed path is being looked for.
    if (watched == txtPath && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EnterTypedPath();
            return true;
        }
    }
    return FixedDialog::eventFilter(watched, event);
}

void Dictpath::EnterTypedPath() {
    if (GoToTypedPath()) ClickOK();
}

bool Dictpath::GoToTypedPath() {
    const std::string typed = PathFromWidget(txtPath->text());
    const std::string path =
        TypedPickerPath(typed, PathFromWidget(directory_), PathFromWidget(QDir::homePath()));
    if (path.empty()) return false;
    const QFileInfo info(PathToWidget(path));
    if (info.isDir()) {
        SetDirectory(info.absoluteFilePath());
        txtPath->clear();
        return false;
    }
    if (info.isFile()) {
        // A hidden file is shown as typed, whatever the check box says.
        if (info.isHidden() && !chkHidden->isChecked()) chkHidden->setChecked(true);
        SetDirectory(info.absolutePath());
        const auto found = File1->findItems(info.fileName(), Qt::MatchExactly);
        if (!found.isEmpty()) {
            File1->setCurrentItem(found.front());
            txtPath->clear();
            return true;
        }
    }
    messages_.ShowMessage({platform::text::kFileNotFound, {encoding::FileNameToCp932(path)}},
                          platform::MessageIcon::Exclamation);
    return false;
}

void Dictpath::FileChosen(QListWidgetItem* item) {
    if (item == nullptr) {
        SetFileLabel(directory_);
        return;
    }
    // Joined the same way as in ClickOK, so the label shows the path that would be handed over.
    SetFileLabel(
        PathToWidget(JoinPickerPath(PathFromWidget(directory_), PathFromWidget(item->text()))));
}

void Dictpath::SetFileLabel(const QString& text) {
    lblfilename->setText(text);
    cmdOK->setEnabled(File1->currentItem() != nullptr);
}

void Dictpath::ClickOK() {
    if (File1->currentItem() == nullptr) return;
    const std::string path =
        JoinPickerPath(PathFromWidget(directory_), PathFromWidget(File1->currentItem()->text()));

    int button = 0;
    {
        const std::optional<DictFile> file = DictFile::Open(path);
        if (!file) {
            messages_.ShowMessage({platform::text::kFileNotRead, {encoding::FileNameToCp932(path)}},
                                  platform::MessageIcon::Exclamation);
            return;
        }
        button = GuessFileEncodingButton(*file, fraction_());
    }  // closed before the slot takes the path
    handOver_(path, button);
    close();
}

}  // namespace mojikoro::lookup
