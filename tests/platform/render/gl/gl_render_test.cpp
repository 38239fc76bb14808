// Offscreen frames of a small fixture scene, checked by the colours at the
// points its layout fixes. Runs with no display (SDL's offscreen driver).
#include <SDL.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "platform/core/Engine.h"
#include "platform/core/Tags.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text3D.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "platform/sdl/SdlEvents.h"
#include "support/VrFixture.h"

using namespace yr;

namespace {

// Renders a small scene and compares single pixels with the colours that should stand at known
// world points. All tests but the last build a Fixture, whose at() projects a world point through
// the scene's own camera to choose the pixel. Images come either straight from frame() or from the
// PNG that a screenshot request leaves after the next engine step. Materials are unlit, so a pixel
// can be compared with the material's colour without working out any shading. A failed install
// leaves the render system null, so each test checks for that before it draws.
std::shared_ptr<Material> flat(Color c, bool transparent = false) {
    auto m = std::make_shared<Material>();
    m->color = c;
    m->lit = false;
    m->transparent = transparent;
    return m;
}

// A camera at z = -10 looking along +z at: a red cube (upper left), a blue
// sprite (upper middle), white text (upper right), a half-transparent white
// quad (middle), a disabled yellow cube (lower left), an inactive magenta cube
// (lower right) and a green line along the bottom, on black.
struct Fixture {
    // Comes first because gfx and camera are plain pointers to things made through this engine;
    // neither may be used once it is gone.
    Engine engine;
    GlRenderSystem* gfx = nullptr;
    Camera* camera = nullptr;
    // The constructor places the objects at these points and the tests sample at the same ones, so
    // moving one moves object and probe together. The probe at (-3, -2.1, 0) in the first test is
    // written out by hand and has to stay between the lower cubes and the line.
    Vector3 cube{-3, 1.5f, 0}, sprite{0, 1.5f, 0}, text{3, 1.5f, 0}, glass{0, -0.5f, 0}, disabled{-3, -1, 0},
        inactive{3, -1, 0}, line{0, -2.6f, 0};

    explicit Fixture(int width = 320, int height = 180) {
        engine.screen().width = width;
        engine.screen().height = height;
        installRenderAssets(engine);
        std::string error;
        gfx = GlRenderSystem::install(engine, {}, &error);
        // A constructor cannot use the ASSERT macros, which return from the function, so the
        // failure is only recorded here. Building the scene goes on, and the test itself has to
        // stop on a null gfx.
        if (!gfx) ADD_FAILURE() << error;

        GameObject& cam = engine.createObject("Camera");
        cam.transform().setPosition({0, 0, -10});
        camera = &cam.addComponent<Camera>();
        // Black makes an object that is not drawn, and the blend behind the glass, come out as
        // known colours.
        camera->clearColor = Color::black();

        addCube("Red", cube, Color::red());
        // Hidden through its renderer alone, while the next cube is hidden through its whole
        // object: two separate ways of not being drawn.
        addCube("Disabled", disabled, Color::yellow()).setEnabled(false);
        addCube("Inactive", inactive, Color::magenta()).gameObject().setActive(false);

        GameObject& s = engine.createObject("Sprite");
        s.transform().setPosition(sprite);
        auto& sr = s.addComponent<SpriteRenderer>();
        sr.color = Color::blue();
        sr.size = {1.2f, 1.2f};

        GameObject& t = engine.createObject("Text");
        t.transform().setPosition(text);
        auto& tx = t.addComponent<Text3D>();
        tx.text = "<b>HI</b>";
        tx.characterSize = 1.5f;

        GameObject& q = engine.createObject("Glass");
        q.transform().setPosition(glass);
        q.transform().setLocalScale({1.5f, 1.5f, 1});
        auto& qr = q.addComponent<MeshRenderer>();
        qr.mesh = engine.assets().get<Mesh>("quad");
        qr.sharedMaterial = flat({1, 1, 1, 0.5f}, true);

        auto& l = engine.createObject("Line").addComponent<LineRenderer>();
        // The line's object is never moved, so these points alone place it: from (-4, -2.6, 0) to
        // (4, -2.6, 0), with the tests' sample point halfway along.
        l.positions = {line + Vector3{-4, 0, 0}, line + Vector3{4, 0, 0}};
        l.widthMultiplier = 0.3f;
        l.material = flat(Color::green());
    }
    MeshRenderer& addCube(const char* name, Vector3 at, Color c) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(at);
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = engine.assets().get<Mesh>("cube");
        r.sharedMaterial = flat(c);
        return r;
    }
    Image frame() { return gfx->renderNow(engine); }
    // Projects with the image's own size, not the screen's, so the same world point can be looked
    // up in a smaller image: the middle of the view is pixel (160, 90) at 320x180 and (80, 45) at
    // 160x90. The point must lie inside the picture, as nothing here checks the range.
    Color at(const Image& img, Vector3 world) const {
        Vector3 p = camera->worldToScreenPoint(world, img.width, img.height);
        return img.pixel(int(p.x), int(p.y));
    }
};

