#pragma once
// A bot that plays the drawing phase the way a person does: with the
// hand-held controller. Fed through the scripted controller's driver at the
// start of every frame, it points the right hand at the ground a little ahead
// of the yarn and holds the primary button, following a loop it planned
// through the level's crystals (and its golden burger) and back to the start.
// It reads the scene to see where things are; everything it does goes
// through the controller.
//
// It works level after level: a new yarn means a new plan. It says what
// happens through `onMessage`: "loop closed: ..." when the drawing ends and
// "race started: ..." when the count-down has released every racer.
#include <functional>
#include <string>
#include <vector>

#include "app/LoopPlanner.h"
#include "app/PracticeAutopilot.h"
#include "app/RaceAutopilot.h"
#include "game/LevelCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/vr/ScriptedController.h"

namespace yr {
class Yarn;
}

namespace yr::app {

// The solid things standing on the level's ground that a rolling yarn could
// bump into, as circles: enabled colliders that are not triggers, not the
// ground, not the yarn and not a racer, reaching down to the ground and up
// past a ball's height. Kill zones and teleports count too, by their
// footprint, though they are triggers: rolling into one ends the plan.
std::vector<GroundCircle> groundObstacles(Engine& engine, const GameObject& yarn);

// The level the autopilot plays when it is not told another: the level
// catalogue's first level, on its easy scene.
inline const std::string& firstLevelName() { return LevelCatalogue::game().firstLevelScene(); }

class DrawingAutopilot {
public:
    // Installs itself as the controller's driver; the controller must stay
    // the runtime's backend while the autopilot lives.
    explicit DrawingAutopilot(ScriptedController& controller);
    ~DrawingAutopilot();
    DrawingAutopilot(const DrawingAutopilot&) = delete;
    DrawingAutopilot& operator=(const DrawingAutopilot&) = delete;

    std::function<void(const std::string&)> onMessage;

    // The current level, as the autopilot saw it at the start of this frame.
    bool drawing() const { return phase_ == Phase::Drawing; }
    bool loopClosed() const { return phase_ >= Phase::Closed; }
    // The player's racer has been let go (the count-down shows its last mark).
    bool playerReleased() const { return released_; }
    bool raceStarted() const { return phase_ == Phase::Raced; }
    // Level times of those moments; -1 before.
    float loopClosedAt() const { return closedAt_; }
    float playerReleasedAt() const { return releasedAt_; }
    float raceStartedAt() const { return racedAt_; }
    // The loop as planned last (after any re-planning), for looking at.
    const LoopPlan& plan() const { return plan_; }
    int replans() const { return replans_; }
    // Once the race is on, the racing half drives; its tally of the racers.
    const RaceAutopilot& race() const { return race_; }
    std::vector<std::string> raceReport() const { return race_.report(); }
    // A level without a yarn may be the shooting practice; the bot plays it.
    const PracticeAutopilot& practice() const { return practice_; }
    // The run has come to its end: the race's results, or the practice's.
    bool runOver() const { return race_.confirmTried() || practice_.over(); }
    // Every race from now on is paused once, as RaceAutopilot::pauseDuringRace.
    void pauseDuringRace(float atRaceSeconds, float seconds) {
        pauseAt_ = atRaceSeconds;
        pauseFor_ = seconds;
        race_.pauseDuringRace(atRaceSeconds, seconds);
    }

private:
    enum class Phase { NoLevel, Waiting, Drawing, Closed, Raced };
    struct Visit {
        float at = 0;              // arc length along the route
        Ref<GameObject> crystal;   // none: the start, where the loop closes
        Vector2 point;
    };

    void drive(Engine& engine, ScriptedController& controller);
    void beginLevel(GameObject& yarnObject);
    void plan(Engine& engine, Yarn& yarn);
    void follow(Engine& engine, Yarn& yarn, ScriptedController::LiveHand& hand);
    void watchTheEnd(Engine& engine, Yarn& yarn);
    void say(const std::string& text);

    Vector2 pointAt(float s) const;
    float project(Vector2 p) const;
    float groundHeight(Engine& engine, Vector2 p, float fallback) const;
    bool collected(const Visit& v) const;

    ScriptedController& controller_;
    Ref<GameObject> yarnObject_;
    Phase phase_ = Phase::NoLevel;
    int framesSeen_ = 0;
    bool drew_ = false;
    bool released_ = false;
    float closedAt_ = -1, releasedAt_ = -1, racedAt_ = -1;

    LoopPlan plan_;
    Vector2 start_;
    std::vector<Vector2> route_;  // the plan's corners
    std::vector<float> routeAt_;  // arc length at each corner
    std::vector<Visit> visits_;
    float progress_ = 0;
    float slowSince_ = -1;
    float backOffUntil_ = -1;
    float lastPlanAt_ = 0;
    int replans_ = 0;
    RaceAutopilot race_;
    float pauseAt_ = -1, pauseFor_ = 0;
    PracticeAutopilot practice_;
};

}  // namespace yr::app
