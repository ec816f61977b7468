/*
 * Builds the help dialog and runs its clickable topic labels. A label click or ShowTopic() stores
 * HelpBase plus the topic number in the shared HelpState as HelpTopic, and the title and text are
 * then looked up from that number. Label captions depend on HelpBase alone and are refreshed
 * separately, on activation or in ShowTopic(). LoadHidden() fills HelpTexts before the first text
 * is shown, so it comes before ShowTopic().
 */
#include "help/jcinfo.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>

#include "help/topic_label.h"
#include "platform/qt/fonts.h"
#include "platform/qt/form_layout.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/twips.h"

namespace mojikoro::help {

namespace {

// Colours as 0x00BBGGRR: &H00808080 grey, &H00FFFF00 cyan, &H00FF0000 blue.
const QColor kWindowBackground(0x80, 0x80, 0x80);
const QColor kLabelColour(0x00, 0xFF, 0xFF);
const QColor kLabelPressedColour(0x00, 0x00, 0xFF);

constexpr double kDesignPointSize = 9.75;
constexpr int kRightMarginTwips = 100;

using platform::qt::FromSjis;
using platform::qt::MoveTwips;
using platform::qt::PlaceTwips;

// The System font of the design; labels and the button in bold.
QFont DesignFont(bool bold) { return platform::qt::DesignFont("System", kDesignPointSize, bold); }

}  // namespace

TopicLabel::TopicLabel(int topic, QWidget* parent) : QLabel(parent), topic_(topic) {
    setTextFormat(Qt::PlainText);
    setFont(DesignFont(true));
    SetTextColour(kLabelColour);
    setCursor(Qt::PointingHandCursor);
}

// The label sits in no layout, so without adjustSize() it would keep its old size and cut off a
// longer caption.
void TopicLabel::SetCaption(const QString& caption) {
    setText(caption);
    adjustSize();
}

// palette() returns a copy, so the change takes effect only through setPalette().
void TopicLabel::SetTextColour(const QColor& colour) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, colour);
    setPalette(pal);
}

void TopicLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
    // Kept in the dialog's coordinates and taken before activateWindow(), which can lead to
    // SetInfoLabels() moving this label.
    pressGeometry_ = geometry();
    SetTextColour(kLabelPressedColour);
    // A press on an inactive help window activates it first, which re-captions the labels.
    if (!window()->isActiveWindow()) window()->activateWindow();
}

void TopicLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QLabel::mouseReleaseEvent(event);
    SetTextColour(kLabelColour);
    // The event position is relative to the label, which may have moved since the press, so it is
    // mapped to the dialog first. For example, a label pressed while at x 300 to 379 shrinks and
    // moves to 330; a release at dialog x 310 arrives as -20, maps back to 310 and still counts by
    // the old rectangle.
    const QPoint at = mapToParent(event->position().toPoint());
    if (pressGeometry_.contains(at) || geometry().contains(at)) emit Clicked(topic_);
}

