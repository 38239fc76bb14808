/*
 * Registers a builder under the demo scene's name; running it fills an engine with a spawner
 * object and a meadow of scenery. Two components then carry the motion: one turns its object on
 * every frame, the other runs an endless routine that creates markers and counts them, while a
 * delayed call logs that count. The scenery is laid out round the origin, so the ring of shapes,
 * the yarn loop, the flat part of the terrain and the camera position have to be changed together.
 */
#include "app/DemoScene.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Terrain.h"
#include "platform/render/Text3D.h"

namespace yr::app {

namespace {

class Spinner : public Component {
    YR_COMPONENT(Spinner)
public:
    float degreesPerSecond = 90.0f;
    static void reflect(Fields<Spinner>& f) { f.add("degreesPerSecond", &Spinner::degreesPerSecond); }
    // Scaling by the frame time keeps the speed independent of the frame rate: 90 degrees a second
    // over a 0.02 second frame is a turn of 1.8 degrees about y.
    void onFrame() override { transform().rotate(Vector3{0, degreesPerSecond * time().deltaTime(), 0}); }
};

class Spawner : public Component {
    YR_COMPONENT(Spawner)
public:
    int spawned = 0;
    void onStart() override {
        startRoutine(spawnLoop());
        // Reads the counter that the routine raises. Each round of the routine waits at least a
        // quarter of a second, so expect about four markers at most.
        invoke("announce", 1.0f, &Spawner::announce);
    }
    void announce() { Log::info("demo: " + std::to_string(spawned) + " markers spawned in the first second"); }

private:
    Routine spawnLoop() {
        // The loop has no exit of its own; the waits inside it hand control back to the engine,
        // and without them it would hang the frame.
        for (;;) {
            co_await waitSeconds(0.25f);
            GameObject& marker = engine().createObject("Marker");
            marker.transform().setPosition({random().range(-5.0f, 5.0f), 0, random().range(-5.0f, 5.0f)});
            marker.addComponent<Spinner>().degreesPerSecond = random().range(30.0f, 180.0f);
            ++spawned;
            // Keep the scene small: markers live for two seconds.
            engine().destroy(marker);
            co_await nextFrame();
        }
    }
};

// The result may be null and callers assign it unchecked. A warning is logged only when the lookup
// gave nothing and also left an error text.
std::shared_ptr<Material> material(Engine& e, const char* name) {
    std::string error;
    auto m = e.assets().get<Material>(name, &error);
    if (!m && !error.empty()) Log::warning("demo: " + error);
    return m;
}

// A meadow to look at: rolling hills, a ring of spinning shapes, a yarn loop
// round them, a title, a smiley and a puff of sparkles.
void buildScenery(Engine& e) {
    GameObject& sun = e.createObject("Sun");
    sun.transform().setEulerAngles({48, -35, 0});
    sun.addComponent<DirectionalLight>();
    auto& env = e.createObject("Environment").addComponent<SceneEnvironment>();
    env.fog = true;
    // The camera stands about 15 units from the middle and the far side of the ring about 21, so
    // the shapes stay nearer than the fog's start.
    env.fogStart = 35;
    env.fogEnd = 140;

    GameObject& cam = e.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 5.5f, -15});
    cam.transform().lookAt({0, 1.2f, 0});
    cam.addComponent<Camera>().antiAliasing = 4;

    GameObject& ground = e.createObject("Ground");
    ground.setTag("Ground");
    auto& terrain = ground.addComponent<Terrain>();
    terrain.size = {160, 9, 160};
    terrain.resolution = 96;
    terrain.sharedMaterial = material(e, "Grass");
    // Flat where the shapes stand, hills further out.
    terrain.setHeightFunction([](float x, float z) {
        float r = std::sqrt(x * x + z * z);
        // Zero up to 12 units from the middle, one from 42 on. It is squared below for a gentle
        // foot: at 27 units rise is 0.5, which leaves a quarter of the hill height.
        float rise = std::clamp((r - 12) / 30, 0.0f, 1.0f);
        float hills = 0.5f + 0.5f * std::sin(x * 0.09f) * std::cos(z * 0.07f) + 0.25f * std::sin(x * 0.031f + z * 0.05f);
        return rise * rise * hills * 9;
    });

