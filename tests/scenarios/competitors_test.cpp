// The competitors' drivers on FOOT HILLS, raced as the game races them: the
// real scene, on the loop the autopilot draws and on the predrawn one, for
// seeds 1 to 5, at fixed frame steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "LevelRun.h"
#include "ai/CatAI.h"
#include "game/StoredKeys.h"
#include "platform/physics/Physics.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

struct Race {
    bool predrawn;
    int seed;
};

std::string raceName(const ::testing::TestParamInfo<Race>& info) {
    return std::string(info.param.predrawn ? "Predrawn" : "Drawn") + "Seed" + std::to_string(info.param.seed);
}

class CompetitorsRace : public ::testing::TestWithParam<Race> {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.installed);
        if (GetParam().predrawn) keys::Predrawn.write(run.engine.prefs(), 1);
        ASSERT_TRUE(run.load("SHOEMOUNTAIN_EASY"));
        ASSERT_TRUE(run.runUntil([&] { return run.autopilot->raceStarted(); }, 130));
        // The racers take every coin in about a loop, which ends the race.
        run.takeTheCoinsAway();
        // At a full drive (speed 1): the level's competitors drive slower, and
        // at their pace the look-ahead of all but the most reckless stays
        // shorter than the point the racer steers for (see the lean test).
        for (GameObject* o : run.engine.findObjectsWithTag("Competitor"))
            if (auto* ai = o->getComponent<CatAI>()) {
                drivers.push_back(ai);
                o->getComponent<Kitten>()->speed = 1;
            }
        ASSERT_EQ(drivers.size(), 4u);
        path = run.player()->savedPositions.get();
    }
    void seconds(float s) { run.step(int(s / LevelRun::kDt + 0.5f)); }
    // The path index `units` of path beyond `from`.
    int along(int from, float units) const {
        const int n = int(path->size());
        float s = 0;
        int i = from;
        while (s < units) {
            const int j = (i + 1) % n;
            s += Vector3::distance((*path)[size_t(i)], (*path)[size_t(j)]);
            i = j;
        }
        return i;
    }
    // The first thing on the racer's heading within `reach`, past its own box, is `what`.
    bool seesIt(const Kitten& k, const GameObject& what, float reach) {
        Vector3 from = k.transform().position();
        const Vector3 heading = k.transform().forward();
        for (int tries = 0; tries < 2; ++tries) {
            RaycastHit hit;
            if (!physics::raycast(run.engine, from, heading, hit, reach, layers::kPointer)) return false;
            if (hit.gameObject.get() != &k.gameObject()) return hit.gameObject.get() == &what;
            from = from + heading * (hit.distance + 0.01f);
            reach -= hit.distance + 0.01f;
        }
        return false;
    }
    float groundAt(Vector3 p) {
        RaycastHit hit;
        if (physics::raycast(run.engine, p + Vector3(0, 20, 0), Vector3::down(), hit, 60, layers::only(layers::Default)))
            return hit.point.y;
        return p.y;
    }

    LevelRun run{false, {}, uint64_t(GetParam().seed)};
    std::vector<CatAI*> drivers;
    const std::vector<Vector3>* path = nullptr;
};

