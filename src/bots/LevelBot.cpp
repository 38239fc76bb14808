#include "bots/LevelBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bots/Hands.h"
#include "game/LevelCatalogue.h"
#include "game/ModeRules.h"
#include "game/StoredKeys.h"
#include "objects/CatGodTeleport.h"
#include "objects/TeleportCylinder.h"
#include "objects/deathGround.h"
#include "objects/goldenBurgerCollectible.h"
#include "platform/physics/Physics.h"
#include "racer/Kitten.h"
#include "racer/RaceGhost.h"
#include "track/KeptTracks.h"
#include "track/SavedTrack.h"
#include "track/Yarn.h"

namespace yr::bots {

namespace {

// How the bot handles the yarn. The yarn turns towards the pointed spot and
// is pushed that way while the button is held, so pointing at where its
// velocity should go, rather than where it should be, steers it.
constexpr float kLookAhead = 2.2f;       // units along the route to steer for
constexpr float kAimDistance = 4.0f;     // how far from the yarn the hand points
constexpr float kTopSpeed = 4.2f;        // units a second on straight stretches
constexpr float kCornerSpeed = 1.8f;     // at a sharp turn
constexpr float kHomeSpeed = 2.4f;       // coming back to the start
constexpr float kMissedBy = 2.5f;        // past a crystal this far: plan again
constexpr float kStuckSpeed = 0.3f;
constexpr float kStuckSeconds = 1.5f;
constexpr float kBackOffSeconds = 0.7f;

// How long each part of a level may take before the bot gives up on it, in
// seconds of level time: the loop closes within two minutes, the count-down
// then starts the race within a few seconds, and a race ends on its clock
// long before ten minutes.
constexpr float kLoopLimit = 120.0f;
constexpr float kStartLimit = 8.0f;
constexpr float kRaceLimit = 600.0f;
// A click on the results' continue button the game did not take: the level
// never moves on by itself, so a headless run would go on for ever.
constexpr float kUnconfirmedLimit = 5.0f;

Vector2 flat(Vector3 v) { return {v.x, v.z}; }

std::string fixed2(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(v));
    return text;
}

// What the race's end did with the run on a kept track, in a line; empty
// when there is nothing to say.
std::string ghostOutcome(const RaceGhost& ghost, const Kitten& player) {
    const std::string run = fixed2(player.playerTime) + " s";
    const float before = ghost.previousBest();
    switch (ghost.outcome()) {
        case RaceGhost::Outcome::Kept:
            return before > 0 ? "ghost: this run of " + run + " is the track's best now, " + fixed2(before - player.playerTime) +
                                    " s faster than the ghost it replaces"
                              : "ghost: this run of " + run + " is the track's first ghost";
        case RaceGhost::Outcome::NotFaster:
            return "ghost: the track's best run of " + fixed2(before) + " s stays, this one took " + run;
        case RaceGhost::Outcome::Failed: return "ghost: this run could not be kept with the track";
        case RaceGhost::Outcome::NotWon:
            return before > 0 ? "ghost: only a won race is kept; the track's best run of " + fixed2(before) + " s stays"
                              : "ghost: only a won race is kept; the track has no ghost yet";
        default: return {};
    }
}

std::string fixed1(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", double(v));
    return buf;
}

// Where the trigger of a crystal is, and whether it still counts.
// Asked every frame for the crystal being steered at, so it walks the
// components in place rather than listing them.
Collider* crystalTrigger(GameObject& crystal) {
    for (auto& component : crystal.components())
        if (auto* c = dynamic_cast<Collider*>(component.get()); c && !c->isDestroyed() && c->isTrigger) return c;
    return nullptr;
}

Vector3 triggerCentre(GameObject& crystal) {
    if (auto* s = crystal.getComponent<SphereCollider>()) return crystal.transform().transformPoint(s->center);
    if (auto* b = crystal.getComponent<BoxCollider>()) return crystal.transform().transformPoint(b->center);
    return crystal.transform().position();
}

// A box's footprint on the ground as a row of circles along its longer side,
// so a long kill zone keeps the yarn off its own strip and no more.
void addFootprint(std::vector<GroundCircle>& out, const Transform& t, const BoxCollider& box) {
    const Vector3 s = t.lossyScale();
    const Vector3 half{std::fabs(box.size.x * s.x) * 0.5f, 0, std::fabs(box.size.z * s.z) * 0.5f};
    const Vector3 centre = t.transformPoint(box.center);
    Vector3 along = t.right(), across = t.forward();
    float length = half.x, width = half.z;
    if (half.z > half.x) std::swap(along, across), std::swap(length, width);
    const Vector2 axis = Vector2(along.x, along.z).normalized();
    // Circles through the corners of squares of side 2 x width.
    const float radius = width * std::sqrt(2.0f);
    const int n = std::max(1, int(std::ceil(length / width)));
    for (int i = 0; i < n; ++i) {
        const float at = -length + width + (n == 1 ? length - width : (2 * length - 2 * width) * float(i) / float(n - 1));
        out.push_back({flat(centre) + axis * at, radius});
    }
}

void addSphereFootprint(std::vector<GroundCircle>& out, const Transform& t, const SphereCollider& sc) {
    const Vector3 s = t.lossyScale();
    out.push_back({flat(t.transformPoint(sc.center)), sc.radius * std::max(std::fabs(s.x), std::fabs(s.z))});
}

// Volumes the yarn must not roll into although nothing solid stands there:
// a kill zone restarts the level and a teleport throws the plan away.
template <class Hazard>
void addHazardsOf(Engine& engine, std::vector<GroundCircle>& out) {
    for (Hazard* h : engine.findObjectsOfType<Hazard>()) {
        const GameObject& o = h->gameObject();
        for (BoxCollider* b : o.getComponents<BoxCollider>())
            if (b->enabled()) addFootprint(out, o.transform(), *b);
        for (SphereCollider* sc : o.getComponents<SphereCollider>())
            if (sc->enabled()) addSphereFootprint(out, o.transform(), *sc);
    }
}

void addHazards(Engine& engine, std::vector<GroundCircle>& out) {
    addHazardsOf<deathGround>(engine, out);
    addHazardsOf<TeleportCylinder>(engine, out);
    addHazardsOf<CatGodTeleport>(engine, out);
}

// "hot seat phase 11: P1 LUDO 4, P2 SHADE 6": the coins each player's
// character held at the end of a hot-seat race, which the race has added to
// the players' scores.
std::string hotSeatLine(Engine& engine, const Yarn& yarn, const Kitten& player) {
    auto part = [&](const char* who, const keys::IntKey& choice) {
        const int i = choice.read(engine.prefs());
        const GameObject* model =
            i >= 0 && size_t(i) < player.differentCats.size() ? player.differentCats[size_t(i)].get() : nullptr;
        const std::string name = model ? model->name() : "?";
        int coins = 0;
        for (const Ref<Kitten>& r : player.allPlayers)
            if (const Kitten* k = r.get(); k && k->characterName() == name) coins = int(std::lround(k->amountOfCoins));
        return std::string(who) + " " + name + " " + std::to_string(coins);
    };
    return "hot seat phase " + std::to_string(yarn.multiplayerPhase) + ": " + part("P1", keys::SelectedCat) + ", " +
           part("P2", keys::SelectedCatP2);
}

}  // namespace

