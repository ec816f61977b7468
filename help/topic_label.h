// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One of the help window's six clickable topic labels: text in the palette's link colour that
// takes its visited-link colour while the mouse button is held on it, and a click when the
// button is released where it was pressed.

#include <QLabel>
#include <QRect>

namespace mojikoro::help {

class TopicLabel final : public QLabel {
    Q_OBJECT
  public:
    TopicLabel(int topic, QWidget* parent);

    int Topic() const { return topic_; }
    // The caption; the label sizes itself to it.
    void SetCaption(const QString& caption);

  signals:
    void Clicked(int topic);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int topic_;
    // Where the label was when the button went down: activating the window on that press
    // may re-caption and so resize the label before the button comes up.
    QRect pressGeometry_;
};

}  // namespace mojikoro::help
