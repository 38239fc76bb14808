#pragma once
// A game in the test headset: the platform installed as the program installs
// it with "--controller vr" (headless, drawing offscreen), the real OpenXR
// loader pointed at the test runtime, and, when the run has the core
// validation layer enabled, a check that the layer was really there and
// reported nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>

#include "TestRuntime.h"
#include "app/Platform.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/vr/OpenXrController.h"
#include "platform/vr/VrRuntime.h"

namespace yr::test {

inline bool validationLayerOn() {
    const char* v = std::getenv("XR_ENABLE_API_LAYERS");
    return v && std::string(v).find("core_validation") != std::string::npos;
}

// Whether a library whose file name holds `part` is loaded in this process.
inline bool libraryLoaded(const std::string& part) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// An X server of the test's own (Xvfb), for the runs with the validation
// layer: the layer knows OpenGL sessions on GLX but not on EGL, so those
// runs draw through a hidden X11 window. Stopped with the test.
struct XDisplay {
    pid_t pid = -1;
    std::string display;

    XDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", nullptr};
        if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid = -1;
        close(fds[1]);
        char buf[16] = {};
        ssize_t n = pid > 0 ? read(fds[0], buf, sizeof buf - 1) : 0;
        close(fds[0]);
        if (n > 0) display = ":" + std::string(buf, size_t(n)).substr(0, std::string(buf, size_t(n)).find('\n'));
    }
    ~XDisplay() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

// Points the loader at the test runtime and the validation layer's report at
// a file of its own; reads the report back.
struct XrEnvironment {
    std::string report;
    std::unique_ptr<XDisplay> x;

    XrEnvironment() {
        setenv("XR_RUNTIME_JSON", YARNRACE_TEST_XR_RUNTIME_JSON, 1);
        if (validationLayerOn()) {
            x = std::make_unique<XDisplay>();
            EXPECT_FALSE(x->display.empty()) << "Xvfb did not start";
            setenv("DISPLAY", x->display.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "xr";
            report = (std::filesystem::temp_directory_path() / ("yarnrace-xr-validation-" + name + ".txt")).string();
            std::filesystem::remove(report);
            setenv("XR_CORE_VALIDATION_EXPORT_TYPE", "text", 1);
            setenv("XR_CORE_VALIDATION_FILE_NAME", report.c_str(), 1);
        }
    }

    ~XrEnvironment() {
        if (!x) return;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        unsetenv("DISPLAY");
    }

    // The layer's findings; empty when it found nothing (or is off).
    std::string findings() const {
        if (report.empty()) return "";
        std::ifstream in(report);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

struct XrGame {
    static constexpr float kDt = 1.0f / 72.0f;

    XrEnvironment env;
    Engine engine;
    bool installed = false;

    explicit XrGame(const xrtest::Config& config = {}) {
        xrtest::reset(config);
        app::PlatformOptions options;
        options.headless = true;
        options.controller.kind = ControllerKind::Vr;
        installed = app::installPlatform(engine, options);
    }
    ~XrGame() {
        // The validation layer is checked while it is still loaded.
        if (validationLayerOn() && headset()) {
            EXPECT_TRUE(libraryLoaded("libXrApiLayer_core_validation")) << "the validation layer is not in between";
        }
    }

    VrRuntime& vr() { return VrRuntime::of(engine); }
    OpenXrController* headset() { return vr().backendAs<OpenXrController>(); }
    bool inHeadset() {
        OpenXrController* h = headset();
        return h && h->inHeadset();
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.step(kDt);
    }
};

// A quarter turn and such, as OpenXR quaternions (x, y, z, w).
inline xrtest::Pose xrPose(float px, float py, float pz, float yawDeg = 0, float pitchDeg = 0) {
    // OpenXR: yaw about +y (positive turns left), pitch about +x (positive looks up).
    const float y = yawDeg * 0.5f * 3.14159265f / 180.0f, p = pitchDeg * 0.5f * 3.14159265f / 180.0f;
    // q = yaw * pitch
    float qx = std::cos(y) * std::sin(p), qy = std::sin(y) * std::cos(p), qz = -std::sin(y) * std::sin(p),
          qw = std::cos(y) * std::cos(p);
    return {{qx, qy, qz, qw}, {px, py, pz}};
}

}  // namespace yr::test
