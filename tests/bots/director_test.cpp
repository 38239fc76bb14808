// The director hands the controller to the bot of each scene as it starts,
// tells the kinds of scene apart, and a bot presses a control by name the way
// the menus' pointer sees it.
#include <gtest/gtest.h>

#include "aiming/Shooter.h"
#include "bots/Director.h"
#include "bots/Hands.h"
#include "game/MenuPointer.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/vr/VrRuntime.h"
#include "track/Yarn.h"

using namespace yr;
using namespace yr::bots;

namespace {

// A bot that notes each scene start and frame, holds the primary button
// down and is done after three frames of its scene.
struct NotingBot : Bot {
    std::vector<std::string>* log = nullptr;
    std::string name;
    int frames = 0;
    void begin(Engine& engine) override {
        frames = 0;
        log->push_back(name + " begins " + engine.scenes().activeScene().name);
        say(name + " says hello");
    }
    void drive(Engine&, ScriptedController& c) override {
        ++frames;
        log->push_back(name + " plays");
        c.hand(Hand::Right).primary = true;
    }
    bool done() const override { return frames >= 3; }
    std::string failure(const Engine&) const override { return frames > 5 ? name + " is stuck" : ""; }
    std::vector<std::string> report() const override { return {name + " played " + std::to_string(frames)}; }
};

// An engine whose scenes are built by code: each makes what its kind of
// scene needs to be told apart.
struct Game {
    Engine engine;
    Input& input = engine.addSystem<Input>();
    VrRuntime& vr = engine.addSystem<VrRuntime>(true);
    ScriptedController* pad = nullptr;

    explicit Game(std::vector<std::string> order) {
        auto backend = std::make_unique<ScriptedController>();
        pad = backend.get();
        vr.setBackend(std::move(backend));
        for (const std::string& name : order) engine.scenes().registerBuilder(name, [](Engine&, const std::string&) {
            return true;
        });
        engine.scenes().setBuildOrder(std::move(order));
    }
    void play(const std::string& scene, int frames) {
        ASSERT_TRUE(engine.scenes().loadScene(scene));
        for (int i = 0; i < frames; ++i) engine.step(1.0f / 72);
    }
};

}  // namespace

TEST(Director, EachSceneStartHandsTheControllerToTheBotOfItsKindAndOtherScenesRestTheHands) {
    Game game({"Intro", "NewMenu", "LEVEL", "CupStandings"});
    Director director(*game.pad);
    // LEVEL is a level by the test's word: its yarn is another test's matter.
    director.kindOf = [](Engine& e) {
        return e.scenes().activeScene().name == "LEVEL" ? SceneKind::Level : sceneKindOf(e);
    };
    std::vector<std::string> log, said;
    director.onMessage = [&](const std::string& m) { said.push_back(m); };
    for (auto [kind, name] : {std::pair{SceneKind::Menu, "menu bot"}, std::pair{SceneKind::Level, "level bot"}}) {
        NotingBot& b = director.add<NotingBot>(kind);
        b.log = &log;
        b.name = name;
    }
    EXPECT_EQ(director.playing(), nullptr) << "before the first scene";

    // intro -> menu -> level -> the level again (a reset) -> standings -> menu
    game.play("Intro", 2);
    EXPECT_EQ(director.kind(), SceneKind::Intro);
    EXPECT_FALSE(game.pad->hand(Hand::Right).primary);
    game.play("NewMenu", 3);
    EXPECT_EQ(director.playing(), director.bot(SceneKind::Menu));
    EXPECT_TRUE(director.done()) << "the menu bot's word";
    game.play("LEVEL", 2);
    EXPECT_FALSE(director.done()) << "a new scene, a new start";
    game.play("LEVEL", 1);
    game.play("CupStandings", 1);
    EXPECT_EQ(director.kind(), SceneKind::Standings);
    EXPECT_EQ(director.playing(), nullptr);
    EXPECT_FALSE(director.done());
    EXPECT_EQ(director.failure(game.engine), "");
    EXPECT_TRUE(game.pad->hand(Hand::Right).connected) << "the hands rest: controller held";
    EXPECT_FALSE(game.pad->hand(Hand::Right).primary) << "and nothing pressed";
    game.play("NewMenu", 6);
    EXPECT_EQ(director.failure(game.engine), "menu bot is stuck");

    const std::vector<std::string> expected = {
        "menu bot begins NewMenu", "menu bot plays", "menu bot plays", "menu bot plays",
        "level bot begins LEVEL",  "level bot plays", "level bot plays",
        "level bot begins LEVEL",  "level bot plays",
        "menu bot begins NewMenu", "menu bot plays", "menu bot plays", "menu bot plays",
        "menu bot plays",          "menu bot plays", "menu bot plays"};
    EXPECT_EQ(log, expected);
    const std::vector<std::string> lines = {"bots: no bot plays scene Intro (kind: intro)",
                                            "menu bot says hello",
                                            "level bot says hello",
                                            "level bot says hello",
                                            "bots: no bot plays scene CupStandings (kind: cup standings)",
                                            "menu bot says hello"};
    EXPECT_EQ(said, lines);
    // Every bot's report, in the order of the kinds.
    EXPECT_EQ(director.report(), (std::vector<std::string>{"menu bot played 6", "level bot played 1"}));
}

