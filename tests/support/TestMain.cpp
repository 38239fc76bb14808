// Every test program runs headless: no display, no sound card, no saves in
// the user's home.
#include <dlfcn.h>

#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/core/Log.h"

// Under the address sanitizer: the leak check skips what outside libraries
// keep for themselves, as tests/lsan.supp names them, however the program is
// run.
extern "C" const char* __lsan_default_options() { return "suppressions=" YARNRACE_SOURCE_DIR "/tests/lsan.supp"; }

namespace {

// Under the address sanitizer: loads the GL driver now and keeps it loaded
// for good, so that a GL context closed mid-run does not unload it before the
// leak check, which can then name the driver's own leaks and skip them.
void pinGlDriver() {
#ifdef __SANITIZE_ADDRESS__
    for (const char* name : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so"})
        if (dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) return;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    yr::Log::setEcho(std::getenv("YARNRACE_TEST_LOG") != nullptr);
    pinGlDriver();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
