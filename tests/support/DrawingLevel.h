#pragma once
// A small drawing level built by code, as the level documents build the real
// ones: flat ground, the yarn with its HUD, the camera rig with the follower
// and the aiming component, the player's racer and a few competitors, and
// star crystals where a test puts them. Everything is wired the way an
// author wires it; the engine steps by the fixed step, so each frame runs
// exactly one physics step.
#include <memory>
#include <string>
#include <vector>

#include "ai/CatAI.h"
#include "aiming/Shooter.h"
#include "camera/SmoothFollow.h"
#include "flow/OverLordGameLogic.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Text3D.h"
#include "platform/vr/ScriptedController.h"
#include "platform/vr/VrRuntime.h"
#include "racer/Kitten.h"
#include "track/Yarn.h"

namespace yr::test {

inline std::shared_ptr<AudioClip> silentClip(const std::string& name, double seconds = 0.5) {
    return std::make_shared<AudioClip>(name, 1000, std::vector<int16_t>(size_t(seconds * 1000), 0));
}

struct DrawingOptions {
    int competitors = 2;
    bool rightController = false;  // a controller in the right hand, else the head points
    bool leftController = false;
    bool displayHotspot = true;
    Vector3 yarnStart{10, 0.5f, 0};
    std::vector<Vector3> crystals{};
    // When set, the level is built as this scene, loaded at the first step
    // (so the flow controller reports its name). Loading it again builds
    // it anew.
    std::string scene{};
};

struct DrawingLevel {
    static constexpr float kDt = Time::kFixedDeltaTime;
    using Options = DrawingOptions;

    Engine engine;
    Input& input = engine.addSystem<Input>();
    VrRuntime& vr = engine.addSystem<VrRuntime>(true);
    ScriptedController* pad = nullptr;

    GameObject* ground = nullptr;
    GameObject* wall = nullptr;  // something to point at that is not ground
    GameObject* rig = nullptr;
    GameObject* head = nullptr;
    GameObject* rightModel = nullptr;
    GameObject* leftModel = nullptr;
    GameObject* yarnObject = nullptr;
    GameObject* ball = nullptr;
    GameObject* instruction = nullptr;
    GameObject* crystalIcon = nullptr;
    GameObject* counter = nullptr;
    GameObject* marks[4] = {};  // 1, 2, 3, GO
    GameObject* startFlag = nullptr;
    GameObject* finishHorn = nullptr;
    GameObject* indicator = nullptr;
    GameObject* hotspot = nullptr;
    GameObject* pointerLine = nullptr;
    GameObject* aimLine = nullptr;
    GameObject* trailTemplate = nullptr;
    GameObject* overlord = nullptr;
    GameObject* playerObject = nullptr;
    GameObject* feedback = nullptr;
    Yarn* yarn = nullptr;
    Shooter* shooter = nullptr;
    SmoothFollow* follow = nullptr;
    Kitten* player = nullptr;
    std::vector<Kitten*> competitors;
    std::vector<GameObject*> crystals;

    explicit DrawingLevel(Options o = Options{}) {
        if (o.scene.empty()) {
            build(o);
            return;
        }
        addScene(o);
        engine.scenes().loadScene(o.scene);
    }
    // Another scene this level can be loaded as.
    void addScene(Options o) {
        auto order = engine.scenes().buildOrder();
        order.push_back(o.scene);
        engine.scenes().setBuildOrder(order);
        engine.scenes().registerBuilder(o.scene, [this, o](Engine&, const std::string&) {
            build(o);
            return true;
        });
    }