std::vector<GroundCircle> groundObstacles(Engine& engine, const GameObject& yarn) {
    std::vector<GroundCircle> out;
    auto add = [&](Collider& c, Vector3 centre, float radius, float halfHeight, Vector2 along) {
        if (!c.enabled() || c.isTrigger || &c.gameObject() == &yarn) return;
        // A body that detects no collisions (a crate's decoration) stops nothing.
        if (const Rigidbody* body = c.attachedRigidbody(); body && !body->detectCollisions) return;
        const GameObject& o = c.gameObject();
        if (o.compareTag("Ground") || o.compareTag("Player") || o.compareTag("Competitor")) return;
        // Only what stands where a rolling ball is: below the ball's top and
        // above the ground under it.
        RaycastHit hit;
        const Vector3 high{centre.x, centre.y + halfHeight + 50, centre.z};
        float ground = centre.y - halfHeight;
        if (physics::raycast(engine, high, Vector3::down(), hit, PhysicsWorld::kInfinity, layers::kPointer) &&
            hit.gameObject.get() && hit.gameObject->compareTag("Ground"))
            ground = hit.point.y;
        if (centre.y - halfHeight > ground + 1.2f || centre.y + halfHeight < ground - 0.05f) return;
        out.push_back({flat(centre), radius, along});
    };
    for (BoxCollider* b : engine.findObjectsOfType<BoxCollider>()) {
        const Transform& t = b->transform();
        const Vector3 s = t.lossyScale();
        const float rx = std::fabs(b->size.x * s.x), rz = std::fabs(b->size.z * s.z);
        const Vector3 centre = t.transformPoint(b->center);
        const float halfHeight = 0.5f * std::fabs(b->size.y * s.y);
        if (const float longer = std::max(rx, rz), shorter = std::min(rx, rz); longer >= 4 && longer >= 2 * shorter) {
            // A wall: its strip along its longer side, so courtyards stay open.
            const Vector3 axis = rx >= rz ? t.right() : t.forward();
            const Vector2 along = Vector2(axis.x, axis.z).normalized() * (0.5f * longer);
            add(*b, centre, 0.5f * shorter, halfHeight, along);
        } else {
            add(*b, centre, 0.5f * std::sqrt(rx * rx + rz * rz), halfHeight, {});
        }
    }
    for (SphereCollider* sc : engine.findObjectsOfType<SphereCollider>()) {
        const Transform& t = sc->transform();
        const Vector3 s = t.lossyScale();
        const float r = sc->radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        add(*sc, t.transformPoint(sc->center), r, r, {});
    }
    addHazards(engine, out);
    return out;
}