// One step of an 8-bit channel is about 0.004, so 0.02 allows some five steps of rounding; a half
// blend, for one, falls between 127 and 128. Alpha is not compared.
void expectColor(Color got, Color want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 0.02f) << what;
    EXPECT_NEAR(got.g, want.g, 0.02f) << what;
    EXPECT_NEAR(got.b, want.b, 0.02f) << what;
}

// A file that cannot be opened gives an empty string, so callers must check the size before they
// compare contents.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(GlRender, FixtureSceneShowsEachKindOfRendererWhereItStands) {
    Fixture f;
    ASSERT_TRUE(f.gfx);
    Image img = f.frame();
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 180);
    expectColor(f.at(img, f.cube), Color::red(), "cube");
    expectColor(f.at(img, f.sprite), Color::blue(), "sprite");
    expectColor(f.at(img, f.line), Color::green(), "line");
    // Half of white over black: 1 * 0.5 + 0 * 0.5 = 0.5 in each channel.
    expectColor(f.at(img, f.glass), Color{0.5f, 0.5f, 0.5f}, "half-transparent quad over black");
    expectColor(f.at(img, f.disabled), Color::black(), "disabled renderer");
    expectColor(f.at(img, f.inactive), Color::black(), "inactive object");
    expectColor(f.at(img, {-3, -2.1f, 0}), Color::black(), "between the cubes and the line");

    // The text: bright strokes inside its box, background around it.
    auto* text = f.engine.find("Text")->getComponent<Text3D>();
    // The block's edges are relative to the text object, hence the sums with f.text below.
    const TextBlock& block = text->layout();
    Vector3 lo = f.camera->worldToScreenPoint(f.text + Vector3{block.left, block.bottom, 0}, 320, 180);
    Vector3 hi = f.camera->worldToScreenPoint(f.text + Vector3{block.right, block.top, 0}, 320, 180);
    float brightest = 0;
    // Pixel rows count downwards, so the block's top, hi, has the smaller y and the loop starts
    // there. The brightest pixel is taken because the glyph shapes decide where the strokes fall.
    for (int y = int(hi.y); y <= int(lo.y); ++y)
        for (int x = int(lo.x); x <= int(hi.x); ++x) brightest = std::max(brightest, img.pixel(x, y).g);
    EXPECT_GT(brightest, 0.9f);
    expectColor(img.pixel(int(hi.x) + 4, int(hi.y) - 4), Color::black(), "beside the text");

    // A transparent quad in front of the cube tints it rather than hiding it.
    auto& veil = f.engine.createObject("Veil").addComponent<MeshRenderer>();
    veil.mesh = f.engine.assets().get<Mesh>("quad");
    veil.sharedMaterial = flat({1, 1, 1, 0.5f}, true);
    // One unit nearer to the camera, which stands at z = -10, so the quad is in front of the cube.
    veil.transform().setPosition(f.cube + Vector3{0, 0, -1});
    // Needs a new frame, as img was taken before the veil existed. Half white over red gives 0.5 +
    // 1 * 0.5 = 1 in red and 0.5 + 0 = 0.5 in green and blue.
    expectColor(f.at(f.frame(), f.cube), Color{1, 0.5f, 0.5f}, "red behind half white");
}

