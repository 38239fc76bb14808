#pragma once
// A bare level for the collectibles and projectiles: an engine stepped by the
// fixed step (one physics step a frame), a scene with a name (the golden
// burger stores under it), flat ground, and builders for the objects as the
// prefabs make them.
#include <memory>
#include <string>

#include "objects/CoinIntelligence.h"
#include "objects/burgerScript.h"
#include "objects/goldenBurgerCollectible.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "support/DrawingLevel.h"

namespace yr::test {

struct ObjectsLevel {
    static constexpr float kDt = Time::kFixedDeltaTime;
    static constexpr const char* kScene = "PIKE_DIFFICULT";

    Engine engine;
    GameObject* ground = nullptr;

    ObjectsLevel() {
        engine.scenes().registerBuilder(kScene, [](Engine&, const std::string&) { return true; });
        engine.scenes().setBuildOrder({kScene});
        engine.scenes().loadScene(kScene);
        engine.step(kDt);
        ground = &engine.createObject("Ground");
        ground->setTag("Ground");
        auto& box = ground->addComponent<BoxCollider>();
        box.size = Vector3(200, 1, 200);
        box.center = Vector3(0, -0.5f, 0);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.step(kDt);
    }
    // Steps until `seconds` more of level time have passed.
    void run(float seconds) { step(int(seconds / kDt + 0.5f)); }
    float now() const { return engine.time().timeSinceLevelLoad(); }

    GameObject& child(GameObject& parent, const char* name, bool active) {
        GameObject& c = engine.createObject(name, &parent.transform());
        c.setActive(active);
        return c;
    }

    // A coin as the prefab makes it: trigger, sound, model, pops.
    CoinIntelligence& coin(Vector3 at) {
        GameObject& c = engine.createObject("Coin");
        c.setTag("Coin");
        c.transform().setPosition(at);
        auto& trigger = c.addComponent<SphereCollider>();
        trigger.isTrigger = true;
        c.addComponent<AudioSource>().setClip(silentClip("coin"));
        auto& ci = c.addComponent<CoinIntelligence>();
        ci.visuals = child(c, "StarStuff", true).ref();
        ci.particlePop = child(c, "ParticlePop", false).ref();
        ci.appearPop = child(c, "AppearPop", false).ref();
        return ci;
    }

    goldenBurgerCollectible& goldenBurger() {
        GameObject& g = engine.createObject("GoldenBurger");
        g.addComponent<MeshRenderer>();
        g.addComponent<BoxCollider>().isTrigger = true;
        g.addComponent<AudioSource>().setClip(silentClip("golden"));
        auto& gb = g.addComponent<goldenBurgerCollectible>();
        gb.collectedBurger = child(g, "Collected", false).ref();
        gb.particlePop = child(g, "Sparkle", false).ref();
        return gb;
    }

    // Something with a collider that a test hands to a trigger or collision.
    GameObject& thing(const char* name, const char* tag = "Untagged") {
        GameObject& o = engine.createObject(name);
        o.setTag(tag);
        o.addComponent<BoxCollider>();
        return o;
    }

    // A burger with its explosion template, at `at`, facing `facing`.
    burgerScript& burger(Vector3 at, Vector3 facing = Vector3::forward()) {
        if (!poof) {
            poof = &engine.createObject("Poof");
            poof->setActive(false);
        }
        GameObject& b = engine.createObject("Burger");
        b.transform().setPosition(at);
        b.transform().setRotation(Quaternion::lookRotation(facing));
        auto& body = b.addComponent<Rigidbody>();
        body.mass = 0.02f;
        b.addComponent<SphereCollider>().radius = 0.3f;
        auto& bs = b.addComponent<burgerScript>();
        bs.poof = poof->ref();
        return bs;
    }
    GameObject* poof = nullptr;

    // Copies of the explosion template made so far.
    int poofs() const {
        int n = 0;
        for (auto& o : engine.objects())
            if (o->name() == "Poof(Clone)" && !o->isDestroyed()) ++n;
        return n;
    }
};

}  // namespace yr::test