std::vector<GroundJump> groundJumps(Engine& engine) {
    std::vector<GroundJump> out;
    for (TeleportCylinder* tc : engine.findObjectsOfType<TeleportCylinder>()) {
        GameObject* exit = tc->pointB.get();
        if (!exit || !tc->enabled()) continue;
        const GameObject& o = tc->gameObject();
        Vector3 entry = o.transform().position();
        if (auto* b = o.getComponent<BoxCollider>(); b && b->enabled() && b->isTrigger)
            entry = o.transform().transformPoint(b->center);
        else if (auto* sc = o.getComponent<SphereCollider>(); sc && sc->enabled() && sc->isTrigger)
            entry = o.transform().transformPoint(sc->center);
        else
            continue;
        out.push_back({flat(entry), flat(exit->transform().position())});
    }
    return out;
}

void LevelBot::begin(Engine&) {
    // The yarn of the new scene starts a new level at the next frame.
    yarnObject_ = {};
    phase_ = Phase::NoLevel;
}

void LevelBot::end(Engine&) {
    race_.levelLeft();
    sayTheOutcome();
    if (!race_.prize().empty() && phase_ == Phase::Raced) say("the prize took the game back to the menu");
}

void LevelBot::drive(Engine& engine, ScriptedController& controller) {
    holdController(controller);
    ScriptedController::LiveHand& hand = controller.hand(Hand::Right);

    GameObject* yarnObject = yarnObject_.get();
    if (!yarnObject || yarnObject->isDestroyed()) {
        GameObject* found = engine.find("Yarn");
        if (!found || !found->getComponent<Yarn>()) {
            phase_ = Phase::NoLevel;
            hand.primary = false;
            return;
        }
        beginLevel(engine, *found);
        yarnObject = found;
    }
    Yarn& yarn = *yarnObject->getComponent<Yarn>();
    ++framesSeen_;

    if (phase_ >= Phase::Closed || yarn.allYarnUsed) {
        hand.primary = false;
        watchTheEnd(engine, yarn);
        if (phase_ == Phase::Raced)
            if (GameObject* k = yarn.kitten.get())
                if (auto* player = k->getComponent<Kitten>()) {
                    race_.drive(engine, controller, *player);
                    if (race_.resultsShown() && !resultsSaid_ && modes::inHotSeat(yarn.multiplayerPhase))
                        hotSeatLine_ = hotSeatLine(engine, yarn, *player);
                    if (race_.resultsShown() && !resultsSaid_)
                        if (auto* ghost = k->getComponent<RaceGhost>()) ghostLine_ = ghostOutcome(*ghost, *player);
                    sayTheOutcome();
                    if (confirmSaid_ && !race_.confirmed() && unconfirmedSince_ < 0)
                        unconfirmedSince_ = engine.time().timeSinceLevelLoad();
                }
        return;
    }
    // The yarn sets itself up in its first frame; plan in the next one.
    if (framesSeen_ < 2) {
        hand.primary = false;
        return;
    }
    if (phase_ == Phase::Waiting) plan(engine, yarn);
    follow(engine, yarn, hand);
}

