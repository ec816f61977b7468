// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dictpath ("Dictionary Path"): picks a dictionary file from the file-system roots and mount
// points, their directories and files, or by a typed path, and guesses the file's encoding
// from a sample. Hidden folders and files are listed on request.

#include <QDir>
#include <QString>
#include <functional>
#include <string>

#include "lookup/dialogs/widget_text.h"
#include "platform/services.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace mojikoro::lookup {

class Dictpath final : public FixedDialog {
    Q_OBJECT
  public:
    // Receives the chosen path (file-system bytes) and the `optEnc` button of its guess.
    using HandOver = std::function<void(const std::string& path, int encodingButton)>;
    // A uniformly distributed fraction in [0, 1) for the sample position.
    using Fraction = std::function<double()>;

    Dictpath(platform::MessageService& messages, HandOver handOver, Fraction fraction,
             const QString& startDirectory, QWidget* parent);

    // The directory shown by `Dir1` and `File1`.
    QString DirectoryPathForTest() const { return directory_; }
    // Dir1's Change: show `directory` in the directory and file lists and in `lblfilename`.
    void SetDirectory(const QString& directory);
    void ClickOK();
    // Return in txtPath: a folder is shown; a file is selected in its folder and taken as by
    // OK; anything else is reported and the typed text kept.
    void EnterTypedPath();

    QComboBox* Drive1;
    QListWidget* Dir1;
    QListWidget* File1;
    QLabel* lblfilename;
    QLineEdit* txtPath;
    QCheckBox* chkHidden;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

  private:
    void FillDrives();
    void ShowDriveOf(const QString& directory);
    void FileChosen(QListWidgetItem* item);
    void SetFileLabel(const QString& text);
    QDir::Filters HiddenFilter() const;
    // True when the typed path was a file, now selected in File1.
    bool GoToTypedPath();
    bool eventFilter(QObject* watched, QEvent* event) override;

    platform::MessageService& messages_;
    HandOver handOver_;
    Fraction fraction_;
    QString directory_;
};

}  // namespace mojikoro::lookup