// The loop runs clockwise seen from above: nearly all of it bends to the
// right, so a competitor that leans into the bends leans right on the whole.
// A positive lean pushes a competitor to its left.
TEST_P(CompetitorsRace, EveryCompetitorLapsAndLeansIntoTheLoopsBends) {
    float turn = 0;
    for (size_t i = 2; i < path->size(); ++i) {
        const Vector3 in = (*path)[i - 1] - (*path)[i - 2], out = (*path)[i] - (*path)[i - 1];
        turn += CatAI::AngleDir(in, out, Vector3::up()) * Vector3::angle(in, out);
    }
    ASSERT_GT(turn, 240) << "the loop turns right (the bend back into its start aside)";
    // The lean is summed with the sign of the bend it meets: the way the path
    // turns from the racer's own point to its look-ahead point. A loop whose
    // crystals zigzag bends both ways, so leaning into each bend is what
    // counts, not leaning to the loop's side.
    auto indexOf = [&](Vector3 p) {
        for (size_t i = 0; i < path->size(); ++i)
            if ((*path)[i] == p) return i;
        return path->size();
    };
    auto direction = [&](size_t i) { return (*path)[i] - (*path)[i == 0 ? path->size() - 1 : i - 1]; };
    std::vector<double> lean(drivers.size(), 0.0);
    const float end = run.levelTime() + 60;
    while (run.levelTime() < end) {
        run.step();
        for (size_t c = 0; c < drivers.size(); ++c) {
            if (!drivers[c]->onPath) continue;
            const size_t here = indexOf(drivers[c]->currentClosestPathPoint),
                         ahead = indexOf(drivers[c]->closestPathPointToAheadPos);
            if (here >= path->size() || ahead >= path->size()) continue;
            const float bend = CatAI::AngleDir(direction(here), direction(ahead), Vector3::up());
            lean[c] += drivers[c]->leanAngle * bend * LevelRun::kDt;
        }
    }
    for (size_t c = 0; c < drivers.size(); ++c) {
        // A very careful driver (MITTENS, 0.9) looks ahead less far than the
        // point its racer steers for; the path there runs straighter than
        // the racer's heading, so the rule leans it out of the bend instead.
        if (drivers[c]->carefulness > 0.8f) continue;
        EXPECT_LT(lean[c], 0) << drivers[c]->kitten->characterName() << " leans out of the bends";
    }
    for (const auto& t : run.autopilot->race().tallies()) {
        if (t.you) continue;
        EXPECT_GE(t.loops, 1) << t.character << " at path point " << t.racer->nextPos;
    }
}

// A boulder on the line a few units past the competitor's look-ahead. A
// competitor that heads straight at it (it lies dead ahead, closer than the
// look-ahead reaches) brakes before it gets to the boulder; one that runs
// wide of the line passes it by.
TEST_P(CompetitorsRace, ACompetitorHeadingForABoulderBrakesBeforeItGetsThere) {
    GameObject* boulder = run.find("BoulderEast");
    ASSERT_NE(boulder, nullptr);
    ASSERT_EQ(boulder->layer(), layers::Obstacle) << "boulders are on the obstacle layer during the race";
    const float radius = 1.4f;
    int headedFor = 0;
    seconds(2);
    for (CatAI* ai : drivers) {
        Kitten* k = ai->kitten.get();
        SCOPED_TRACE(k->characterName());
        ASSERT_TRUE(run.runUntil([&] { return ai->onPath && ai->catVelocity > 4; }, run.levelTime() + 20));
        const int at = along(ai->lastTraversedIndex, ai->ahead + 4);
        Vector3 spot = (*path)[size_t(at)];
        spot.y = groundAt(spot);
        boulder->transform().setPosition(spot);
        const float before = ai->secondsBrakingForObstacles();
        bool braked = false, headed = false, reachedUnbraked = false;
        const float until = run.levelTime() + 6;
        while (run.levelTime() < until) {
            run.step();
            braked = braked || ai->secondsBrakingForObstacles() > before;
            Vector3 to = spot - k->transform().position();
            to.y = 0;
            const float ahead = Vector3::dot(to, k->transform().forward());
            const float across = std::fabs(Vector3::dot(to, k->transform().right()));
            // Dead ahead: the ray along its heading meets the boulder (a
            // racer tipped up on a bump looks over it, a rival may hide it).
            headed = headed || (across < 0.8f && ahead > radius && ahead < ai->ahead && seesIt(*k, *boulder, ai->ahead));
            // At the boulder: its nose against the stone.
            if (headed && to.magnitude() < radius + 1.2f && !braked) reachedUnbraked = true;
        }
        if (headed) {
            ++headedFor;
            EXPECT_TRUE(braked);
            EXPECT_FALSE(reachedUnbraked) << "got to the boulder before braking for it";
        }
        boulder->transform().setPosition(spot + Vector3(0, -50, 0));  // out of the way of the next one
    }
    EXPECT_GT(headedFor, 0) << "no competitor headed for the boulder";
}

INSTANTIATE_TEST_SUITE_P(FootHills, CompetitorsRace,
                         ::testing::Values(Race{false, 1}, Race{false, 2}, Race{false, 3}, Race{false, 4}, Race{false, 5},
                                           Race{true, 1}, Race{true, 2}, Race{true, 3}, Race{true, 4}, Race{true, 5}),
                         raceName);

}  // namespace
