#include "bots/RacePilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ai/CatAI.h"
#include "bots/Hands.h"
#include "game/ModeRules.h"
#include "game/StoredKeys.h"
#include "platform/render/Camera.h"
#include "platform/render/Text3D.h"
#include "racer/Kitten.h"

namespace yr::bots {

namespace {

Vector3 flat(Vector3 v) { return {v.x, 0, v.z}; }

RacePilot::Tally tallyFor(Kitten& racer, bool you) {
    RacePilot::Tally t;
    t.racer = &racer;
    t.character = racer.characterName();
    t.you = you;
    return t;
}

// "1 coin", "3 coins".
std::string plural(int n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

// The nearest point to `p` on the segment a-b, on the ground plane.
Vector3 nearestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    a = flat(a), b = flat(b), p = flat(p);
    const Vector3 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    const float t = len2 > 1e-9f ? std::clamp(Vector3::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

}  // namespace

// Signed distance of the path from the racer along its right axis: positive
// when the path lies to its right.
float RacePilot::offPath(const Kitten& racer) const {
    const auto& path = *racer.savedPositions;
    if (path.size() < 2) return 0;
    const size_t next = size_t(racer.nextPos) % path.size();
    const size_t prev = next == 0 ? path.size() - 1 : next - 1;
    const Transform& t = racer.transform();
    const Vector3 onPath = nearestOnSegment(t.position(), path[prev], path[next]);
    return Vector3::dot(onPath - flat(t.position()), flat(t.right()));
}

// A rival just ahead on the racer's line; `side` says which way is free
// (+1 right, -1 left).
bool RacePilot::blocked(const Kitten& player, float* side) const {
    const Transform& me = player.transform();
    for (const Tally& t : tallies_) {
        const Kitten* rival = t.racer.get();
        if (!rival || rival == &player || !rival->gameObject().activeInHierarchy()) continue;
        const Vector3 d = flat(rival->transform().position() - me.position());
        const float ahead = Vector3::dot(d, flat(me.forward()));
        const float across = Vector3::dot(d, flat(me.right()));
        if (ahead > 0 && ahead < kBlockedAhead && std::fabs(across) < kBlockedSide) {
            *side = across > 0 ? -1.0f : 1.0f;
            return true;
        }
    }
    return false;
}

RacePilot::Tally* RacePilot::tallyOf(const GameObject* racer) {
    if (!racer) return nullptr;
    for (Tally& t : tallies_)
        if (const Kitten* k = t.racer.get(); k && &k->gameObject() == racer) return &t;
    return nullptr;
}

void RacePilot::count(Engine& engine, Kitten& player) {
    if (tallies_.empty() || player_.get() != &player) {
        tallies_.clear();
        player_ = &player;
        // The player's racer first, then the competitors in the order the
        // level lists them.
        tallies_.push_back(tallyFor(player, true));
        for (GameObject* o : engine.findObjectsWithTag("Competitor"))
            if (auto* k = o->getComponent<Kitten>()) tallies_.push_back(tallyFor(*k, false));
        for (Tally& t : tallies_) {
            t.lastNextPos = t.racer->nextPos;
            t.lastBurgers = t.racer->amountOfBurgers;
            t.lastHitAt = t.racer->hitWithBurgerTime;
            t.lastDroppedCoin = t.racer->instaCoinCopy;
            t.lastZap = t.racer->zap;
        }
    }
    for (Tally& t : tallies_) {
        Kitten* k = t.racer.get();
        if (!k) continue;
        // Wrapping from the far end of the path to its start is a loop.
        if (k->nextPos < t.lastNextPos && k->savedPositions &&
            t.lastNextPos >= int(k->savedPositions->size()) / 2 && k->nextPos < int(k->savedPositions->size()) / 4)
            ++t.loops;
        t.lastNextPos = k->nextPos;
        if (k->zap.get() && k->zap != t.lastZap) ++t.pathResets;
        t.lastZap = k->zap;
        // Burgers go one at a time; a crate puts the count back up to ten.
        if (k->amountOfBurgers == t.lastBurgers - 1) ++t.burgersThrown;
        t.lastBurgers = k->amountOfBurgers;
        if (k->hitWithBurgerTime != -1 && k->hitWithBurgerTime != t.lastHitAt) {
            ++t.hitsTaken;
            if (Tally* by = tallyOf(k->lastBurgerFrom.get()); by && by != &t) ++by->hitsGiven;
        }
        t.lastHitAt = k->hitWithBurgerTime;
        if (k->instaCoinCopy.get() && k->instaCoinCopy != t.lastDroppedCoin) ++t.coinsKnockedLoose;
        t.lastDroppedCoin = k->instaCoinCopy;
    }
}

void RacePilot::drive(Engine& engine, ScriptedController& controller, Kitten& player) {
    count(engine, player);
    ScriptedController::LiveHand& hand = controller.hand(Hand::Right);
    hand.aimAt.reset();
    hand.primary = false;
    if (pauseSteps(engine, controller, player)) return;
    if (player.stopTime) {
        afterTheEnd(engine, controller, player);
        return;
    }
    if (player.sleeping) {
        letGo(controller);
        return;
    }
    hand.trigger = 1;
    // Roll towards the path, or towards a weapon crate just ahead: a roll to
    // the left pushes the racer left.
    float off = offPath(player);
    float flickTo = 0;  // a flick towards a crate off to the side
    if (GameObject* crate = crateAhead(engine, player)) {
        const Transform& me = player.transform();
        const Vector3 d = flat(crate->transform().position() - me.position());
        off = Vector3::dot(d, flat(me.right()));
        if (std::fabs(off) > 1.2f) flickTo = off > 0 ? 1.0f : -1.0f;
    }
    hand.orientation.z = std::clamp(-off * kRollPerUnit, -kMaxRoll, kMaxRoll);
    // A rival in the way: flick past it. The game lets a flick through only
    // every 1.5 s, so holding the shake longer does nothing more.
    float side = 0;
    if (flickTo == 0 && blocked(player, &side)) flickTo = side;
    hand.acceleration = Vector3(flickTo * kFlick, 0, 0);
    useWeapons(engine, controller, player);
}

// The nearest weapon crate ahead within reach of a swerve, while the racer
// holds no burger.
GameObject* RacePilot::crateAhead(Engine& engine, const Kitten& player) const {
    if (player.collectedElement.name == "BURGER" && player.amountOfBurgers > 0) return nullptr;
    const Transform& me = player.transform();
    GameObject* best = nullptr;
    float bestDistance = kCrateReach;
    // Asked every frame: walk the tag's list in place rather than copying it.
    for (GameObject* crate : engine.allWithTag("SabotageElement")) {
        const Vector3 d = flat(crate->transform().position() - me.position());
        const float distance = d.magnitude();
        if (distance > bestDistance || distance < 0.5f) continue;
        if (Vector3::dot(d / distance, flat(me.forward())) < 0.3f) continue;
        best = crate;
        bestDistance = distance;
    }
    return best;
}

Kitten* RacePilot::rivalAhead(const Kitten& player, float range) const {
    const Transform& me = player.transform();
    Kitten* best = nullptr;
    float bestDistance = range;
    for (const Tally& t : tallies_) {
        Kitten* rival = t.racer.get();
        if (!rival || rival == &player || !rival->gameObject().activeInHierarchy()) continue;
        const Vector3 d = rival->transform().position() - me.position();
        const float distance = d.magnitude();
        if (distance < 1 || distance > bestDistance) continue;
        if (Vector3::dot(d / distance, me.forward()) < kSightCone) continue;
        best = rival;
        bestDistance = distance;
    }
    return best;
}

// Turns the head so the eyes look at `target`, or straight ahead.
void RacePilot::lookAt(Engine& engine, ScriptedController& controller, const Vector3* target) {
    Camera* cam = Camera::main(engine);
    if (!cam) return;
    Vector3 want;
    if (target) {
        Transform& eye = cam->transform();
        const Quaternion parent = eye.parent() ? eye.parent()->rotation() : Quaternion::identity();
        // The camera's base pose under the head turn, undone from its pose now.
        const Quaternion base = eye.localRotation() * Quaternion::inverse(Quaternion::euler(head_));
        const Quaternion local = Quaternion::inverse(parent) * Quaternion::lookRotation(*target - eye.position());
        want = (Quaternion::inverse(base) * local).eulerAngles();
    }
    head_ = want;
    controller.head() = want;
}

void RacePilot::useWeapons(Engine& engine, ScriptedController& controller, Kitten& player) {
    ScriptedController::LiveHand& hand = controller.hand(Hand::Right);
    // A double tap in progress: touch, let go, touch, let go, a frame each.
    if (tapSteps_ > 0) {
        hand.touch = tapSteps_ % 2 == 0;
        --tapSteps_;
        return;
    }
    hand.touch = false;
    const float now = engine.time().timeSinceLevelLoad();
    const std::string& held = player.collectedElement.name;
    if (held == "BURGER" && player.amountOfBurgers > 0) {
        // Resting the eyes on a rival ahead locks on; the lock fires itself.
        Kitten* rival = rivalAhead(player, kSightRange);
        if (rival) {
            const Vector3 at = rival->transform().position();
            lookAt(engine, controller, &at);
        } else {
            lookAt(engine, controller, nullptr);
        }
        if (rival && Vector3::distance(rival->transform().position(), player.transform().position()) < kThrowRange &&
            now - lastThrowAt_ > kThrowEvery) {
            tapSteps_ = 4;
            lastThrowAt_ = now;
        }
        return;
    }
    lookAt(engine, controller, nullptr);
    // A power-up it holds: used on the first stretch of the race.
    if (const int* charges = player.chargesOf(held); charges && *charges > 0 && held != "BURGER" &&
                                                     now - lastThrowAt_ > kThrowEvery) {
        tapSteps_ = 4;
        lastThrowAt_ = now;
    }
}

// The announcement waits for a click; then the results panel shows.
void RacePilot::afterTheEnd(Engine& engine, ScriptedController& controller, Kitten& player) {
    letGo(controller);
    ScriptedController::LiveHand& hand = controller.hand(Hand::Right);
    if (modes::isConstellationRun(modes::ModeFlags::read(engine.prefs()))) {
        // No announcement and no panel: the places as they stand, and the prize.
        if (!results_.empty()) return;
        readResults(engine, player);
        GameObject* shownText = player.positiveFeedback.get();
        const Text3D* text = shownText ? shownText->getComponentInChildren<Text3D>() : nullptr;
        prize_ = text ? text->text : "no prize shown";
        results_.push_back("prize: " + prize_);
        return;
    }
    if (player.catGodPhase && !clicked_) {
        hand.primary = true;  // pressed this frame, let go the next
        clicked_ = true;
        return;
    }
    GameObject* panel = player.raceResults.get();
    if (!panel || !panel->activeInHierarchy()) return;
    if (results_.empty()) {
        readResults(engine, player);
        if (Transform* b = panel->transform().find("ContinueForward")) continueForward_ = b->gameObject().ref();
        return;
    }
    // Confirm the results as a person would: point at the button, click.
    GameObject* button = continueForward_.get();
    if (confirmStep_ < 2 && button && button->activeInHierarchy()) {
        pointAndClick(controller, *button, confirmStep_);
        return;
    }
    // The frame after the click: the game has taken it, or there was no button.
    if (confirmStep_ == 3) return;
    confirmed_ = confirmStep_ == 2 && button && !button->activeInHierarchy();
    confirmStep_ = 3;
}

bool RacePilot::pauseSteps(Engine& engine, ScriptedController& controller, Kitten& player) {
    if (pauseAt_ < 0 || pauseStep_ >= 4) return false;
    ScriptedController::LiveHand& hand = controller.hand(Hand::Right);
    const float now = engine.time().unscaledTime();
    switch (pauseStep_) {
        case 0:
            if (player.sleeping || player.raceStartTimeStamp == -1 ||
                engine.time().timeSinceLevelLoad() - player.raceStartTimeStamp < pauseAt_)
                return false;
            hand.back = true;
            pausedAt_ = now;
            pauseStep_ = 1;
            return true;
        case 1:
            if (now - pausedAt_ < pauseFor_) return true;  // still held
            hand.back = false;
            pauseStep_ = 2;
            return true;
        default: {
            GameObject* button = engine.find("Continue");
            if (!button) {
                pauseStep_ = 4;
                return false;
            }
            int click = pauseStep_ - 2;
            pointAndClick(controller, *button, click);
            pauseStep_ = click + 2;
            return true;
        }
    }
}

void RacePilot::readResults(Engine& engine, Kitten& player) {
    const bool allCoins = player.amountOfCompetitors > 0
                              ? player.coinsCollectedByAll >= player.amountOfCoinsBeforeRace
                              : player.amountOfCoins >= float(player.amountOfCoinsBeforeRace);
    results_.push_back("race over: " + std::string(allCoins ? "all coins taken" : "time up") + ", " + player.minutes +
                       ":" + player.seconds + ":" + player.milliseconds);
    for (size_t i = 0; i < player.allPlayers.size(); ++i) {
        const Kitten* k = player.allPlayers[i].get();
        if (!k) continue;
        const int coins = int(k->amountOfCoins);
        results_.push_back(std::to_string(i + 1) + ". " + k->characterName() + (k == &player ? " (you) " : " ") +
                           std::to_string(coins) + (coins == 1 ? " coin" : " coins"));
    }
    const std::string level = engine.scenes().activeScene().name;
    const float best = keys::bestTime(level, player.predrawnTrackBool).read(engine.prefs());
    const GameObject* won = player.youWon.get();
    const GameObject* isNew = player.bestTime.get();
    char line[96];
    if (won && won->activeSelf() && isNew && isNew->activeSelf())
        std::snprintf(line, sizeof line, "best time: %.2f s (new)", double(best));
    else if (keys::hasBestTime(best))
        std::snprintf(line, sizeof line, "best time: %.2f s (stored%s)", double(best),
                      won && won->activeSelf() ? ", not beaten" : "; only a won race can set one");
    else
        std::snprintf(line, sizeof line, "best time: none yet (only a won race sets one)");
    results_.push_back(line);
}

std::vector<std::string> RacePilot::report() const {
    std::vector<std::string> out;
    for (const Tally& t : tallies_) {
        const Kitten* k = t.racer.get();
        if (!k) continue;
        const size_t points = k->savedPositions ? k->savedPositions->size() : 0;
        // A racer's coins change by whole ones only.
        const int coins = int(std::lround(k->amountOfCoins));
        std::string line = "racer " + t.character + (t.you ? " (you)" : "") + ": " + std::to_string(t.loops) +
                           (t.loops == 1 ? " loop" : " loops") + ", path point " + std::to_string(k->nextPos) +
                           " of " + std::to_string(points) + ", " + std::to_string(t.pathResets) +
                           (t.pathResets == 1 ? " path reset" : " path resets") + ", " + std::to_string(t.burgersThrown) +
                           " burgers thrown, " + std::to_string(t.hitsTaken) + " hits taken, " +
                           std::to_string(t.hitsGiven) + " hits given, " +
                           std::to_string(t.coinsKnockedLoose) + " coins knocked loose, " + plural(coins, "coin");
        // A competitor's driver: how long it braked, and for what.
        if (const auto* ai = k->getComponent<CatAI>()) {
            line += ", " + plural(ai->coinsHunted(), "coin") + " hunted, " + plural(ai->cratesHunted(), "crate") +
                    " hunted, " + plural(ai->rams() + ai->volleys(), "attack") + " made (" + plural(ai->rams(), "ram") +
                    ")";
            char braking[96];
            std::snprintf(braking, sizeof braking, ", %.1f s braking (%.1f s for obstacles), %d %s",
                          double(ai->secondsBraking()), double(ai->secondsBrakingForObstacles()), ai->stuckPushes(),
                          ai->stuckPushes() == 1 ? "push free" : "pushes free");
            line += braking;
        }
        out.push_back(std::move(line));
    }
    return out;
}

}  // namespace yr::bots