TEST(GlRender, TwoRendersOfOneSceneGiveTheSameBytes) {
    std::string a, b;
    for (std::string* out : {&a, &b}) {
        // Built anew on each pass, so the second picture owes nothing to the first engine's state.
        Fixture f;
        ASSERT_TRUE(f.gfx);
        // Equal fixed steps give both runs the same time at the moment of the picture.
        for (int i = 0; i < 3; ++i) f.engine.step(1.0f / 72);
        std::string path = f.engine.dataDir() + "/frame.png";
        // Only a request: the step that follows takes the picture, so the file may not be read
        // before it.
        f.gfx->requestScreenshot(path);
        f.engine.step(1.0f / 72);
        ASSERT_EQ(f.gfx->lastScreenshot(), path);
        *out = readFile(path);
    }
    // Without this, two missing or empty files would count as equal.
    ASSERT_GT(a.size(), 100u);
    // Compared as a bool so that a failure does not print two whole PNG files.
    EXPECT_TRUE(a == b);
}

TEST(GlRender, RenderScaleSamplesAndImageEffectShapeTheImage) {
    Fixture f(320, 180);
    ASSERT_TRUE(f.gfx);
    f.camera->renderScale = 0.5f;
    Image out = f.frame();
    // The image before it is scaled up: 320 * 0.5 = 160 by 180 * 0.5 = 90.
    Image scene = f.gfx->lastSceneImage();
    EXPECT_EQ(scene.width, 160);
    EXPECT_EQ(scene.height, 90);
    EXPECT_EQ(out.width, 320);  // scaled back up to the output
    expectColor(f.at(out, f.cube), Color::red(), "cube at half scale");
    expectColor(f.at(scene, f.cube), Color::red(), "cube in the small image");

    // Edges: without multisampling a pixel is all cube or all background;
    // with 4 samples the rim has blends.
    auto blendsOnRim = [&](int samples) {
        // Undoes the half scale set above, which would otherwise still apply here.
        f.camera->renderScale = 1;
        f.camera->antiAliasing = samples;
        Image img = f.frame();
        // Makes sure the sample count asked for is the one used; otherwise the counts of blends
        // would prove nothing.
        EXPECT_EQ(f.gfx->stats().samples, samples);
        int blends = 0;
        Vector3 c = f.camera->worldToScreenPoint(f.cube, img.width, img.height);
        for (int y = int(c.y) - 20; y < int(c.y) + 20; ++y)
            for (int x = int(c.x) - 20; x < int(c.x) + 20; ++x) {
                float r = img.pixel(x, y).r;
                // The cube is one flat red on black, so a red value in between can only come from
                // its rim. With one of four samples covered, for example, a pixel averages to
                // 0.25.
                if (r > 0.05f && r < 0.95f) ++blends;
            }
        return blends;
    };
    EXPECT_EQ(blendsOnRim(0), 0);
    EXPECT_GT(blendsOnRim(4), 0);

    // Cross-hatching draws the grey of the glass as paper crossed by strokes.
    f.camera->antiAliasing = 0;
    auto hatch = std::make_shared<Material>();
    hatch->shader = Material::kCrossHatch;
    f.camera->imageEffect = hatch;
    Image hatched = f.frame();
    if (std::getenv("YARNRACE_TEST_PICTURES")) hatched.savePng("hatched.png", nullptr);
    Vector3 g = f.camera->worldToScreenPoint(f.glass, hatched.width, hatched.height);
    float darkest = 1, lightest = 0;
    // Twenty pixels along one row through the glass. Plain grey would be near 0.5 throughout, so
    // finding both a dark and a light pixel shows that the effect ran.
    for (int x = int(g.x) - 10; x < int(g.x) + 10; ++x) {
        float v = hatched.pixel(x, int(g.y)).g;
        darkest = std::min(darkest, v);
        lightest = std::max(lightest, v);
    }
    EXPECT_LT(darkest, 0.2f);
    EXPECT_GT(lightest, 0.6f);
}

