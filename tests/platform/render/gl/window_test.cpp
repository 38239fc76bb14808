// The game's window on a real X server (a virtual one started for the test):
// what the offscreen driver cannot show. Full screen asked for without a
// window manager to grant it, and a window destroyed by another program.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "platform/sdl/SdlEvents.h"

// Last: these bring Xlib's headers, which define macros with common names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

extern char** environ;

using namespace yr;

namespace {

// An X server of the test's own, on the first free display, and SDL pointed
// at it for as long as it lives.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        char c;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        name_ = ":" + number;
        setenv("DISPLAY", name_.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    ~VirtualDisplay() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        unsetenv("DISPLAY");
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

struct Window {
    Engine engine;
    GlRenderSystem* gfx = nullptr;
    SDL_Window* sdlWindow = nullptr;
    std::string error;

    Window() {
        engine.screen().width = 640;
        engine.screen().height = 400;
        installRenderAssets(engine);
        GlRenderOptions options;
        options.window = true;
        options.vsync = false;
        gfx = GlRenderSystem::install(engine, options, &error);
        if (gfx) engine.createObject("Camera").addComponent<Camera>();
        sdlWindow = SDL_GL_GetCurrentWindow();
    }
    void press(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        engine.system<SdlEvents>()->inject(e);
        engine.step(1.0f / 72);
    }
    unsigned long xWindow() const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
        return info.info.x11.window;
    }
};

// With no window manager to grant the desktop's full screen, F11 lays the
// window over the whole display itself, and puts it back; the game draws at
// whatever size the window has.
TEST(GameWindow, FullScreenWithoutAWindowManagerCoversTheDisplayAndComesBack) {
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    Window w;
    ASSERT_TRUE(w.gfx) << w.error;
    w.engine.step(1.0f / 72);
    Display* x = XOpenDisplay(display.name().c_str());
    ASSERT_TRUE(x);
    auto xSize = [&] {
        XWindowAttributes a;
        EXPECT_TRUE(XGetWindowAttributes(x, w.xWindow(), &a));
        return std::pair{a.width, a.height};
    };
    auto drawnSize = [&] {
        const std::string path = w.engine.dataDir() + "/shot.png";
        w.gfx->requestScreenshot(path);
        w.engine.step(1.0f / 72);
        std::string error;
        auto shot = Texture::loadFile(path, &error);
        EXPECT_TRUE(shot) << error;
        return shot ? std::pair{shot->width, shot->height} : std::pair{0, 0};
    };
    const std::pair<int, int> windowed{640, 400}, full{1280, 800};  // the window's, and the virtual screen's
    ASSERT_EQ(xSize(), windowed);
    w.press(SDLK_F11);
    EXPECT_EQ(xSize(), full);
    EXPECT_EQ(drawnSize(), full);
    EXPECT_TRUE(w.engine.screen().fullScreen);
    w.press(SDLK_F11);
    EXPECT_EQ(xSize(), windowed);
    EXPECT_EQ(drawnSize(), windowed);
    XCloseDisplay(x);
}

TEST(GameWindow, AWindowDestroyedFromOutsideEndsTheGameAsTheCloseButtonDoes) {
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    Window w;
    ASSERT_TRUE(w.gfx) << w.error;
    w.engine.step(1.0f / 72);
    ASSERT_FALSE(w.engine.quitRequested());

    // What a window manager's kill or a script does.
    Display* x = XOpenDisplay(display.name().c_str());
    ASSERT_TRUE(x);
    XDestroyWindow(x, w.xWindow());
    XSync(x, False);
    XCloseDisplay(x);

    // Without a guard, Xlib ends the process at the next request on the window.
    for (int i = 0; i < 3 && !w.engine.quitRequested(); ++i) w.engine.step(1.0f / 72);
    EXPECT_TRUE(w.engine.quitRequested());
}

}  // namespace
