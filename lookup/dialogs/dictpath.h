#pragma once
// Dictpath ("Dictionary Path"): picks a dictionary file from the file-system roots and mount
// points, their directories and files, and guesses the file's encoding from a sample.

#include <QString>
#include <functional>
#include <string>

#include "lookup/dialogs/widget_text.h"
#include "platform/services.h"

class QComboBox;
class QLabel;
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

    QComboBox* Drive1;
    QListWidget* Dir1;
    QListWidget* File1;
    QLabel* lblfilename;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

  private:
    void FillDrives();
    void ShowDriveOf(const QString& directory);
    void FileChosen(QListWidgetItem* item);
    void SetFileLabel(const QString& text);

    platform::MessageService& messages_;
    HandOver handOver_;
    Fraction fraction_;
    QString directory_;
};

}  // namespace mojikoro::lookup