// What hangs under the camera (the HUD) and a menu on the layer "UI" are
// drawn over the world, so a wall right before the eyes hides neither. At
// half render scale they are drawn at the window's resolution: their edges
// stay hard where the world's are blurred by the scaling.
TEST(GlRender, TheHudIsDrawnOverTheWorldAndAtTheWindowsResolution) {
    Fixture f(320, 180);
    ASSERT_TRUE(f.gfx);
    GameObject& eyes = f.camera->gameObject();
    auto sprite = [&](const char* name, Transform* parent, Vector3 at, Color c) -> GameObject& {
        GameObject& o = f.engine.createObject(name, parent);
        o.transform().setLocalPosition(at);
        auto& r = o.addComponent<SpriteRenderer>();
        r.color = c;
        r.size = {0.5f, 0.5f};
        return o;
    };
    // A grey wall half a unit before the eyes, over the whole view.
    MeshRenderer& wall = f.addCube("Wall", {0, 0, -9.5f}, Color::gray());
    wall.transform().setLocalScale({40, 40, 0.1f});
    // The HUD, 2 units ahead, left; a menu on the UI layer, its sprite a
    // child, 2 units ahead, right; a world sprite on the near side of the
    // wall, low in the middle, for the edges.
    sprite("Hud", &eyes.transform(), {-0.6f, 0, 2}, Color::green());
    GameObject& menu = f.engine.createObject("Menu");
    menu.setLayer(layers::UI);
    menu.transform().setPosition({0.6f, 0, -8});
    sprite("MenuFace", &menu.transform(), Vector3::zero(), Color::yellow());
    sprite("Near", nullptr, {0, -0.12f, -9.6f}, Color::cyan()).transform().setLocalScale({0.2f, 0.2f, 1});

    Image img = f.frame();
    if (std::getenv("YARNRACE_TEST_PICTURES")) img.savePng("hud-over-wall.png", nullptr);
    expectColor(f.at(img, eyes.transform().position() + Vector3(-0.6f, 0, 2)), Color::green(), "the HUD");
    expectColor(f.at(img, {0.6f, 0, -8}), Color::yellow(), "the menu");
    expectColor(f.at(img, {0, 0.6f, -8}), Color::gray(), "the wall elsewhere");

    // Across the left edge of the HUD and of the world's sprite, at half
    // scale: pixels neither background nor sprite.
    f.camera->renderScale = 0.5f;
    img = f.frame();
    if (std::getenv("YARNRACE_TEST_PICTURES")) img.savePng("hud-half-scale.png", nullptr);
    auto blends = [&](Vector3 centre, float halfWidth, Color c) {
        Vector3 mid = f.camera->worldToScreenPoint(centre, img.width, img.height);
        Vector3 left = f.camera->worldToScreenPoint(centre - Vector3(halfWidth, 0, 0), img.width, img.height);
        int n = 0;
        for (int x = int(left.x) - 6; x < int(left.x) + 6; ++x) {
            const Color p = img.pixel(x, int(mid.y));
            const float toSprite = c.g > 0.5f ? p.g : p.b;  // green and cyan both carry their channel
            if (std::fabs(p.r - Color::gray().r) > 0.05f && std::fabs(toSprite - 1) > 0.05f) ++n;
        }
        return n;
    };
    EXPECT_EQ(blends(eyes.transform().position() + Vector3(-0.6f, 0, 2), 0.25f, Color::green()), 0)
        << "the HUD's edge, drawn at full resolution";
    EXPECT_GT(blends({0, -0.12f, -9.6f}, 0.05f, Color::cyan()), 0) << "the world's edge, scaled up";
}

// A see-through panel with a white mark just before it, off to the side of
// the view as the race clock's hundredths sit on theirs: the mark lies
// farther from the eyes than the panel's middle, but nearer along the view,
// and must be drawn over the panel, not dimmed under it.
TEST(GlRender, SeeThroughDrawsSortByDepthAlongTheView) {
    Fixture f(320, 180);
    ASSERT_TRUE(f.gfx);
    Transform& eyes = f.camera->transform();
    auto sprite = [&](const char* name, Vector3 at, Color c, Vector2 size) {
        GameObject& o = f.engine.createObject(name, &eyes);
        o.transform().setLocalPosition(at);
        auto& r = o.addComponent<SpriteRenderer>();
        r.color = c;
        r.size = size;
    };
    sprite("Panel", {2.0f, 0.8f, 5.05f}, {0.1f, 0.1f, 0.2f, 0.7f}, {2.4f, 0.6f});
    const Vector3 mark{2.9f, 0.8f, 5.0f};
    sprite("Mark", mark, Color::white(), {0.2f, 0.2f});
    Image img = f.frame();
    expectColor(f.at(img, eyes.transformPoint(mark)), Color::white(), "the mark over its panel");
}