void LevelBot::sayTheOutcome() {
    if (race_.resultsShown() && !resultsSaid_) {
        resultsSaid_ = true;
        for (const std::string& line : race_.results()) say(line);
        if (!hotSeatLine_.empty()) say(hotSeatLine_);
        if (!ghostLine_.empty()) say(ghostLine_);
    }
    if (race_.confirmTried() && !confirmSaid_) {
        confirmSaid_ = true;
        say(race_.confirmed() ? "results confirmed with the pointer" : "the results would not be confirmed");
    }
}

std::string LevelBot::failure(const Engine& engine) const {
    const float levelTime = engine.time().timeSinceLevelLoad();
    if (drawing() && levelTime > kLoopLimit) return "the autopilot did not close the loop within two minutes";
    if (loopClosed() && !raceStarted() && levelTime > closedAt_ + kStartLimit)
        return "the count-down did not start the race";
    if (raceStarted() && !race_.resultsShown() && levelTime > racedAt_ + kRaceLimit) return "the race did not end";
    if (unconfirmedSince_ >= 0 && levelTime > unconfirmedSince_ + kUnconfirmedLimit)
        return "the results would not be confirmed: the continue button did not take the click";
    return {};
}

void LevelBot::beginLevel(Engine& engine, GameObject& yarnObject) {
    yarnObject_ = yarnObject.ref();
    figure_ = LevelCatalogue::game().figureOfScene(engine.scenes().activeScene().name) != nullptr;
    figureOrder_.clear();
    phase_ = Phase::Waiting;
    framesSeen_ = 0;
    drew_ = released_ = false;
    closedAt_ = releasedAt_ = racedAt_ = -1;
    plan_ = {};
    route_.clear();
    routeAt_.clear();
    visits_.clear();
    progress_ = 0;
    slowSince_ = backOffUntil_ = -1;
    replans_ = 0;
    race_ = RacePilot();
    resultsSaid_ = confirmSaid_ = false;
    unconfirmedSince_ = -1;
    hotSeatLine_.clear();
    ghostLine_.clear();
    if (pauseAt_ >= 0) race_.pauseDuringRace(pauseAt_, pauseFor_);
}

