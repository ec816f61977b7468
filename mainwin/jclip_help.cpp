// SPDX-License-Identifier: GPL-3.0-or-later
// JClip's Help menu: the help window JCInfo, loaded hidden at start-up, its topics and the
// Japanese help toggle.

#include "help/jcinfo.h"
#include "mainwin/jclip.h"

namespace mojikoro::mainwin {

void JClip::LoadHelpWindow() {
    jcinfo_ = new help::JCInfo(helpState_, this);
    jcinfo_->LoadHidden();
}

void JClip::ShowHelpTopic(int topic) {
    if (jcinfo_ != nullptr) jcinfo_->ShowTopic(topic);
}

void JClip::ToggleJapaneseHelp(bool japanese) { help::SetHelpBase(helpState_, japanese); }

}  // namespace mojikoro::mainwin
