#pragma once
// The drawing system of the frame: owns the GL context (a window, or
// offscreen), draws what the main camera sees at the render hook, and takes
// screenshots. In a window it draws every frame, handles F11 (full screen)
// and F12 (a screenshot into <data folder>/screenshots/), keeps
// engine.screen() at the window's size, and asks the game to quit when the
// window is destroyed from outside. Offscreen it draws only when a
// picture is asked for, so headless runs stay fast.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/math/Quaternion.h"
#include "platform/render/DrawList.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GlRenderer.h"

namespace yr {

class GlContext;
class Font;

// One eye of a headset frame, in world space.
struct EyeView {
    Vector3 position;
    Quaternion rotation;
    float tanLeft = -1, tanRight = 1, tanDown = -1, tanUp = 1;  // the eye's field of view
    unsigned texture = 0;         // GL texture of the image to draw into
    unsigned internalFormat = 0;  // its GL format
    int width = 0, height = 0;
};

struct GlRenderOptions {
    bool window = false;
    bool vsync = true;
    std::string title = "Yarn Race";
};

class GlRenderSystem : public EngineSystem {
public:
    // Adds the system to the engine; nullptr with `error` set when no GL
    // context can be had (no display, no driver).
    static GlRenderSystem* install(Engine& engine, const GlRenderOptions& options, std::string* error);
    ~GlRenderSystem() override;

    int order() const override { return 50; }
    void beginFrame(Engine& engine) override;
    void render(Engine& engine) override;

    // The picture of this frame's render is written to `path` (a PNG).
    void requestScreenshot(std::string path) {
        screenshotPath_ = std::move(path);
        screenshotByKey_ = false;
    }
    bool screenshotPending() const { return screenshotPath_.has_value(); }
    // Path of the last screenshot written, empty if none.
    const std::string& lastScreenshot() const { return lastScreenshot_; }
    const std::string& lastError() const { return lastError_; }

    // A headset frame: the main camera's scene drawn into each eye's image,
    // culled and sorted once for all of them, with the screen overlay on
    // each. This frame's render then shows the first eye in the window (and
    // a screenshot is of it).
    // False when there is no main camera (nothing is drawn).
    bool drawEyes(Engine& engine, const std::vector<EyeView>& eyes);

    // Draws the engine's current state now and returns the picture.
    Image renderNow(Engine& engine);
    // Draws the current state and waits for the GPU, without reading back.
    void drawNow(Engine& engine);
    // The 3D image of the last frame before scaling and effects.
    Image lastSceneImage() const;
    const FrameStats& stats() const;
    bool hasWindow() const;
    // The driver's own name for what draws (GL_RENDERER).
    std::string rendererName() const;
    // Makes the system's GL context current (others may share it).
    void makeCurrent();
    // The next free screenshots/screenshot-NNNN.png in the data folder.
    static std::string nextScreenshotPath(const std::string& dataDir);

    GlRenderSystem(std::unique_ptr<GlContext> context, std::unique_ptr<GlRenderer> renderer);

private:
    void drawFrame(Engine& engine);
    void writeScreenshot(Engine& engine, const std::string& path);

    std::unique_ptr<GlContext> context_;
    std::unique_ptr<GlRenderer> renderer_;
    DrawList list_;
    std::optional<std::string> screenshotPath_;
    std::string lastScreenshot_, lastError_;
    bool fullScreen_ = false;
    bool windowLostSeen_ = false;
    bool screenshotByKey_ = false;  // the pending screenshot was asked for with F12
    bool eyesDrawn_ = false;  // this frame's output is a headset frame's mirror
};

}  // namespace yr