void LevelBot::plan(Engine& engine, Yarn& yarn) {
    GameObject& yarnObject = yarn.gameObject();
    const Vector2 here = flat(yarnObject.transform().position());
    // The loop closes near the first recorded point.
    if (phase_ == Phase::Waiting) start_ = yarn.savedPositions->empty() ? here : flat(yarn.savedPositions->front());

    std::vector<Ref<GameObject>> crystals;
    std::vector<Vector2> crystalPoints;
    auto take = [&](GameObject& c) {
        Collider* trigger = crystalTrigger(c);
        if (!trigger || !trigger->enabled()) return;  // taken already
        crystals.push_back(c.ref());
        crystalPoints.push_back(flat(triggerCentre(c)));
    };
    if (figure_ && !figureOrder_.empty()) {
        // The rest of the figure, in the order the loop takes it.
        for (const Ref<GameObject>& r : figureOrder_)
            if (GameObject* c = r.get()) take(*c);
    } else if (figure_) {
        // A figure's crystals stand in its line's order under the object
        // that laid them out.
        std::vector<GameObject*> found = engine.findObjectsWithTag("Coin");
        std::vector<GameObject*> ordered;
        if (!found.empty())
            if (Transform* line = found.front()->transform().parent())
                for (Transform* child : line->children())
                    if (std::find(found.begin(), found.end(), &child->gameObject()) != found.end())
                        ordered.push_back(&child->gameObject());
        for (GameObject* c : found)
            if (std::find(ordered.begin(), ordered.end(), c) == ordered.end()) ordered.push_back(c);
        for (GameObject* c : ordered) take(*c);
    } else {
        for (GameObject* c : engine.findObjectsWithTag("Coin")) take(*c);
        // A golden burger is worth the detour: the yarn stores it like the
        // player's racer would, and it is on the way like any crystal.
        for (goldenBurgerCollectible* g : engine.findObjectsOfType<goldenBurgerCollectible>()) take(g->gameObject());
    }
    const std::vector<GroundCircle> obstacles = groundObstacles(engine, yarnObject);
    LoopPlanOptions options;
    // The guide arrows show which way to set off.
    Vector2 arrows;
    int shown = 0;
    for (GameObject* g : engine.findObjectsWithTag("Guides")) {
        arrows += flat(g->transform().position());
        ++shown;
    }
    if (shown) options.setOff = arrows / float(shown) - start_;
    // In the hot seat player 2 draws the loop the other way round, so the
    // two players race two different tracks.
    options.otherWay = modes::inHotSeat(yarn.multiplayerPhase) &&
                       &keys::driverKey(yarn.multiplayerPhase) == &keys::SelectedCatP2;
    options.jumps = groundJumps(engine);
    options.inOrder = figure_;
    plan_ = phase_ == Phase::Waiting
                ? planLoop(start_, crystalPoints, obstacles, options)
                : planReturn(here, start_, yarn.distanceRolled, crystalPoints, obstacles, options);
    if (phase_ == Phase::Drawing) ++replans_;
    if (figure_ && figureOrder_.empty())
        for (int v : plan_.visits)
            if (v >= 0) figureOrder_.push_back(crystals[size_t(v)]);

    route_ = plan_.points;
    routeAt_.assign(route_.size(), 0);
    jumpedTo_.assign(route_.size(), false);
    visits_.clear();
    for (size_t i = 1; i < route_.size(); ++i) {
        jumpedTo_[i] = plan_.visits[i] == LoopPlan::kJumpedTo;
        routeAt_[i] = routeAt_[i - 1] + (jumpedTo_[i] ? 0.0f : Vector2::distance(route_[i - 1], route_[i]));
        const int v = plan_.visits[i];
        if (v >= 0) visits_.push_back({routeAt_[i], crystals[size_t(v)], route_[i]});
        if (v == -2) visits_.push_back({routeAt_[i], {}, route_[i]});
    }
    progress_ = 0;
    slowSince_ = -1;
    lastPlanAt_ = engine.time().timeSinceLevelLoad();
    phase_ = Phase::Drawing;
}

Vector2 LevelBot::pointAt(float s) const {
    if (route_.empty()) return {};
    if (s <= 0) return route_.front();
    for (size_t i = 1; i < route_.size(); ++i)
        if (routeAt_[i] >= s) {
            const float len = routeAt_[i] - routeAt_[i - 1];
            return Vector2::lerp(route_[i - 1], route_[i], len > 1e-6f ? (s - routeAt_[i - 1]) / len : 1.0f);
        }
    return route_.back();
}

