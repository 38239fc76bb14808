/*
 * Ties the GL context and the renderer to the engine's frame. beginFrame turns window events into
 * the engine's screen size, a full screen switch or a queued screenshot; render then draws through
 * drawFrame, unless drawEyes has already filled the output this frame, saves the queued picture
 * and shows the output in the window. renderNow and drawNow draw into that same output outside the
 * frame's path, without showing it. The renderer's GL calls need the context current, which
 * drawFrame and drawEyes see to before they draw.
 */
#include "platform/render/gl/GlRenderSystem.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>
#include <algorithm>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/render/Text3D.h"
#include "platform/render/gl/GlContext.h"
#include "platform/sdl/SdlEvents.h"

namespace yr {

GlRenderSystem::GlRenderSystem(std::unique_ptr<GlContext> context, std::unique_ptr<GlRenderer> renderer)
    : context_(std::move(context)), renderer_(std::move(renderer)) {}

GlRenderSystem::~GlRenderSystem() {
    // GL objects go while their context is still current.
    if (context_) context_->makeCurrent();
    // Reset by hand in this order, because the renderer's destructor deletes GL objects and needs
    // the context alive to do it.
    renderer_.reset();
    context_.reset();
}

namespace {

// The driver and the frame's buffers give back and take again megabytes of
// memory every frame. glibc would return the top of its heap to the system
// at each of those frees and fault it in again at the next frame, which cost
// a software renderer's main thread a third of its time; keeping what it
// has costs only the memory of the busiest frame.
void keepHeapWarm() {
#ifdef __GLIBC__
    // A static local is initialised on the first call only, so installing a second system does not
    // repeat the settings.
    static const bool once = [] {
        // 512 << 20 is 512 MiB (536870912), which still fits the int that mallopt takes.
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
        mallopt(M_TOP_PAD, 64 << 20);
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)once;
#endif
}

}  // namespace

// The context comes first because GlRenderer::create compiles shaders and makes buffers at once,
// so it needs a current context. If either step fails, the unique_ptrs undo what was made and the
// engine has not been touched.
GlRenderSystem* GlRenderSystem::install(Engine& engine, const GlRenderOptions& options, std::string* error) {
    keepHeapWarm();
    GlContext::Options o;
    o.window = options.window;
    o.vsync = options.vsync;
    o.title = options.title;
    o.width = engine.screen().width;
    o.height = engine.screen().height;
    auto context = GlContext::create(o, error);
    if (!context) return nullptr;
    auto renderer = GlRenderer::create(error);
    if (!renderer) return nullptr;
    // The drawable can differ in pixels from the size asked for, so the screen takes the real one.
    // A size of zero is ignored and the old one stays.
    if (options.window) {
        int w = 0, h = 0;
        context->drawableSize(w, h);
        if (w > 0 && h > 0) engine.screen().width = w, engine.screen().height = h;
    }
    // beginFrame reads its events from this system and handles no keys or resizes without it.
    engine.ensureSystem<SdlEvents>();
    return &engine.addSystem<GlRenderSystem>(std::move(context), std::move(renderer));
}

bool GlRenderSystem::hasWindow() const { return context_->hasWindow(); }

std::string GlRenderSystem::rendererName() const { return context_->rendererName(); }
void GlRenderSystem::makeCurrent() { context_->makeCurrent(); }

const FrameStats& GlRenderSystem::stats() const { return renderer_->stats(); }

// Tries the numbers from 1 up and returns the first name not on disk; no file is made, so two
// calls before a save give the same path. Past 9999 the number just grows a digit, and with all
// 99999 taken the answer is the unnumbered screenshot.png, whether it exists or not.
std::string GlRenderSystem::nextScreenshotPath(const std::string& dataDir) {
    std::filesystem::path dir = std::filesystem::path(dataDir) / "screenshots";
    std::error_code ec;
    for (int i = 1; i < 100000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "screenshot-%04d.png", i);
        auto p = dir / name;
        // With an error_code a failed check returns false instead of throwing, so the name counts
        // as free and the trouble surfaces when the picture is saved.
        if (!std::filesystem::exists(p, ec)) return p.string();
    }
    return (dir / "screenshot.png").string();
}

