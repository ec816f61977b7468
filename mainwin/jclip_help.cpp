// SPDX-License-Identifier: GPL-3.0-or-later
// JClip's Help menu: the help window JCInfo, loaded hidden at start-up, its topics and the
// Japanese help toggle.

#include "help/jcinfo.h"
#include "mainwin/jclip.h"
#include "platform/qt/translation.h"

namespace mojikoro::mainwin {

void JClip::LoadHelpWindow() {
    jcinfo_ = new help::JCInfo(helpState_, this);
    jcinfo_->LoadHidden([this](std::string_view english) { return ShownCaption(english); });
}

std::string JClip::ShownCaption(std::string_view english) {
    // The menus' captions as they were written, and the two the bar item takes in turn.
    std::vector<QString> sources;
    for (const platform::qt::FormText& text : platform::qt::TranslatedSources(*this))
        sources.push_back(text.source);
    for (const std::string_view caption : {kGrowCaption, kShrinkCaption})
        sources.push_back(
            QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())));
    for (const QString& source : sources) {
        if (platform::qt::WithoutAccessKey(source).toStdString() != english) continue;
        const QByteArray written = source.toLatin1();
        return platform::qt::WithoutAccessKey(
                   platform::qt::TranslatedCaption(*this, written.constData()))
            .toStdString();
    }
    return {};
}

void JClip::ShowHelpTopic(int topic) {
    if (jcinfo_ != nullptr) jcinfo_->ShowTopic(topic);
}

void JClip::ToggleJapaneseHelp(bool japanese) { help::SetHelpBase(helpState_, japanese); }

}  // namespace mojikoro::mainwin