// Arc length of the nearest point of the route a little behind or ahead of
// the progress so far; the bot never skips ahead to a far part of the loop.
float LevelBot::project(Vector2 p) const {
    float best = progress_, bestDist = 1e30f;
    for (size_t i = 1; i < route_.size(); ++i) {
        if (routeAt_[i] < progress_ - 1.0f || routeAt_[i - 1] > progress_ + 6.0f) continue;
        if (jumpedTo_[i]) continue;  // a teleport's stretch is not rolled
        const Vector2 a = route_[i - 1], ab = route_[i] - a;
        const float len2 = ab.sqrMagnitude();
        const float t = len2 > 1e-9f ? std::clamp(Vector2::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float d = Vector2::distance(p, a + ab * t);
        if (d < bestDist) {
            bestDist = d;
            best = routeAt_[i - 1] + t * std::sqrt(len2);
        }
    }
    return best;
}

float LevelBot::groundHeight(Engine& engine, Vector2 p, float fallback) const {
    RaycastHit hit;
    if (physics::raycast(engine, Vector3(p.x, fallback + 60, p.y), Vector3::down(), hit, PhysicsWorld::kInfinity,
                         layers::kPointer) &&
        hit.gameObject.get() && hit.gameObject->compareTag("Ground"))
        return hit.point.y;
    return fallback;
}

bool LevelBot::collected(const Visit& v) const {
    if (!v.crystal) return false;  // the start: the loop closing ends the drawing
    GameObject* c = v.crystal.get();
    if (!c || !c->activeInHierarchy()) return true;
    Collider* trigger = crystalTrigger(*c);
    return !trigger || !trigger->enabled();
}

void LevelBot::follow(Engine& engine, Yarn& yarn, ScriptedController::LiveHand& hand) {
    GameObject& yarnObject = yarn.gameObject();
    const float now = engine.time().timeSinceLevelLoad();
    const Vector3 pos3 = yarnObject.transform().position();
    const Vector2 pos = flat(pos3);
    auto* body = yarnObject.getComponent<Rigidbody>();
    const Vector2 vel = body ? flat(body->velocity()) : Vector2{};
    drew_ = true;

    progress_ = std::max(progress_, project(pos));

    // The next place the loop must touch: a crystal not yet taken, or the
    // start. A crystal left well behind untaken calls for a new plan.
    const Visit* next = nullptr;
    for (const Visit& v : visits_) {
        if (collected(v)) continue;
        if (v.crystal && progress_ > v.at + kMissedBy) {
            plan(engine, yarn);
            return follow(engine, yarn, hand);
        }
        next = &v;
        break;
    }

    Vector2 target = pointAt(progress_ + kLookAhead);
    if (next && next->at <= progress_ + kLookAhead) target = next->point;
    // Into a teleport's middle, not past it towards where it leads; once
    // through (nearer its exit than its entry), on from the exit.
    for (size_t i = 1; i < route_.size(); ++i)
        if (jumpedTo_[i] && routeAt_[i] >= progress_ && routeAt_[i] <= progress_ + kLookAhead &&
            Vector2::distance(pos, route_[i - 1]) < Vector2::distance(pos, route_[i])) {
            target = route_[i - 1];
            break;
        }

    // Slow for sharp turns ahead and on the way home, so the yarn follows.
    const Vector2 dirNow = (pointAt(progress_ + 1.0f) - pointAt(progress_)).normalized();
    const Vector2 dirAhead = (pointAt(progress_ + 5.0f) - pointAt(progress_ + 3.5f)).normalized();
    const float turn = 1.0f - Vector2::dot(dirNow, dirAhead);  // 0 straight, 2 reversed
    float speed = kTopSpeed - (kTopSpeed - kCornerSpeed) * std::clamp(turn, 0.0f, 1.0f);
    if (next && !next->crystal && next->at - progress_ < 8.0f) speed = std::min(speed, kHomeSpeed);

    // Pointing where the velocity should change: towards the wanted
    // velocity from the one the yarn has.
    const Vector2 toTarget = (target - pos).normalized();
    Vector2 push = toTarget * speed - vel;
    if (push.magnitude() < 0.15f) push = toTarget;

    // Stuck against something: back off for a moment, then plan again.
    if (backOffUntil_ >= 0) {
        if (now >= backOffUntil_) {
            backOffUntil_ = -1;
            plan(engine, yarn);
            return follow(engine, yarn, hand);
        }
        push = -toTarget;
    } else if (vel.magnitude() < kStuckSpeed && now - lastPlanAt_ > 1.0f) {
        if (slowSince_ < 0) slowSince_ = now;
        if (now - slowSince_ > kStuckSeconds) {
            backOffUntil_ = now + kBackOffSeconds;
            slowSince_ = -1;
        }
    } else {
        slowSince_ = -1;
    }

    const Vector2 aim = pos + push.normalized() * kAimDistance;
    hand.aimAt = Vector3(aim.x, groundHeight(engine, aim, pos3.y - 0.5f), aim.y);
    hand.primary = true;
}

void LevelBot::watchTheEnd(Engine& engine, Yarn& yarn) {
    const float now = engine.time().timeSinceLevelLoad();
    if (phase_ < Phase::Closed) {
        phase_ = Phase::Closed;
        closedAt_ = now;
        if (drew_) {
            say("loop closed: " + std::to_string(yarn.savedPositions->size()) + " points, " +
                fixed1(yarn.distanceRolled) + " units rolled, " + std::to_string(yarn.howManyStarStuffCollected) +
                " of " + std::to_string(yarn.howManyStarStuff) + " crystals collected, " + fixed1(now) + " s in");
            // A constellation keeps its figure in a file of its own: what it holds.
            if (modes::isConstellationRun(modes::ModeFlags::read(engine.prefs()))) {
                const std::string figureFile = trackfiles::constellationFileName(engine.scenes().activeScene().name);
                std::string why;
                if (auto kept = trackfiles::raceablePath(engine, figureFile, &why))
                    say("figure kept: " + std::to_string((*kept)->size()) + " points in " + figureFile);
                else
                    say("the figure was not kept: " + why);
            }
            if (!yarn.keptTrackFile().empty())
                say("track kept: " + kepttracks::pathOf(engine, yarn.keptTrackFile()));
        } else if (const KeptTrack* kept = yarn.keptTrackRaced()) {
            say("no drawing: the racers take the kept track " + kepttracks::pathOf(engine, yarn.keptTrackFile()) +
                " (" + std::to_string(kept->points.size()) + " points), " + fixed1(now) + " s in");
        } else if (modes::drivesOthersTrack(yarn.multiplayerPhase))
            say("no drawing in hot-seat phase " + std::to_string(yarn.multiplayerPhase) +
                ": the racers take the track player " +
                (yarn.multiplayerPhase == keys::kPlayer2DrivesPlayer1 ? "1" : "2") + " drew, " + fixed1(now) + " s in");
        else
            say("no drawing on this level: its path comes ready-made, " + fixed1(now) + " s in");
    }
    if (!released_)
        if (GameObject* k = yarn.kitten.get())
            if (auto* player = k->getComponent<Kitten>(); player && !player->sleeping) {
                released_ = true;
                releasedAt_ = now;
            }
    if (phase_ == Phase::Closed && yarn.raceStart) {
        phase_ = Phase::Raced;
        racedAt_ = now;
        say("race started: the count-down released every racer, " + fixed1(now) + " s in");
        if (GameObject* k = yarn.kitten.get())
            if (auto* ghost = k->getComponent<RaceGhost>(); ghost && ghost->ghostRun())
                say("ghost: racing " + ghost->ghostRun()->character + "'s best run of " +
                    fixed2(ghost->ghostRun()->time) + " s on this track");
    }
}

}  // namespace yr::bots