// By the level catalogue's names; a scene it does not know (built by code
// here) by what it holds.
TEST(Director, ScenesAreToldApartByTheCatalogueElseByWhatTheyHold) {
    struct Case {
        const char* scene;
        SceneKind kind;
    } cases[] = {{"Intro", SceneKind::Intro},
                 {"NewMenu", SceneKind::Menu},
                 {"CupStandings", SceneKind::Standings},
                 {"CupEnd", SceneKind::CupEnd},
                 {"SwitchPlayers_MP", SceneKind::HandOver},
                 {"MultiPlayerEnd", SceneKind::HotSeatEnd},
                 {"ONBOARDING_PLAIN_SHOOTER", SceneKind::Practice},
                 {"PIKE_DIFFICULT", SceneKind::Level},
                 {"CONSTALLATION_HEART", SceneKind::Level},
                 {"CATGOD_EASY", SceneKind::Level},
                 {"AnyLevel", SceneKind::Level},
                 {"AnyPractice", SceneKind::Practice},
                 {"Demo", SceneKind::Other}};
    std::vector<std::string> order;
    for (const Case& c : cases) order.push_back(c.scene);
    Game game(order);
    // A level holds its yarn; the practice's camera aims in demo mode.
    game.engine.scenes().registerBuilder("AnyLevel", [](Engine& e, const std::string&) {
        e.createObject("Yarn").addComponent<Yarn>();
        return true;
    });
    game.engine.scenes().registerBuilder("AnyPractice", [](Engine& e, const std::string&) {
        GameObject& eye = e.createObject("Main Camera");
        eye.addComponent<Camera>().isMain = true;
        eye.addComponent<Shooter>().shooterDemoMode = true;
        return true;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        game.play(c.scene, 1);
        EXPECT_EQ(sceneKindOf(game.engine), c.kind) << kindName(sceneKindOf(game.engine));
    }
}

// A bot presses a control by its name: the hand points at it, the button
// goes down and comes up, and the pointer the menus share sees a press on
// that control. A control that is not shown cannot be pressed.
TEST(BotHands, PressingANamedControlIsAClickTheMenuPointerSeesOnIt) {
    Game game({"Menu"});
    game.engine.scenes().registerBuilder("Menu", [](Engine& e, const std::string&) {
        GameObject& rig = e.createObject(kCameraRigName);
        e.createObject("Head", &rig.transform()).addComponent<Camera>().isMain = true;
        e.createObject(kRightHandAnchorName, &rig.transform());
        for (auto [name, x] : {std::pair{"SINGLE_RACE", -3.0f}, std::pair{"CUP", 0.0f}, std::pair{"SETTINGS", 3.0f}}) {
            GameObject& control = e.createObject(name);
            control.transform().setPosition({x, 0, 10});
            control.addComponent<BoxCollider>().size = {2, 1, 0.2f};
            control.addComponent<Rigidbody>().isKinematic = true;
        }
        return true;
    });
    game.play("Menu", 1);
    game.engine.find("SETTINGS")->setActive(false);
    ScriptedController& pad = *game.pad;
    holdController(pad);
    game.engine.step(1.0f / 72);

    MenuPointer pointer;
    const MenuPointer::Sources sources = MenuPointer::sceneSources(game.engine);
    int step = 0;
    std::vector<std::string> pressed;
    for (int frame = 0; frame < 4; ++frame) {
        if (step < 2) {
            ASSERT_TRUE(pressControl(game.engine, pad, "CUP", step));
        }
        game.engine.step(1.0f / 72);
        pointer.choose(game.engine, sources);
        pointer.cast(game.engine, MenuPointer::kWorld);
        if (pointer.press(game.engine) && pointer.hitControl()) pressed.push_back(pointer.hitName());
    }
    EXPECT_EQ(pressed, std::vector<std::string>{"CUP"}) << "one click, on the control named";
    EXPECT_EQ(step, 2);

    int hiddenStep = 0;
    EXPECT_FALSE(pressControl(game.engine, pad, "SETTINGS", hiddenStep));
    EXPECT_EQ(hiddenStep, 0);
}
