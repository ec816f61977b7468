// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QObject>
#include <string>
#include <vector>

#include "platform/qt/termination.h"

namespace mojikoro::platform::qt {
namespace {

// What the program is told, in order, for requests to end at each moment of its life.
std::vector<std::string> Told(int duringStartup, int afterStartup) {
    EndRequests requests;
    std::vector<std::string> told;
    QObject::connect(&requests, &EndRequests::interruptStartup,
                     [&] { told.push_back("interrupt"); });
    QObject::connect(&requests, &EndRequests::endNow, [&] { told.push_back("end"); });
    for (int i = 0; i < duringStartup; ++i) requests.Request();
    // StartupDone runs before its text is stored, so an "end" sent from within it would stand
    // ahead of "done".
    told.push_back(requests.StartupDone() ? "done: return" : "done: run");
    for (int i = 0; i < afterStartup; ++i) requests.Request();
    return told;
}

// Told(3, 2) makes five requests, yet one interrupt and one end are recorded.
TEST(EndRequestsTest, DuringStartUpInterruptOnceAndEndAfterItWithOneSave) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Told(0, 0), (V{"done: run"}));
    EXPECT_EQ(Told(1, 0), (V{"interrupt", "end", "done: return"}));
    EXPECT_EQ(Told(3, 2), (V{"interrupt", "end", "done: return"}));
    EXPECT_EQ(Told(0, 1), (V{"done: run", "end"}));
    EXPECT_EQ(Told(0, 3), (V{"done: run", "end"}));
}

}  // namespace
}  // namespace mojikoro::platform::qt
