#include "app/DemoScene.h"

#include "platform/core/Log.h"

namespace yr::app {

namespace {

class Spinner : public Component {
    YR_COMPONENT(Spinner)
public:
    float degreesPerSecond = 90.0f;
    static void reflect(Fields<Spinner>& f) { f.add("degreesPerSecond", &Spinner::degreesPerSecond); }
    void onFrame() override { transform().rotate(Vector3{0, degreesPerSecond * time().deltaTime(), 0}); }
};

class Spawner : public Component {
    YR_COMPONENT(Spawner)
public:
    int spawned = 0;
    void onStart() override {
        startRoutine(spawnLoop());
        invoke("announce", 1.0f, &Spawner::announce);
    }
    void announce() { Log::info("demo: " + std::to_string(spawned) + " markers spawned in the first second"); }

private:
    Routine spawnLoop() {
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

}  // namespace

void registerDemoScene(Engine& engine) {
    engine.scenes().registerBuilder(kDemoSceneName, [](Engine& e, const std::string&) {
        GameObject& spawner = e.createObject("Spawner");
        spawner.addComponent<Spawner>();
        for (int i = 0; i < 10; ++i) {
            GameObject& o = e.createObject("Spinner" + std::to_string(i));
            o.transform().setPosition({float(i) - 5.0f, 0, 0});
            o.addComponent<Spinner>().degreesPerSecond = 20.0f * float(i + 1);
        }
        return true;
    });
}

}  // namespace yr::app
