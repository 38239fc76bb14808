#pragma once
// The bot of a level: it draws the loop and races it, the way a person does,
// with the hand-held controller. In the drawing phase it points the right
// hand at the ground a little ahead of the yarn and holds the primary
// button, following a loop it planned through the level's crystals (and its
// golden burger) and back to the start; once the count-down has let the
// racers go, its racing half (RacePilot) drives, clicks through the
// announcement and confirms the results with the pointer. It reads the
// scene to see where things are; everything it does goes through the
// controller.
//
// It works level after level: a new yarn means a new plan. It says what
// happens: "loop closed: ..." when the drawing ends, "race started: ..."
// when the count-down has released every racer, the results ("race over:
// ...", one line per place, the best time) when their panel shows, and
// whether the pointer confirmed them.
//
// On a constellation the crystals are a figure: it takes them in the order
// they stand in the figure's line, so what it draws is the figure, and says
// where the figure was kept; the race ends in the prize, not the results.
#include <string>
#include <vector>

#include "bots/Bot.h"
#include "bots/LoopPlanner.h"
#include "bots/RacePilot.h"
#include "platform/core/Engine.h"
#include "platform/vr/ScriptedController.h"

namespace yr {
class Kitten;
class Yarn;
}

namespace yr::bots {

// The solid things standing on the level's ground that a rolling yarn could
// bump into, as circles: enabled colliders that are not triggers, not the
// ground, not the yarn and not a racer, reaching down to the ground and up
// past a ball's height. Kill zones and teleports count too, by their
// footprint, though they are triggers: rolling into one ends the plan. A
// long box (a wall) is its strip, a capsule along its longer side.
std::vector<GroundCircle> groundObstacles(Engine& engine, const GameObject& yarn);
// The teleport cylinders with an exit, as ways the loop may take.
std::vector<GroundJump> groundJumps(Engine& engine);

class LevelBot : public Bot {
public:
    void begin(Engine& engine) override;
    void drive(Engine& engine, ScriptedController& controller) override;
    // The level gave way: a click on the results' continue button was taken.
    void end(Engine& engine) override;
    // The results panel shows.
    bool outcomeShown() const override { return race_.resultsShown(); }
    // The bot has clicked the results' continue button (or found none), or
    // the race ended in a constellation's prize.
    bool done() const override { return race_.confirmTried() || !race_.prize().empty(); }
    // The loop not closed within two minutes, the race not started by the
    // count-down, or the race not over within ten minutes.
    std::string failure(const Engine& engine) const override;
    // One line per racer of the last race (RacePilot::report).
    std::vector<std::string> report() const override { return race_.report(); }

    // The current level, as the bot saw it at the start of this frame.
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
    const RacePilot& race() const { return race_; }
    // Every race from now on is paused once, as RacePilot::pauseDuringRace.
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

    void beginLevel(Engine& engine, GameObject& yarnObject);
    void plan(Engine& engine, Yarn& yarn);
    void follow(Engine& engine, Yarn& yarn, ScriptedController::LiveHand& hand);
    void watchTheEnd(Engine& engine, Yarn& yarn);
    // The race's results and their confirmation, said once each.
    void sayTheOutcome();

    Vector2 pointAt(float s) const;
    float project(Vector2 p) const;
    float groundHeight(Engine& engine, Vector2 p, float fallback) const;
    bool collected(const Visit& v) const;

    Ref<GameObject> yarnObject_;
    Phase phase_ = Phase::NoLevel;
    int framesSeen_ = 0;
    bool drew_ = false;
    bool released_ = false;
    float closedAt_ = -1, releasedAt_ = -1, racedAt_ = -1;

    LoopPlan plan_;
    Vector2 start_;
    std::vector<Vector2> route_;  // the plan's corners
    std::vector<float> routeAt_;  // arc length at each corner (a teleport adds none)
    std::vector<bool> jumpedTo_;  // the yarn reaches this corner by a teleport
    std::vector<Visit> visits_;
    // A constellation: its crystals in the order the first plan takes them,
    // which every later plan keeps.
    bool figure_ = false;
    std::vector<Ref<GameObject>> figureOrder_;
    float progress_ = 0;
    float slowSince_ = -1;
    float backOffUntil_ = -1;
    float lastPlanAt_ = 0;
    int replans_ = 0;
    RacePilot race_;
    bool resultsSaid_ = false, confirmSaid_ = false;
    float unconfirmedSince_ = -1;  // level time the click on continue was found not taken
    std::string hotSeatLine_;  // a hot-seat race's players' coins, said with the results
    std::string ghostLine_;    // what became of the run on a kept track, said with the results
    float pauseAt_ = -1, pauseFor_ = 0;
};

}  // namespace yr::bots
