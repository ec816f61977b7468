// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/jcinfo.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

#include "help/topic_label.h"
#include "platform/qt/fonts.h"
#include "platform/qt/form_layout.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/twips.h"

namespace mojikoro::help {

namespace {

constexpr double kDesignPointSize = 9.75;
constexpr int kRightMarginTwips = 100;
// The design size, also the smallest the window takes; and the margins the text box and
// the title keep to the window's right and bottom edges when it is made larger.
constexpr int kDesignWidth = 5640, kDesignHeight = 4545;
constexpr int kTextLeft = 120, kTextTop = 1200, kTextRightMargin = 105, kTextBottomMargin = 210;
constexpr int kTitleLeft = 120, kTitleTop = 960, kTitleRightMargin = 345, kTitleHeight = 255;
// Between the help window and the main window it opens beside.
constexpr int kBesideGapTwips = 120;

using platform::qt::FromSjis;
using platform::qt::MoveTwips;
using platform::qt::PlaceTwips;

// The System font of the design; labels and the button in bold.
QFont DesignFont(bool bold) { return platform::qt::DesignFont("System", kDesignPointSize, bold); }

}  // namespace

TopicLabel::TopicLabel(int topic, QWidget* parent) : QLabel(parent), topic_(topic) {
    setTextFormat(Qt::PlainText);
    setFont(DesignFont(true));
    // The colours of links in the desktop's palette: readable on its window colour, light
    // or dark, as the design's cyan on grey was.
    setForegroundRole(QPalette::Link);
    setCursor(Qt::PointingHandCursor);
}

// The label sits in no layout, so without adjustSize() it would keep its old size and cut off a
// longer caption.
void TopicLabel::SetCaption(const QString& caption) {
    setText(caption);
    adjustSize();
}

void TopicLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
    pressGeometry_ = geometry();
    setForegroundRole(QPalette::LinkVisited);
    // A press on an inactive help window activates it first, which re-captions the labels.
    if (!window()->isActiveWindow()) window()->activateWindow();
}

void TopicLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QLabel::mouseReleaseEvent(event);
    setForegroundRole(QPalette::Link);
    const QPoint at = mapToParent(event->position().toPoint());
    if (pressGeometry_.contains(at) || geometry().contains(at)) emit Clicked(topic_);
}

JCInfo::JCInfo(HelpState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("JCInfo");
    setWindowFlags(platform::qt::kFixedDialogFlags);
    setModal(false);
    setWindowTitle("Mojikoro Info");
    setFont(DesignFont(true));
    // Resizable from the design size up; the size holds for the session (Close only hides).
    setMinimumSize(platform::qt::TwipsSize(this, kDesignWidth, kDesignHeight));
    resize(minimumSize());
    setSizeGripEnabled(true);

    // Created in tab order: the text box first, then the button.
    Textbox = new QPlainTextEdit(this);
    Textbox->setObjectName("Textbox");
    Textbox->setFont(DesignFont(false));
    Textbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Textbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    cmdClose = new QPushButton("Close", this);
    cmdClose->setObjectName("cmdClose");
    PlaceTwips(cmdClose, 120, 120, 1095, 735);
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &JCInfo::hide);
    setTabOrder(Textbox, cmdClose);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName("lblTitle");
    lblTitle->setTextFormat(Qt::PlainText);
    // A strip in the colours of the text box below it.
    lblTitle->setAutoFillBackground(true);
    lblTitle->setBackgroundRole(QPalette::Base);
    lblTitle->setForegroundRole(QPalette::Text);

    struct LabelDesign {
        TopicLabel** member;
        const char* name;
        int left, top;
    };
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
    LayOutToSize();
}

JCInfo::~JCInfo() = default;

void JCInfo::LoadHidden(const CaptionLookup& captions) {
    state_.HelpTopic = state_.HelpBase + 1;
    platform::qt::CentreOnParent(this);
    // Read-only, yet its text can still be selected and copied (the samples are meant to be).
    Textbox->setReadOnly(true);
    Textbox->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Textbox->setFocus();
    state_.HelpTexts = BuildHelpTexts(captions);
    ShowHelpText();
}

void JCInfo::ShowTopic(int topic) {
    state_.HelpTopic = state_.HelpBase + topic;
    if (!isVisible()) PlaceBesideOwner();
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

void JCInfo::SetInfoLabels() {
    const InfoLabelCaptions captions = InfoLabelCaptionsFor(state_.HelpBase);
    const auto labels = TopicLabels();
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i]->SetCaption(FromSjis(captions.topics[i]));
    cmdClose->setText(FromSjis(captions.close));
    AlignRightLabels();
}

void JCInfo::AlignRightLabels() {
    const int margin = platform::qt::TwipsToPixels(kRightMarginTwips, platform::qt::DpiOf(this).x);
    for (TopicLabel* label : {lblOptions, lblDictionaries, lblAbout}) {
        label->move(width() - label->width() - margin, label->y());
    }
}

void JCInfo::LayOutToSize() {
    const QPoint text = platform::qt::TwipsPoint(this, kTextLeft, kTextTop);
    const QSize textMargin = platform::qt::TwipsSize(this, kTextRightMargin, kTextBottomMargin);
    Textbox->setGeometry(text.x(), text.y(), width() - text.x() - textMargin.width(),
                         height() - text.y() - textMargin.height());
    const QPoint title = platform::qt::TwipsPoint(this, kTitleLeft, kTitleTop);
    const QSize titleSize = platform::qt::TwipsSize(this, kTitleRightMargin, kTitleHeight);
    lblTitle->setGeometry(title.x(), title.y(), width() - title.x() - titleSize.width(),
                          titleSize.height());
    AlignRightLabels();
}

void JCInfo::PlaceBesideOwner() {
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (owner == nullptr || owner->screen() == nullptr) return;
    const QRect ownerFrame = owner->frameGeometry();
    // Where the user left it stays, unless the main window has come under it since.
    if (placedBeside_ && !frameGeometry().intersects(ownerFrame)) return;
    // Before its first showing the window has no frame yet: count the main window's.
    const QSize frame = placedBeside_ ? frameGeometry().size()
                                      : size() + (ownerFrame.size() - owner->geometry().size());
    const int gap = platform::qt::TwipsToPixels(kBesideGapTwips, platform::qt::DpiOf(this).x);
    move(platform::qt::BesideTopLeft(ownerFrame, frame, owner->screen()->availableGeometry(), gap));
    placedBeside_ = true;
}

void JCInfo::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayOutToSize();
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
