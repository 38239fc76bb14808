/*
 * Turns the cup standings board into one line of text, says it once, and then watches for the
 * scene to move on. begin finds the scene's standings object, which the other methods read through
 * scene_. drive keeps the hands idle and retries the line each frame until it is not empty. done
 * and failure look at the standings object itself, not at whether the line was said.
 */
#include "bots/StandingsBot.h"

#include "bots/Hands.h"
#include "flow/cupstandingsLogic.h"
#include "game/StoredKeys.h"
#include "racer/CharacterExpression.h"

namespace yr::bots {

std::string standingsLine(const cupstandingsLogic& standings) {
    const RankingSystemControls* board = standings.ranking.get();
    if (!board) return {};
    const GameObject* you = standings.YouIndicator.get();
    const std::string sub = standings.subheadline.get() ? standings.subheadline->text : std::string();
    // "AFTER " is six characters, so "AFTER RACE 2" gives "cup after RACE 2:"; other text, or
    // none, gives "cup standings:".
    std::string line = "cup " + (sub.starts_with("AFTER ") ? "after " + sub.substr(6) : std::string("standings")) + ":";
    // Who stands on each place's marker, in place order.
    bool first = true;
    for (int place = 1; place <= 5; ++place) {
        const GameObject* marker = board->markerOf(place);
        if (!marker) continue;
        for (std::string_view name : keys::kCharacters) {
            const GameObject* figure = board->figureOf(name);
            // The board is read by position: a figure holds a place when it stands where that
            // place's marker does. Places with no marker or no figure on it are left out of the
            // line.
            if (!figure || !(figure->transform().position() == marker->transform().position())) continue;
            const auto* face = figure->getComponent<CharacterExpression>();
            const std::string points = face && face->Score.get() ? face->Score->text : std::string("?");
            const bool isYou = you && you->transform().position() == figure->transform().position();
            line += (first ? " " : ", ") + std::string(name) + (isYou ? " (you) " : " ") + points;
            first = false;
        }
    }
    return line;
}

void StandingsBot::begin(Engine& engine) {
    scene_ = engine.findObjectOfType<cupstandingsLogic>();
    framesSeen_ = 0;
    line_.clear();
}

void StandingsBot::drive(Engine&, ScriptedController& controller) {
    holdController(controller);
    letGo(controller);
    // The scene places the board when it starts, after this bot's first frame.
    if (!line_.empty() || ++framesSeen_ < 2) return;
    // The first call only counts to 1; reading starts on the second. An empty line, as when there
    // is no board yet, is tried again next frame.
    if (const cupstandingsLogic* standings = scene_.get()) {
        line_ = standingsLine(*standings);
        if (!line_.empty()) say(line_);
    }
}

bool StandingsBot::done() const {
    const cupstandingsLogic* standings = scene_.get();
    return standings && standings->loadingLevel;
}

std::string StandingsBot::failure(const Engine& engine) const {
    const cupstandingsLogic* standings = scene_.get();
    if (!standings) return {};
    // Checked before the clock, so a missing scene is reported at once instead of after the full
    // wait.
    if (!standings->missingScene.empty())
        return "the cup cannot go on: the scene " + standings->missingScene + " is not in the game";
    if (engine.time().timeSinceLevelLoad() > cupstandingsLogic::kShowSeconds + kGraceSeconds)
        return "the cup standings after \"PrevLevel\" " + std::to_string(standings->previousLevel - 1) +
               " lead to no scene";
    return {};
}

}  // namespace yr::bots
