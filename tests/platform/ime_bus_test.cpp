// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ime_bus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/stand_in_bus.h"
#include "tests/platform/temp_dir.h"

namespace mojikoro::platform {
namespace {

using namespace std::chrono_literals;

TEST(FirstUnixSocketTest, FindsThePathOrAbstractNameOfTheFirstUnixAddress) {
    struct Case {
        const char* addresses;
        std::optional<UnixBusSocket> socket;
    };
    const std::vector<Case> cases = {
        {"unix:path=/run/user/1000/bus", UnixBusSocket{"/run/user/1000/bus", false}},
        {"unix:abstract=/tmp/dbus-Ab12,guid=0123", UnixBusSocket{"/tmp/dbus-Ab12", true}},
        {"unix:guid=1,path=/tmp/a%2cb", UnixBusSocket{"/tmp/a,b", false}},
        {"tcp:host=localhost,port=1;unix:path=/x", UnixBusSocket{"/x", false}},
        {"tcp:host=localhost,port=1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addresses);
        const auto got = FirstUnixSocket(c.addresses);
        ASSERT_EQ(got.has_value(), c.socket.has_value());
        if (got) {
            EXPECT_EQ(got->name, c.socket->name);
            EXPECT_EQ(got->abstract, c.socket->abstract);
        }
    }
}

TEST(BusAnswersTest, OnlyABusThatBeginsTheConnectionAnswers) {
    const testing::TempDir dir;
    struct Case {
        const char* name;
        const char* answer;
        bool answers;
    };
    int n = 0;
    for (const Case& c : {Case{"accepts and says OK", "OK 0123456789abcdef\r\n", true},
                          Case{"accepts and never answers", "", false},
                          Case{"rejects the authentication", "REJECTED EXTERNAL\r\n", false}}) {
        SCOPED_TRACE(c.name);
        const testing::StandInBus bus(dir.File("bus-" + std::to_string(++n)), c.answer);
        ASSERT_EQ(bus.Accepted(), 0);
        EXPECT_EQ(BusAnswers(bus.Address(), 200ms), c.answers);
        EXPECT_EQ(bus.Accepted(), 1);
    }
    EXPECT_FALSE(BusAnswers("unix:path=" + (dir.path() / "nobody-listens").string(), 200ms));
    EXPECT_TRUE(BusAnswers("tcp:host=localhost,port=1", 200ms));  // not tried
}

TEST(IbusAddressFilesTest, NamedAfterTheMachineAndTheDisplay) {
    struct Case {
        const char* display;
        const char* wayland;
        std::vector<std::string> files;
    };
    const std::string dir = "/home/u/.config/ibus/bus/mid-";
    const std::vector<Case> cases = {
        {":0", "", {dir + "unix-0"}},
        {":1.0", "", {dir + "unix-1"}},
        {"host:2", "", {dir + "host-2"}},
        {"", "", {dir + "unix-0"}},
        {":0", "wayland-0", {dir + "unix-wayland-0", dir + "unix-0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display) + " " + c.wayland);
        IbusEnvironment env;
        env.configHome = "/home/u/.config";
        env.machineId = "mid";
        env.display = c.display;
        env.waylandDisplay = c.wayland;
        EXPECT_EQ(IbusAddressFiles(env), c.files);
    }
}

TEST(IbusAddressTest, TheVariableFirstThenTheFirstFileThatHoldsOne) {
    const testing::TempDir dir;
    IbusEnvironment env;
    env.configHome = dir.path().string();
    env.machineId = "mid";
    env.display = ":0";
    env.waylandDisplay = "wayland-0";
    EXPECT_EQ(IbusAddress(env), "");
    std::filesystem::create_directories(dir.path() / "ibus/bus");
    std::ofstream(dir.path() / "ibus/bus/mid-unix-0")
        << "# This file is created by ibus-daemon\nIBUS_ADDRESS=unix:abstract=/tmp/x,guid=1\n"
           "IBUS_DAEMON_PID=42\n";
    EXPECT_EQ(IbusAddress(env), "unix:abstract=/tmp/x,guid=1");
    std::ofstream(dir.path() / "ibus/bus/mid-unix-wayland-0") << "IBUS_ADDRESS=unix:path=/w\n";
    EXPECT_EQ(IbusAddress(env), "unix:path=/w");
    env.ibusAddress = "unix:path=/given";
    EXPECT_EQ(IbusAddress(env), "unix:path=/given");
}

TEST(GVariantStringsTest, EveryQuotedStringInOrder) {
    EXPECT_EQ(GVariantStrings("['xkb:us::eng', 'anthy']\n"),
              (std::vector<std::string>{"xkb:us::eng", "anthy"}));
    EXPECT_EQ(GVariantStrings("[('xkb', 'us'), ('ibus', 'mozc-jp')]"),
              (std::vector<std::string>{"xkb", "us", "ibus", "mozc-jp"}));
    EXPECT_EQ(GVariantStrings("@as []"), std::vector<std::string>{});
    EXPECT_EQ(GVariantStrings(R"(['it\'s', "q"])"), (std::vector<std::string>{"it's", "q"}));
}

TEST(IbusEnginesTest, TheJapaneseEngineAndTheLayoutFromEitherList) {
    struct Case {
        const char* name;
        IbusEngines engines;
        std::string japanese;
        std::string layout;
    };
    const std::vector<Case> cases = {
        {"preload: layout and anthy", EnginesFromPreload({"xkb:us::eng", "anthy"}), "anthy",
         "xkb:us::eng"},
        {"preload: a Japanese engine before another input method",
         EnginesFromPreload({"xkb:jp::jpn", "pinyin", "mozc-jp"}), "mozc-jp", "xkb:jp::jpn"},
        {"preload: no Japanese engine, the first input method",
         EnginesFromPreload({"xkb:us::eng", "hangul"}), "hangul", "xkb:us::eng"},
        {"preload: empty", EnginesFromPreload({}), "", ""},
        {"GNOME", EnginesFromGnomeSources({"xkb", "us", "ibus", "anthy"}), "anthy", "xkb:us::"},
        {"GNOME: a variant", EnginesFromGnomeSources({"xkb", "de+nodeadkeys", "ibus", "kkc"}),
         "kkc", "xkb:de:nodeadkeys:"},
        {"GNOME: no IBus source", EnginesFromGnomeSources({"xkb", "jp"}), "", "xkb:jp::"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.engines.japanese, c.japanese);
        EXPECT_EQ(c.engines.layout, c.layout);
    }
}

TEST(ResolveLayoutEngineTest, APrefixStandsForTheEngineOfThatLayout) {
    const std::vector<std::string> names = {"xkb:us:intl:eng", "xkb:us::eng", "anthy"};
    EXPECT_EQ(ResolveLayoutEngine("xkb:us::", names), "xkb:us::eng");
    EXPECT_EQ(ResolveLayoutEngine("xkb:us:intl:", names), "xkb:us:intl:eng");
    EXPECT_EQ(ResolveLayoutEngine("xkb:fr::", names), "");
    EXPECT_EQ(ResolveLayoutEngine("xkb:us::eng", {}), "xkb:us::eng");
}

}  // namespace
}  // namespace mojikoro::platform
