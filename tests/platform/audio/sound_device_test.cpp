// Opening the machine's own sound device. On a machine without a sound card
// the sound libraries would fill the terminal with errors of their own; the
// game says in one line that it runs without sound, and they say nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/OpenAlBackend.h"

using namespace yr;

namespace {

// In a fresh process, so that OpenAL reads the driver choice anew: the ALSA
// driver, whatever the test run chose, and no log level of the player's.
[[noreturn]] void openTheAlsaDevice() {
    setenv("ALSOFT_DRIVERS", "alsa", 1);
    unsetenv("ALSOFT_LOGLEVEL");
    std::string error;
    auto device = OpenAlBackend::openDevice(&error);
    // Either it opened (a machine with a sound card) or it says why.
    std::_Exit(device || error == "no sound output device" ? 0 : 1);
}

}  // namespace

TEST(SoundDevice, OpeningTheDefaultDeviceLeavesTheTerminalToTheGame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(openTheAlsaDevice(), ::testing::ExitedWithCode(0),
                ::testing::Not(::testing::AnyOf(::testing::HasSubstr("ALSA lib"), ::testing::HasSubstr("AL lib"))));
}