void GlRenderSystem::beginFrame(Engine& engine) {
    if (hasWindow() && context_->windowLost() && !windowLostSeen_) {
        // Closed from outside: end as the close button does.
        windowLostSeen_ = true;
        Log::info("the game window was closed");
        engine.requestQuit();
    }
    auto* events = engine.system<SdlEvents>();
    if (!events) return;
    for (const SDL_Event& e : events->events()) {
        if (e.type == SDL_WINDOWEVENT && hasWindow() &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)) {
            int w = 0, h = 0;
            context_->drawableSize(w, h);
            if (w > 0 && h > 0) engine.screen().width = w, engine.screen().height = h;
        } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            // Repeats are filtered out above, so holding F11 down toggles once.
            if (e.key.keysym.sym == SDLK_F11 && hasWindow()) {
                fullScreen_ = !fullScreen_;
                // On failure the flag is turned back, so fullScreen_ and the engine's screen keep
                // saying the same.
                if (context_->setFullScreen(fullScreen_)) engine.screen().fullScreen = fullScreen_;
                else fullScreen_ = !fullScreen_;
            } else if (e.key.keysym.sym == SDLK_F12) {
                requestScreenshot(nextScreenshotPath(engine.dataDir()));
                // Must follow requestScreenshot, which clears this flag for requests made by code.
                screenshotByKey_ = true;
            }
        }
    }
}

void GlRenderSystem::drawFrame(Engine& engine) {
    context_->makeCurrent();
    const Screen& screen = engine.screen();
    FrameSettings s;
    s.outputWidth = screen.width;
    s.outputHeight = screen.height;
    static const std::vector<OverlayLine> noLines;
    auto* overlay = engine.system<ScreenOverlay>();
    const auto& lines = overlay ? overlay->lines() : noLines;
    // The font is fetched only when there is text, and this shared_ptr keeps it alive while the
    // renderer uses the raw pointer.
    std::shared_ptr<Font> font = lines.empty() ? nullptr : defaultFont(engine);
    Camera* camera = Camera::main(engine);
    if (!camera) {
        renderer_->drawEmpty(s, Color::black(), lines, font.get());
        return;
    }
    s.samples = camera->samples();
    s.renderScale = camera->clampedRenderScale();
    s.imageEffect = camera->imageEffect.get();
    s.veil = camera->veil;
    s.fieldOfView = camera->fieldOfView;
    // Rounded as GlRenderer::draw rounds, so the scene is collected for the size it is drawn at:
    // 1280 wide at a scale of 0.75 gives 960.
    const int sw = std::max(1, int(std::lround(float(s.outputWidth) * s.renderScale)));
    const int sh = std::max(1, int(std::lround(float(s.outputHeight) * s.renderScale)));
    collectScene(engine, *camera, sw, sh, list_);
    renderer_->draw(list_, s, lines, font.get());
}

// Reads the output image, so it has to run after drawing. lastScreenshot_ changes only on success
// and lastError_ only on failure.
void GlRenderSystem::writeScreenshot(Engine& engine, const std::string& path) {
    Image img = renderer_->readOutput();
    std::string error;
    const bool saved = img.savePng(path, &error);
    if (saved) {
        lastScreenshot_ = path;
        Log::info("screenshot: " + path);
    } else {
        lastError_ = error;
        Log::error(error);
    }
    // The player pressed F12 in the window: say where the picture went there too.
    if (screenshotByKey_) ScreenOverlay::notice(engine, saved ? "Screenshot saved: " + path : "No screenshot: " + error);
    screenshotByKey_ = false;
}

