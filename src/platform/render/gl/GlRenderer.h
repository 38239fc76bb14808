#pragma once
// Draws a DrawList with OpenGL 3.3 core: opaque meshes front to back in
// instanced batches (one draw per mesh and texture), the sky behind them,
// then everything transparent back to front, merging neighbours that share a
// texture. The 3D image is drawn at the camera's render scale with its
// multisampling, then scaled to the output, passed through the camera's image
// effect, and the screen overlay is drawn on top.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/render/Texture.h"
#include "platform/render/ViewVeil.h"

namespace yr {

class Font;
class Material;

struct FrameSettings {
    int outputWidth = 1280, outputHeight = 720;
    int samples = 0;          // 0, 2 or 4
    float renderScale = 1.0f;
    const Material* imageEffect = nullptr;
    ViewVeil veil;             // over the finished 3D image, under the overlay
    float fieldOfView = 60;    // vertical, degrees: where the veil's circles lie
};

// One eye of a headset frame: where it looks from and the image it goes to.
struct EyeTarget {
    Matrix4x4 viewProjection;
    Vector3 position;
    unsigned texture = 0;         // the GL texture of the eye's image
    unsigned internalFormat = 0;  // its GL format (GL_SRGB8_ALPHA8, GL_RGBA8)
    int width = 0, height = 0;
    float tanLeft = -1, tanRight = 1, tanDown = -1, tanUp = 1;  // its field of view
};

struct FrameStats {
    int drawCalls = 0;
    size_t triangles = 0;
    int sceneWidth = 0, sceneHeight = 0;  // size of the 3D image
    int samples = 0;
};

class GlRenderer {
public:
    // Needs a current GL 3.3 context; returns nullptr with `error` set when a
    // shader does not build.
    static std::unique_ptr<GlRenderer> create(std::string* error);
    ~GlRenderer();

    // Draws the frame into the output image (kept until the next frame).
    void draw(const DrawList& list, const FrameSettings& settings, const std::vector<OverlayLine>& overlay,
              const Font* overlayFont);
    // Clears the output to a colour (no camera to draw with).
    void drawEmpty(const FrameSettings& settings, Color color, const std::vector<OverlayLine>& overlay,
                   const Font* overlayFont);
    // Copies the output to the window's framebuffer of the given size.
    void present(int windowWidth, int windowHeight);

    // Draws one frame of `list` into every eye: planned, sorted and uploaded
    // once, then only the draw calls again for each eye. The overlay lines
    // (laid out for a screen of screenWidth x screenHeight) go on each eye in
    // a box of the screen's shape in the middle of the view, over the veil,
    // which each eye has about its own axis. The output
    // image (screen-sized) then holds the first eye, letterboxed: the
    // window's mirror, taken before the images go back to the headset.
    void drawEyes(const DrawList& list, const std::vector<EyeTarget>& eyes, int samples, ViewVeil veil,
                  const std::vector<OverlayLine>& overlay, const Font* overlayFont, int screenWidth, int screenHeight);

    // Waits until the GPU has finished the frame.
    void finish();
    Image readOutput() const;
    // The 3D image as drawn, before scaling and effects.
    Image readScene() const;
    const FrameStats& stats() const { return stats_; }

private:
    GlRenderer() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    FrameStats stats_;
};

}  // namespace yr
