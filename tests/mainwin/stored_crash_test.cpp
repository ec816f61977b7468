// SPDX-License-Identifier: GPL-3.0-or-later
// A save killed at any moment leaves the stored-strings file whole: the old list or the new.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "mainwin/stored_strings.h"
#include "platform/atomic_file.h"
#include "tests/platform/temp_dir.h"

namespace mojikoro::mainwin {
namespace {

// String n is 50,000 copies of the character c + n: from 'a' string 1 is all 'b', from 'A' it is
// all 'B'. Old and new list differ in each string, so a mixture of the two equals neither text.
StoredStrings Filled(char c) {
    StoredStrings s;
    // Large strings, so that a kill often lands in the middle of writing them.
    for (int n = 1; n <= kStoredStringCount; ++n)
        s[n] = std::string(50'000, static_cast<char>(c + n));
    return s;
}

TEST(StoredStringsCrashSafety, SaveKilledAtRandomMomentsLeavesOldOrNewFile) {
    testing::TempDir dir;
    const std::string path = dir.File("MOJIKORO.STR");
    const StoredStrings oldList = Filled('a'), newList = Filled('A');
    const std::string oldText = FormatStoredStrings(oldList),
                      newText = FormatStoredStrings(newList);
    // The file must exist before the first round, since a kill may come before the child has
    // finished a single save.
    ASSERT_TRUE(SaveStoredStrings(path, oldList));

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMicros(0, 20'000);
    int kills = 0;
    for (int round = 0; round < 150; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it cannot run on into the rest of the test; it
            // ends by the signal. The first save writes newList.
            for (bool flip = false;; flip = !flip)
                SaveStoredStrings(path, flip ? oldList : newList);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Once the child is reaped, nothing writes the file while it is read below.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        kills += WIFSIGNALED(status) ? 1 : 0;
        auto text = platform::ReadWholeFile(path);
        ASSERT_TRUE(text.has_value()) << "no file after kill " << round;
        ASSERT_TRUE(*text == oldText || *text == newText)
            << "half a file after kill " << round << " (" << text->size() << " bytes)";
        EXPECT_EQ(LoadStoredStrings(path).count, kStoredStringCount);
    }
    // A child that ended by itself would not count here.
    EXPECT_EQ(kills, 150);
}

}  // namespace
}  // namespace mojikoro::mainwin