JCInfo::JCInfo(HelpState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("JCInfo");
    setWindowFlags(platform::qt::kFixedDialogFlags);
    setModal(false);
    setWindowTitle("Mojikoro Info");
    setFont(DesignFont(true));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kWindowBackground);
    setPalette(pal);

    platform::qt::FixSizeTwips(this, 5640, 4545);

    // Created in tab order: the text box first, then the button.
    Textbox = new QPlainTextEdit(this);
    Textbox->setObjectName("Textbox");
    PlaceTwips(Textbox, 120, 1200, 5415, 3135);
    Textbox->setFont(DesignFont(false));
    Textbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lines wrap at the box's width by default, so no sideways scrolling is needed.
    Textbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette textPal = Textbox->palette();
    textPal.setColor(QPalette::Base, Qt::white);
    textPal.setColor(QPalette::Text, Qt::black);
    Textbox->setPalette(textPal);

    cmdClose = new QPushButton("Close", this);
    cmdClose->setObjectName("cmdClose");
    PlaceTwips(cmdClose, 120, 120, 1095, 735);
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &JCInfo::hide);
    setTabOrder(Textbox, cmdClose);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName("lblTitle");
    lblTitle->setTextFormat(Qt::PlainText);
    PlaceTwips(lblTitle, 120, 960, 5175, 255);
    // A label fills no background by default; without this the white set below would not show.
    lblTitle->setAutoFillBackground(true);
    QPalette titlePal = lblTitle->palette();
    titlePal.setColor(QPalette::Window, Qt::white);
    titlePal.setColor(QPalette::WindowText, Qt::black);
    lblTitle->setPalette(titlePal);

    struct LabelDesign {
        TopicLabel** member;
        const char* name;
        int left, top;
    };
    // Row order is topic order: row i becomes topic i + 1, so lblOptions in row 3 is topic 4.
    // TopicLabels() and the caption arrays use the same order. The left positions of the last
    // three rows hold only until SetInfoLabels() aligns those labels to the right.
    const LabelDesign labels[kTopicCount] = {
        {&lblBasic, "lblBasic", 1440, 120},
        {&lblConvert, "lblConvert", 1440, 360},
        {&lblStrhandl, "lblStrhandl", 1440, 600},
        {&lblOptions, "lblOptions", 4080, 120},
        {&lblDictionaries, "lblDictionaries", 4080, 360},
        {&lblAbout, "lblAbout", 4800, 600},
    };
    const InfoLabelCaptions design = InfoLabelCaptionsFor(kEnglishBase);
    for (int i = 0; i < kTopicCount; ++i) {
        const LabelDesign& d = labels[i];
        auto* label = new TopicLabel(i + 1, this);
        label->setObjectName(d.name);
        MoveTwips(label, d.left, d.top);
        label->SetCaption(FromSjis(design.topics[static_cast<std::size_t>(i)]));
        connect(label, &TopicLabel::Clicked, this, &JCInfo::LabelClicked);
        *d.member = label;
    }
}

JCInfo::~JCInfo() = default;

void JCInfo::LoadHidden() {
    state_.HelpTopic = state_.HelpBase + 1;
    platform::qt::CentreOnParent(this);
    // Read-only, yet its text can still be selected and copied (the samples are meant to be).
    Textbox->setReadOnly(true);
    // Comes after setReadOnly(), which sets interaction flags of its own and would overwrite
    // these.
    Textbox->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Textbox->setFocus();
    state_.HelpTexts = BuildHelpTexts();
    ShowHelpText();
}

void JCInfo::ShowTopic(int topic) {
    state_.HelpTopic = state_.HelpBase + topic;
    platform::qt::ShowModeless(*this);
    // Showing activates the window; the labels follow the language at once, also where the
    // window manager keeps the focus elsewhere.
    SetInfoLabels();
    SetInfoCaptions();
    ShowHelpText();
}

void JCInfo::SetInfoCaptions() {
    const InfoCaptions captions = InfoCaptionsFor(state_.HelpTopic);
    setWindowTitle(FromSjis(captions.caption));
    lblTitle->setText(FromSjis(captions.title));
}

// Reads HelpBase, not HelpTopic, so the shown title and text stay as they are until a topic is
// chosen.
void JCInfo::SetInfoLabels() {
    const InfoLabelCaptions captions = InfoLabelCaptionsFor(state_.HelpBase);
    const auto labels = TopicLabels();
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i]->SetCaption(FromSjis(captions.topics[i]));
    cmdClose->setText(FromSjis(captions.close));

    const int margin = platform::qt::TwipsToPixels(kRightMarginTwips, platform::qt::DpiOf(this).x);
    // Must follow the caption loop, since the new x comes from each label's new width. With a
    // dialog 376 pixels wide, a label of 60 and a margin of 7, x becomes 309.
    for (TopicLabel* label : {lblOptions, lblDictionaries, lblAbout}) {
        label->move(width() - label->width() - margin, label->y());
    }
}

bool JCInfo::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) SetInfoLabels();
    return QDialog::event(event);
}

// The window is already up here, so unlike ShowTopic() this neither shows it nor refreshes the
// labels.
void JCInfo::LabelClicked(int topic) {
    state_.HelpTopic = state_.HelpBase + topic;
    SetInfoCaptions();
    ShowHelpText();
}

void JCInfo::ShowHelpText() { Textbox->setPlainText(FromSjis(state_.HelpText(state_.HelpTopic))); }

std::array<TopicLabel*, kTopicCount> JCInfo::TopicLabels() const {
    return {lblBasic, lblConvert, lblStrhandl, lblOptions, lblDictionaries, lblAbout};
}

}  // namespace mojikoro::help
