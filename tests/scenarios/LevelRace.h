#pragma once
// A level raced from its first frame to the results by the autopilot, as the
// game plays it, and what happened on the way: when the loop closed, how
// long the race lasted, who won, how far round each racer got and the
// longest it stood still while driving. Levels are judged on these over
// several seeds.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "LevelRun.h"
#include "game/StoredKeys.h"

namespace yr::test {

struct RacerRecord {
    std::string character;
    bool you = false;
    int coins = 0;
    float loopsRound = 0;     // loops driven plus the part of the next one
    float longestStill = 0;   // seconds it stayed within the stuck distance while racing, not held by a hit
    Vector3 stillAt;          // where
};

struct RaceRecord {
    uint64_t seed = 0;
    bool loopClosed = false;
    float loopClosedAt = -1;   // level time
    int crystals = 0, crystalsCollected = 0;
    bool resultsShown = false;
    float raceSeconds = 0;     // the race clock's time at the end
    int competitors = 0;
    std::string winner;
    int playerPlace = 0;       // 1 first
    bool goldenBurgerStored = false;
    std::vector<RacerRecord> racers;  // the player's racer first

    float leastLoopsRound() const {
        float least = 1e9f;
        for (const RacerRecord& r : racers) least = std::min(least, r.loopsRound);
        return racers.empty() ? 0 : least;
    }
    float longestStill() const {
        float most = 0;
        for (const RacerRecord& r : racers) most = std::max(most, r.longestStill);
        return most;
    }
    // "seed 3: loop closed at 48.2 s, race 41.3 s, won by SCRAM, you 2nd, least 0.74 of a loop"
    std::string line() const {
        char buf[192];
        std::snprintf(buf, sizeof buf, "seed %2llu: loop closed at %5.1f s, race %5.1f s, won by %-7s you %d%s, least %.2f of a loop",
                      static_cast<unsigned long long>(seed), double(loopClosedAt), double(raceSeconds), winner.c_str(),
                      playerPlace, playerPlace == 1 ? "st" : playerPlace == 2 ? "nd" : playerPlace == 3 ? "rd" : "th",
                      double(leastLoopsRound()));
        return buf;
    }
};

// Plays `scene` with `seed` until the results show (or `limit` seconds of
// level time pass), keys set first by `prepare`.
inline RaceRecord raceToResults(const std::string& scene, uint64_t seed, bool predrawn = false, float limit = 400) {
    RaceRecord rec;
    rec.seed = seed;
    LevelRun run(false, {}, seed);
    if (predrawn) keys::Predrawn.write(run.engine.prefs(), 1);
    if (!run.load(scene)) return rec;
    Yarn* yarn = run.yarn();
    if (!yarn) return rec;
    rec.crystals = yarn->howManyStarStuff;
    struct Still {
        Vector3 anchor;
        float since = 0;
    };
    std::vector<Still> still;
    while (run.levelTime() < limit && !run.autopilot->race().resultsShown()) {
        run.step();
        if (!rec.loopClosed && run.autopilot->loopClosed()) {
            rec.loopClosed = true;
            rec.loopClosedAt = run.levelTime();
            rec.crystalsCollected = yarn->howManyStarStuffCollected;
        }
        Kitten* player = run.player();
        if (!player || !yarn->raceStart || player->stopTime) continue;
        const auto& tallies = run.autopilot->race().tallies();
        if (still.size() != tallies.size()) {
            still.assign(tallies.size(), {});
            rec.racers.assign(tallies.size(), {});
            for (size_t i = 0; i < tallies.size(); ++i)
                if (const Kitten* k = tallies[i].racer.get()) still[i] = {k->transform().position(), run.levelTime()};
        }
        for (size_t i = 0; i < tallies.size(); ++i) {
            const Kitten* k = tallies[i].racer.get();
            if (!k) continue;
            const Vector3 p = k->transform().position();
            // A burger hit holds a racer by the rules (ten times its weight);
            // that is not being stuck.
            if (Vector3::distance(p, still[i].anchor) > Kitten::kStuckDistance || k->hitWithBurgerTime != -1)
                still[i] = {p, run.levelTime()};
            if (run.levelTime() - still[i].since > rec.racers[i].longestStill) {
                rec.racers[i].longestStill = run.levelTime() - still[i].since;
                rec.racers[i].stillAt = p;
            }
        }
    }
    Kitten* player = run.player();
    rec.resultsShown = run.autopilot->race().resultsShown();
    if (!player) return rec;
    rec.raceSeconds = player->playerTime;
    rec.competitors = player->amountOfCompetitors;
    const auto& tallies = run.autopilot->race().tallies();
    rec.racers.resize(tallies.size());
    for (size_t i = 0; i < tallies.size(); ++i) {
        const Kitten* k = tallies[i].racer.get();
        if (!k) continue;
        RacerRecord& r = rec.racers[i];
        r.character = tallies[i].character;
        r.you = tallies[i].you;
        r.coins = int(k->amountOfCoins + 0.5f);
        const float points = k->savedPositions ? float(k->savedPositions->size()) : 1;
        r.loopsRound = float(tallies[i].loops) + float(k->nextPos) / points;
    }
    if (!player->allPlayers.empty())
        if (const Kitten* first = player->allPlayers.front().get()) rec.winner = first->characterName();
    for (size_t i = 0; i < player->allPlayers.size(); ++i)
        if (player->allPlayers[i].get() == player) rec.playerPlace = int(i) + 1;
    rec.goldenBurgerStored = keys::goldenBurger(scene).read(run.engine.prefs()) == 1;
    return rec;
}

}  // namespace yr::test
