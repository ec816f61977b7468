// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JCInfo, the help window: six topics in English or Japanese in a read-only text box, six
// clickable topic labels and a Close button. Modeless; loaded hidden once at start-up, hidden
// (not destroyed) by Close. It opens beside the main window, never over it, and can be made
// larger than its design, the text box growing with it.

#include <QDialog>
#include <array>

#include "help/help_state.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace mojikoro::help {

class TopicLabel;

class JCInfo final : public QDialog {
    Q_OBJECT
  public:
    // The state is shared with the main window and must outlive the window. Pass the main
    // window as parent so the help window stays with it (also above it when it is on top).
    explicit JCInfo(HelpState& state, QWidget* parent = nullptr);
    ~JCInfo() override;

    // Start-up: HelpTopic = HelpBase + 1, centre on the screen, build the texts (naming the
    // menus by the captions the lookup gives) and show the first one, all while hidden.
    void LoadHidden(const CaptionLookup& captions = {});
    // A Help menu item: topic 1..6 in the current language. Opening the window puts it
    // beside the main window the first time, and again whenever the main window is under it.
    void ShowTopic(int topic);

    void SetInfoCaptions();
    void SetInfoLabels();

    // Controls, also found by objectName.
    QPushButton* cmdClose = nullptr;
    QPlainTextEdit* Textbox = nullptr;
    QLabel* lblTitle = nullptr;
    TopicLabel* lblBasic = nullptr;
    TopicLabel* lblConvert = nullptr;
    TopicLabel* lblStrhandl = nullptr;
    TopicLabel* lblOptions = nullptr;
    TopicLabel* lblDictionaries = nullptr;
    TopicLabel* lblAbout = nullptr;

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void LabelClicked(int topic);
    void ShowHelpText();
    std::array<TopicLabel*, kTopicCount> TopicLabels() const;
    void AlignRightLabels();
    void LayOutToSize();
    void PlaceBesideOwner();

    HelpState& state_;
    bool placedBeside_ = false;
};

}  // namespace mojikoro::help