    void build(Options o) {
        competitors.clear();
        crystals.clear();
        if (!pad) {
            auto backend = std::make_unique<ScriptedController>();
            pad = backend.get();
            vr.setBackend(std::move(backend));
        }
        pad->hand(Hand::Right).connected = o.rightController;
        pad->hand(Hand::Left).connected = o.leftController;

        Engine::BuildScope scope(engine);
        ground = &engine.createObject("Ground");
        ground->setTag("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>().size = {400, 1, 400};
        wall = &engine.createObject("Wall");
        wall->transform().setPosition({0, 5, 60});
        wall->addComponent<BoxCollider>().size = {400, 10, 1};

        overlord = &engine.createObject("OverLord");
        overlord->addComponent<OverLordGameLogic>();

        rig = &engine.createObject(kCameraRigName);
        follow = &rig->addComponent<SmoothFollow>();
        head = &engine.createObject("Head", &rig->transform());
        head->setTag("MainCamera");
        head->addComponent<Camera>();
        GameObject& right = engine.createObject(kRightHandAnchorName, &rig->transform());
        GameObject& left = engine.createObject(kLeftHandAnchorName, &rig->transform());
        rightModel = &engine.createObject("RightController", &right.transform());
        leftModel = &engine.createObject("LeftController", &left.transform());
        pointerLine = &engine.createObject("PointerLine", &rig->transform());
        pointerLine->addComponent<LineRenderer>();
        aimLine = &engine.createObject("AimLine");
        aimLine->addComponent<LineRenderer>();
        hotspot = &engine.createObject("Hotspot");
        hotspot->setLayer(layers::IgnoreRaycast);

        instruction = text("CloseTheLoopText");
        crystalIcon = &engine.createObject("StarStuffGUI");
        counter = text("AmountOfStarstuff");
        for (int i = 0; i < 4; ++i) {
            marks[i] = &engine.createObject(i < 3 ? "CountDown" + std::to_string(i + 1) : "CountDownGo");
            marks[i]->setActive(false);
        }
        startFlag = &engine.createObject("Flag");
        finishHorn = &engine.createObject("FinishHorn");
        finishHorn->setActive(false);
        indicator = text("p1_ind");
        feedback = text("PositiveFeedback");
        feedback->setActive(false);

        trailTemplate = &engine.createObject("YarnTrailTemplate");
        trailTemplate->addComponent<LineRenderer>().material = std::make_shared<Material>();
        trailTemplate->setActive(false);

        playerObject = &racer("Player", {0, 1, -5}, false);
        player = playerObject->getComponent<Kitten>();
        player->positiveFeedback = feedback;
        for (int i = 0; i < o.competitors; ++i)
            competitors.push_back(racer("Competitor", {3.0f * float(i + 1), 1, -5}, true).getComponent<Kitten>());

        yarnObject = &engine.createObject("Yarn");
        yarnObject->transform().setPosition(o.yarnStart);
        auto& body = yarnObject->addComponent<Rigidbody>();
        body.mass = 1;
        body.drag = 2;
        body.angularDrag = 2;
        yarnObject->addComponent<SphereCollider>().radius = 0.5f;
        auto& roll = yarnObject->addComponent<AudioSource>();
        roll.setClip(silentClip("roll"));
        roll.setLoop(true);
        ball = &engine.createObject("Ball", &yarnObject->transform());
        yarn = &yarnObject->addComponent<Yarn>();
        yarn->flag = startFlag;
        yarn->finishHorn = finishHorn;
        yarn->closeTheLoopText = instruction;
        yarn->countDown1 = marks[0];
        yarn->countDown2 = marks[1];
        yarn->countDown3 = marks[2];
        yarn->countDownGo = marks[3];
        yarn->usedCamera = rig;
        yarn->yarnTrailPrefab = trailTemplate;
        yarn->yarnVisual = ball;
        yarn->kitten = playerObject;

        shooter = &head->addComponent<Shooter>();
        shooter->remoteLine = pointerLine->getComponent<LineRenderer>();
        shooter->lineRendererThing = aimLine->getComponent<LineRenderer>();
        shooter->rightHandVRThingy = rightModel;
        shooter->leftHandVRThingy = leftModel;
        shooter->displayHotspot = o.displayHotspot;
        shooter->hotspot = hotspot;
        shooter->yarn = yarnObject;
        shooter->cat = playerObject;
        shooter->overlord = overlord;
        follow->target = yarnObject;
        for (Vector3 at : o.crystals) crystal(at);
        // The head looks down ahead of the rig, so the head pointer rests on
        // the ground.
        rig->transform().setPosition(o.yarnStart + Vector3(0, 5, 10));
        head->transform().setLocalPosition({0, 1.6f, 0});
        head->transform().setLocalEulerAngles({40, 0, 0});
    }

    GameObject* text(const std::string& name) {
        GameObject& o = engine.createObject(name);
        o.addComponent<Text3D>();
        return &o;
    }
    static std::string textOf(GameObject* o) { return o->getComponent<Text3D>()->text; }

    GameObject& racer(const std::string& tag, Vector3 at, bool isCompetitor) {
        GameObject& o = engine.createObject(isCompetitor ? "Cat" + std::to_string(competitors.size()) : "Kitten");
        o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<Rigidbody>().mass = 0.12f;
        o.addComponent<BoxCollider>().size = {1.4f, 1.96f, 2.33f};
        auto& k = o.addComponent<Kitten>();
        k.competitor = isCompetitor;
        k.levelTimeComplete = 120;  // a level's time limit, so the race does not end on release
        if (isCompetitor) o.addComponent<CatAI>();
        return o;
    }

    // A star crystal as levels have it: a trigger, a pick-up sound, an inner star.
    GameObject& crystal(Vector3 at) {
        Engine::BuildScope scope(engine);
        GameObject& c = engine.createObject("Coin");
        c.setTag("Coin");
        c.transform().setPosition(at);
        auto& trigger = c.addComponent<SphereCollider>();
        trigger.isTrigger = true;
        trigger.radius = 0.6f;
        c.addComponent<AudioSource>().setClip(silentClip("pickup"));
        GameObject& star = engine.createObject("StarStuff", &c.transform());
        GameObject& inner = engine.createObject("InnerStar", &star.transform());
        inner.addComponent<MeshRenderer>().sharedMaterial = std::make_shared<Material>();
        crystals.push_back(&c);
        return c;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.step(kDt);
    }
    float levelTime() const { return engine.time().timeSinceLevelLoad(); }

    // Puts the yarn somewhere and lets one physics step record it, as if it
    // had rolled there. The body is kinematic, so only the test moves it.
    void holdYarnStill() {
        auto* body = yarnObject->getComponent<Rigidbody>();
        body->isKinematic = true;
    }
    void moveYarnTo(Vector3 p) {
        yarnObject->transform().setPosition(p);
        step();
    }
    // Rolls the yarn along straight lines through the corners, in steps of
    // at most `stride`, until the loop closes.
    void rollThrough(const std::vector<Vector3>& corners, float stride = 0.1f) {
        for (Vector3 c : corners) {
            Vector3 from = yarnObject->transform().position();
            const float d = Vector3::distance(from, c);
            const int n = std::max(1, int(std::ceil(d / stride)));
            for (int i = 1; i <= n; ++i) {
                if (yarn->allYarnUsed) return;
                moveYarnTo(Vector3::lerp(from, c, float(i) / float(n)));
            }
        }
    }
};

}  // namespace yr::test