    const char* shapes[] = {"cube", "sphere", "cylinder", "cone", "capsule", "torus", "cube", "sphere", "cone", "torus"};
    const char* looks[] = {"Wood", "Gold", "Rock", "CrystalPink", "Yarn", "Gold", "Checker", "Water", "Wood", "CrystalCyan"};
    std::vector<Vector3> loop;
    // Both tables above need an entry for each of these ten steps. The shapes stand 36 degrees
    // apart at radius 6, well within the flat ground, and turn at 20 to 200 degrees a second.
    for (int i = 0; i < 10; ++i) {
        float a = float(i) / 10 * 2 * kPi;
        GameObject& o = e.createObject("Spinner" + std::to_string(i));
        o.transform().setPosition({std::cos(a) * 6, 1.0f, std::sin(a) * 6});
        o.transform().setLocalScale(Vector3::one() * 1.2f);
        if (std::string(shapes[i]) == "torus") o.transform().setEulerAngles({60, 0, 0});
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = e.assets().get<Mesh>(shapes[i]);
        r.sharedMaterial = material(e, looks[i]);
        o.addComponent<Spinner>().degreesPerSecond = 20.0f * float(i + 1);
    }
    for (int i = 0; i <= 64; ++i) {
        // The remainder brings step 64 back to angle 0, so the last point equals the first exactly
        // and the line closes without a gap.
        float a = float(i % 64) / 64 * 2 * kPi;
        // An ellipse of 9 by 7.2 units, outside the ring of shapes at 6. Its height makes three
        // waves between 0.05 and 0.25.
        loop.push_back({std::cos(a) * 9, 0.15f + 0.1f * std::sin(a * 3), std::sin(a) * 9 * 0.8f});
    }
    auto& line = e.createObject("YarnLoop").addComponent<LineRenderer>();
    line.positions = loop;
    line.widthMultiplier = 0.3f;
    line.material = material(e, "YarnTrail");

    GameObject& title = e.createObject("Title");
    title.transform().setPosition({0, 4.6f, 0});
    auto& text = title.addComponent<Text3D>();
    text.text = "<b>YARN RACE</b>\n<size=0.5><color=#ffe680>roll the yarn, race the cats</color></size>";
    text.characterSize = 1.3f;

    GameObject& face = e.createObject("Smiley");
    face.transform().setPosition({0, 1.4f, 0});
    auto& sprite = face.addComponent<SpriteRenderer>();
    sprite.sprite = e.assets().get<Texture>("smiley");
    sprite.size = {1.6f, 1.6f};

    GameObject& sparkles = e.createObject("Sparkles");
    sparkles.transform().setPosition({2.2f, 0.1f, -3.5f});
    sparkles.transform().setEulerAngles({-90, 0, 0});
    auto& p = sparkles.addComponent<ParticleEmitter>();
    p.emissionRate = 40;
    p.startSize = 0.35f;
    p.endSize = 0.05f;
    p.speed = 2.2f;
    p.gravity = 1.5f;
    p.startColor = Color::rgb8(255, 120, 200);
    p.endColor = Color{0.5f, 0.9f, 1, 0};
}

}  // namespace

void registerDemoScene(Engine& engine) {
    // Nothing is created until the builder runs. It captures nothing and works on the engine
    // passed to it, and it reports success even if a material was not found.
    engine.scenes().registerBuilder(kDemoSceneName, [](Engine& e, const std::string&) {
        GameObject& spawner = e.createObject("Spawner");
        spawner.addComponent<Spawner>();
        buildScenery(e);
        return true;
    });
}

}  // namespace yr::app
