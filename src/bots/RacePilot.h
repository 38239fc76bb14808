#pragma once
// The level bot's hands once the race is on: it holds the trigger, rolls the
// controller to stay near the path and flicks it to get past a rival that
// blocks its way, all through the scripted controller as a person would.
// It also keeps the tally of every racer that the run prints at the end:
// loops, where on the path, how often the game had to put it back, burgers
// thrown, hits taken and given (a hit is credited to the racer whose burger
// it was), and for a competitor what its driver hunted, the attacks it made,
// how long it braked and how often it pushed itself free.
//
// Loops are counted here, from a racer's next path point wrapping round to
// the start; the game itself keeps no lap counter.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/vr/ScriptedController.h"

namespace yr {
class Kitten;
}

namespace yr::bots {

class RacePilot {
public:
    // One frame of racing, before the frame's input is read.
    void drive(Engine& engine, ScriptedController& controller, Kitten& player);

    struct Tally {
        Ref<Kitten> racer;
        std::string character;
        bool you = false;
        int loops = 0;
        int pathResets = 0;
        int lastNextPos = 0;
        Ref<GameObject> lastZap;  // a new zap means the game put the racer back
        int burgersThrown = 0;
        int hitsTaken = 0;
        int hitsGiven = 0;  // burgers of this racer that hit another
        int coinsKnockedLoose = 0;
        int lastBurgers = 0;
        float lastHitAt = -1;
        Ref<GameObject> lastDroppedCoin;
    };
    const std::vector<Tally>& tallies() const { return tallies_; }
    // One line per racer, the player's first:
    // "racer TANK (you): 3 loops, path point 41 of 265, 0 path resets, 2 coins",
    // and for a competitor also its driver's hunts, attacks, braking and pushes:
    // "..., 2 coins, 5 coins hunted, 1 crate hunted, 3 attacks made (1 ram),
    // 12.4 s braking (0.6 s for obstacles), 1 push free".
    std::vector<std::string> report() const;

    // The race is over and the results panel shows; the lines it printed:
    // "race over: all coins taken, 01:23:45", one line per place, and the
    // best time.
    bool resultsShown() const { return !results_.empty(); }
    const std::vector<std::string>& results() const { return results_; }
    // A constellation's race ends in its prize instead ("CONSTELLATION
    // PRIZE"), and the game goes back to the menu by itself: the results
    // lines are read off the racers then, with the prize after them.
    const std::string& prize() const { return prize_; }
    // Once the results show, the bot points at their continue button and
    // clicks it; done once it has tried, confirmed once the button went.
    bool confirmTried() const { return confirmStep_ >= 3; }
    bool confirmed() const { return confirmed_; }
    // The level has gone: a click on the continue button that the game
    // took moved it on to the next scene (the menu, the standings).
    void levelLeft() {
        if (confirmStep_ != 2) return;
        confirmed_ = true;
        confirmStep_ = 3;
    }

    // Asks for one pause during the race: the back button goes down this
    // many seconds into the race and is held for `seconds` of real time
    // (the level's clock stands still), then the bot points at the menu's
    // "Continue" and clicks it.
    void pauseDuringRace(float atRaceSeconds, float seconds) {
        pauseAt_ = atRaceSeconds;
        pauseFor_ = seconds;
    }
    bool pauseDone() const { return pauseStep_ >= 4; }

    // How the bot drives.
    static constexpr float kRollPerUnit = 25;    // degrees of roll per unit off the path
    static constexpr float kMaxRoll = 70;        // degrees
    static constexpr float kBlockedAhead = 4.5f;  // a rival this near ahead blocks the way
    static constexpr float kBlockedSide = 1.2f;   // ...and this near the racer's line
    static constexpr float kFlick = 25;           // m/s² sideways: a flick
    static constexpr float kSightRange = 30;      // units: a rival this near ahead is worth a look
    static constexpr float kSightCone = 0.8f;     // cosine of the widest angle it looks aside
    static constexpr float kThrowRange = 12;      // units: near enough for a plain throw
    static constexpr float kThrowEvery = 3;       // s between plain throws
    static constexpr float kCrateReach = 12;      // units: a crate this near ahead is worth a swerve

private:
    void count(Engine& engine, Kitten& player);
    Tally* tallyOf(const GameObject* racer);
    float offPath(const Kitten& racer) const;
    bool blocked(const Kitten& player, float* side) const;

    void afterTheEnd(Engine& engine, ScriptedController& controller, Kitten& player);
    // Looks at a rival ahead (the homing lock then fires by itself), throws
    // at one near enough, and uses a power-up it holds, by double taps.
    void useWeapons(Engine& engine, ScriptedController& controller, Kitten& player);
    Kitten* rivalAhead(const Kitten& player, float range) const;
    GameObject* crateAhead(Engine& engine, const Kitten& player) const;
    void lookAt(Engine& engine, ScriptedController& controller, const Vector3* target);
    void readResults(Engine& engine, Kitten& player);

    std::vector<Tally> tallies_;
    // The pause's and the confirmation's steps; true while it has the hand.
    bool pauseSteps(Engine& engine, ScriptedController& controller, Kitten& player);

    std::vector<std::string> results_;
    std::string prize_;
    bool clicked_ = false;
    float pauseAt_ = -1, pauseFor_ = 0;  // race seconds; real seconds
    int pauseStep_ = 0;
    float pausedAt_ = 0;                 // unscaled time the back button went down
    int confirmStep_ = 0;
    bool confirmed_ = false;
    Ref<GameObject> continueForward_;
    int tapSteps_ = 0;          // frames of the double tap still to play
    float lastThrowAt_ = -1e9f;
    Vector3 head_;              // the head turn set last, degrees
    Ref<Kitten> player_;
};

}  // namespace yr::bots
