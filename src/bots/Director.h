#pragma once
// Hands the controller to the bot of the scene that is running. It is the
// scripted controller's driver: at the start of every frame it sees whether
// a scene has started since the last (the engine's load count moved), and if
// so asks what kind of scene it is and starts that kind's bot on it; then
// the bot plays the frame. A run can so go from scene to scene (the intro,
// the menu, a level, the standings, the menu again) with the right bot in
// each. A scene whose kind has no bot is reported in one line, and the
// hands rest there: the right controller held still, nothing pressed.
//
// Adding the bot of a new kind of scene is one line in `addEveryBot`
// (EveryBot.h).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bots/Bot.h"

namespace yr::bots {

class Director {
public:
    // Installs itself as the controller's driver; the controller must outlive
    // the director, which takes the driver back when it goes.
    explicit Director(ScriptedController& controller);
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // The bot for scenes of `kind` (one that was there before goes); the
    // director keeps it for the run.
    template <class B, class... Args>
    B& add(SceneKind kind, Args&&... args) {
        auto bot = std::make_unique<B>(std::forward<Args>(args)...);
        B& b = *bot;
        put(kind, std::move(bot));
        return b;
    }
    Bot* bot(SceneKind kind) const { return bots_[size_t(kind)].get(); }

    // Every line the bots say, and the director's own.
    std::function<void(const std::string&)> onMessage;
    // How a scene's kind is told; sceneKindOf unless a test says otherwise.
    std::function<SceneKind(Engine&)> kindOf = sceneKindOf;

    // The scene running as the director saw it at the start of this frame.
    SceneKind kind() const { return kind_; }
    // Its bot; none before the first scene and where its kind has none.
    Bot* playing() const { return playing_; }

    // The menu has come back after a game was played: a run that plays one
    // game from the start (or one level) is over.
    bool backInMenu() const { return kind_ == SceneKind::Menu && gamePlayed_; }
    // The run has played what it came to: the menu is back after a game, or
    // the menu's bot has pressed all it was asked to and started nothing.
    bool runOver() const { return backInMenu() || (kind_ == SceneKind::Menu && done()); }

    // The playing bot's word on its scene (Bot.h); false, "" and nothing
    // where no bot plays.
    bool outcomeShown() const { return playing_ && playing_->outcomeShown(); }
    bool done() const { return playing_ && playing_->done(); }
    std::string failure(const Engine& engine) const { return playing_ ? playing_->failure(engine) : std::string(); }
    // The end-of-run lines of every bot, in the order of the kinds.
    std::vector<std::string> report() const;

private:
    void put(SceneKind kind, std::unique_ptr<Bot> bot);
    void drive(Engine& engine, ScriptedController& controller);
    void sceneStarted(Engine& engine);
    void say(const std::string& line) const;

    ScriptedController& controller_;
    std::array<std::unique_ptr<Bot>, kSceneKinds> bots_;
    long loadsSeen_ = -1;  // the engine's load count at the last scene start
    SceneKind kind_ = SceneKind::Other;
    Bot* playing_ = nullptr;
    bool gamePlayed_ = false;  // a scene that is neither the intro nor the menu has run
};

}  // namespace yr::bots