TEST(GlRender, TheVeilDarkensTheEdgesRoundTheViewsAxisAndAFadeDarkensAll) {
    Fixture f(320, 180);
    ASSERT_TRUE(f.gfx);
    f.camera->clearColor = Color::white();
    for (const char* name : {"Red", "Sprite", "Text", "Glass", "Line"}) f.engine.find(name)->setActive(false);
    // A pixel by the tangent of its angle off the view's axis (60 degrees
    // high, 16:9): x right, y up.
    const float tanUp = std::tan(30 * kDeg2Rad), tanRight = tanUp * 320 / 180;
    auto grey = [&](const Image& img, float tx, float ty) {
        return img.pixel(int((tx / tanRight * 0.5f + 0.5f) * 319), int((0.5f - ty / tanUp * 0.5f) * 179)).g;
    };
    struct Case {
        ViewVeil veil;
        float tx, ty;  // where
        float low, high;  // the grey there
    } cases[] = {
        {{0, 0}, 1.0f, 0.55f, 0.98f, 1.0f},    // no veil: nothing drawn over the corner
        {{1, 0}, 0, 0, 0.98f, 1.0f},           // strongest: the middle stays clear,
        {{1, 0}, 0.3f, 0.2f, 0.98f, 1.0f},     // out to 0.4,
        {{1, 0}, 0.5f, 0, 0.4f, 0.6f},         // half dark in the soft edge (0.4 to 0.6),
        {{1, 0}, 0, -0.45f, 0.65f, 0.85f},     // a quarter of the way in, a quarter dark,
        {{1, 0}, 0.7f, 0, 0.0f, 0.02f},        // and black beyond
        {{1, 0}, 1.0f, 0.55f, 0.0f, 0.02f},    // out to the corners.
        {{0.5f, 0}, 0.9f, 0, 0.98f, 1.0f},     // Half way: clear out to 1.0,
        {{0.5f, 0}, 1.0f, 0.395f, 0.35f, 0.65f},  // half dark half way along its rim (1.0 to 1.15).
        {{0.05f, 0}, 1.0f, 0.55f, 0.98f, 1.0f},   // A slight one starts past this view's corners.
        {{0, 1}, 0, 0, 0.0f, 0.02f},           // A fade at its start: black, middle too,
        {{0, 0.5f}, 0, 0, 0.45f, 0.55f},       // half way: half dark,
        {{0, 0.5f}, 1.0f, 0.55f, 0.45f, 0.55f},  // evenly.
        {{1, 0.5f}, 0, 0, 0.45f, 0.55f},       // A fade with a vignette: half in the middle,
        {{1, 0.5f}, 1.0f, 0.55f, 0.0f, 0.02f},  // black at the edges.
    };
    int plainDraws = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "vignette " << c.veil.vignette << " fade " << c.veil.fade << " at (" << c.tx
                                          << ", " << c.ty << ")");
        f.camera->veil = c.veil;
        Image img = f.frame();
        if (std::getenv("YARNRACE_TEST_PICTURES") && c.veil.vignette == 1 && c.veil.fade == 0) img.savePng("veil.png", nullptr);
        const float g = grey(img, c.tx, c.ty);
        EXPECT_GE(g, c.low);
        EXPECT_LE(g, c.high);
        if (!c.veil.any()) plainDraws = f.gfx->stats().drawCalls;
        else {
            EXPECT_GT(f.gfx->stats().drawCalls, plainDraws);
            EXPECT_LE(f.gfx->stats().drawCalls, plainDraws + 2) << "the soft part and the opaque part at most";
        }
    }
}