bool GlRenderSystem::drawEyes(Engine& engine, const std::vector<EyeView>& eyes) {
    Camera* camera = Camera::main(engine);
    if (!camera || eyes.empty()) return false;
    context_->makeCurrent();
    // One view that holds every eye's: the widest angles each way, from a
    // point far enough behind the eyes that each eye's frustum lies inside.
    const EyeView& first = eyes.front();
    float l = first.tanLeft, r = first.tanRight, d = first.tanDown, u = first.tanUp;
    Vector3 middle;
    for (const EyeView& e : eyes) {
        l = std::min(l, e.tanLeft), r = std::max(r, e.tanRight), d = std::min(d, e.tanDown), u = std::max(u, e.tanUp);
        middle += e.position;
    }
    middle = middle / float(eyes.size());
    float spread = 0;
    for (const EyeView& e : eyes) spread = std::max(spread, Vector3::distance(e.position, middle));
    // Left and down tangents are negative, hence the signs. The floor keeps the division below
    // finite when a side is at or across the axis.
    const float narrowest = std::max(1e-3f, std::min({-l, r, -d, u}));
    // At this distance the narrowest side of the joint view has opened by `spread`. Eyes 0.064
    // apart have a spread of 0.032; with a narrowest tangent of 0.8 the apex moves back 0.04.
    const float back = spread / narrowest;
    const Vector3 apex = middle - (first.rotation * Vector3::forward()) * back;
    // The far plane is pushed out by `back`, since the apex sits that much behind the eyes.
    const RenderView both = RenderView::fromFrustum(apex, first.rotation, l, r, d, u, camera->nearClip,
                                                    camera->farClip + back, first.width, first.height);
    collectScene(engine, *camera, both, list_);

    std::vector<EyeTarget> targets;
    for (const EyeView& e : eyes) {
        RenderView v = RenderView::fromFrustum(e.position, e.rotation, e.tanLeft, e.tanRight, e.tanDown, e.tanUp,
                                               camera->nearClip, camera->farClip, e.width, e.height);
        targets.push_back({v.viewProjection, e.position, e.texture, e.internalFormat, e.width, e.height, e.tanLeft,
                           e.tanRight, e.tanDown, e.tanUp});
    }
    static const std::vector<OverlayLine> noLines;
    auto* overlay = engine.system<ScreenOverlay>();
    const auto& lines = overlay ? overlay->lines() : noLines;
    std::shared_ptr<Font> font = lines.empty() ? nullptr : defaultFont(engine);
    renderer_->drawEyes(list_, targets, camera->samples(), camera->veil, lines, font.get(), engine.screen().width,
                        engine.screen().height);
    eyesDrawn_ = true;
    return true;
}

void GlRenderSystem::render(Engine& engine) {
    // After a headset frame the output already holds its mirror.
    const bool mirror = eyesDrawn_;
    // Cleared before the early returns, so a mirror is not taken for the picture of a later frame.
    eyesDrawn_ = false;
    if (!hasWindow() && !screenshotPath_) return;
    if (hasWindow() && context_->windowLost()) return;
    int w = 0, h = 0;
    if (hasWindow()) {
        // Read for every frame: leaving full screen may bring no resize event,
        // and a frame drawn for another size is cropped when shown.
        context_->drawableSize(w, h);
        if (w > 0 && h > 0) engine.screen().width = w, engine.screen().height = h;
    }
    // In the mirror case the context is current from drawEyes.
    if (!mirror) drawFrame(engine);
    if (screenshotPath_) {
        writeScreenshot(engine, *screenshotPath_);
        screenshotPath_.reset();
    }
    if (hasWindow()) {
        renderer_->present(w, h);
        context_->swap();
    }
}

Image GlRenderSystem::renderNow(Engine& engine) {
    drawFrame(engine);
    return renderer_->readOutput();
}

void GlRenderSystem::drawNow(Engine& engine) {
    drawFrame(engine);
    renderer_->finish();
}

// No draw comes before the read here, so the context is made current first. After a headset frame
// this is the mirror.
Image GlRenderSystem::lastSceneImage() const {
    context_->makeCurrent();
    return renderer_->readScene();
}

}  // namespace yr
