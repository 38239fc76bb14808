#pragma once
// An OpenGL 3.3 core context from SDL: in a resizable window, or offscreen
// (SDL's offscreen video driver, EGL on Mesa) for headless frames and tests.
#include <memory>
#include <string>

struct SDL_Window;

namespace yr {

class GlContext {
public:
    struct Options {
        bool window = false;  // else offscreen: nothing appears on screen
        int width = 1280, height = 720;
        bool vsync = true;
        std::string title = "Yarn Race";
    };

    // nullptr with `error` set when no context can be made.
    static std::unique_ptr<GlContext> create(const Options& options, std::string* error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool hasWindow() const { return windowed_; }
    SDL_Window* window() const { return window_; }
    void makeCurrent();
    void swap();
    // Size of the window's drawable area in pixels.
    void drawableSize(int& width, int& height) const;
    bool setFullScreen(bool on);
    // The window was destroyed by another program; nothing more can be
    // shown in it.
    bool windowLost() const;
    std::string rendererName() const { return renderer_; }

private:
    GlContext() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool windowed_ = false;
    // Where the window stood before full screen laid it over the display by hand.
    int windowed_x_ = 0, windowed_y_ = 0, windowed_w_ = 0, windowed_h_ = 0;
    std::string renderer_;
};

}  // namespace yr