TEST(GlRender, OverlayDrawsOverTheImageAndF12SavesAScreenshot) {
    Fixture f;
    ASSERT_TRUE(f.gfx);
    auto& overlay = f.engine.ensureSystem<ScreenOverlay>();
    // Headless, nothing is drawn until a picture is asked for.
    f.engine.step(1.0f / 72);
    // A scene width of zero stands for no frame rendered yet.
    EXPECT_EQ(f.gfx->stats().sceneWidth, 0);

    overlay.text({"12.3 ms (81 fps)", 10, 10, 16, Color::white(), Color::red()});
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F12;
    // The key waits for the next step, which handles it and also takes the picture.
    f.engine.system<SdlEvents>()->inject(key);
    f.engine.step(1.0f / 72);
    std::string expected = f.engine.dataDir() + "/screenshots/screenshot-0001.png";
    ASSERT_EQ(f.gfx->lastScreenshot(), expected);
    std::string error;
    auto shot = Texture::loadFile(expected, &error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->width, 320);
    // The text starts at (10, 10), so its background reaches at least one pixel beyond it.
    expectColor(shot->pixel(9, 9), Color::red(), "overlay background");
    expectColor(shot->pixel(200, 15), Color::black(), "past the overlay line");
    EXPECT_EQ(GlRenderSystem::nextScreenshotPath(f.engine.dataDir()),
              f.engine.dataDir() + "/screenshots/screenshot-0002.png");

    // Where the picture went is shown for a few seconds, not only logged.
    auto& seen = f.engine.addSystem<test::OverlaySeen>();
    f.engine.step(1.0f / 72);
    EXPECT_TRUE(seen.has("Screenshot saved: " + expected));
    // 72 steps of 1/72 make one second, so this runs for the notice's full time, on top of the
    // step already taken.
    for (int i = 0; i < 72 * ScreenOverlay::kNoticeSeconds; ++i) f.engine.step(1.0f / 72);
    EXPECT_FALSE(seen.has("Screenshot saved")) << "only for a moment";

    // A screenshot that cannot be written is reported, not fatal.
    f.gfx->requestScreenshot("/proc/no/such/dir/x.png");
    f.engine.step(1.0f / 72);
    EXPECT_NE(f.gfx->lastError().find("/proc/no/such/dir/x.png"), std::string::npos);
}

TEST(GlRender, AWindowDrawsAtTheSizeItHasWhenTheFrameIsShown) {
    // Leaving full screen may bring no resize event at all; the frame must
    // still be drawn, and pictures taken, at the window's size.
    Engine engine;
    engine.screen().width = 320;
    engine.screen().height = 180;
    installRenderAssets(engine);
    std::string error;
    GlRenderOptions options;
    options.window = true;
    // Keeps a step from waiting for the display's refresh.
    options.vsync = false;
    GlRenderSystem* gfx = GlRenderSystem::install(engine, options, &error);
    ASSERT_TRUE(gfx) << error;
    engine.createObject("Camera").addComponent<Camera>();
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_TRUE(window);
    engine.step(1.0f / 72);

    // One size larger and one smaller than the starting 320x180, so growing and shrinking are both
    // covered.
    const struct {
        int width, height;
    } sizes[] = {{640, 400}, {200, 120}};
    for (const auto& size : sizes) {
        SDL_SetWindowSize(window, size.width, size.height);
        // Pumping first brings the resize events into the queue, so that the flush can drop them;
        // the other way round they could still arrive during the step.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the size changed, and nothing said so
        // Named by width, so the second pass cannot read the first one's picture.
        const std::string path = engine.dataDir() + "/shot-" + std::to_string(size.width) + ".png";
        gfx->requestScreenshot(path);
        engine.step(1.0f / 72);
        EXPECT_EQ(engine.screen().width, size.width);
        EXPECT_EQ(engine.screen().height, size.height);
        auto shot = Texture::loadFile(path, &error);
        ASSERT_TRUE(shot) << error;
        EXPECT_EQ(shot->width, size.width);
        EXPECT_EQ(shot->height, size.height);
    }
}
