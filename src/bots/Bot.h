#pragma once
// A bot plays one kind of scene the way a person would: through the
// controller (the scripted one), never by writing the scene. It reads the
// scene to see where things are, sets the hands, the head and the buttons
// at the start of every frame, and says what happened in lines a reader of
// the run's output can follow ("loop closed: ...", "race over: ...").
//
// The director (Director.h) keeps one bot per kind of scene and hands the
// controller to the bot of the scene that is running; a bot lives for the
// whole run, and `begin` tells it a scene of its kind has started.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/vr/ScriptedController.h"

namespace yr::bots {

// What a scene is to a bot. A kind without a bot of its own is reported
// once when its scene starts, and the hands rest there.
enum class SceneKind {
    Intro,       // the start-up scene
    Menu,        // the main menu
    Level,       // a level with a yarn: drawing, then the race
    Practice,    // the shooting practice: no yarn, targets to stare down
    Standings,   // the cup's standings between races
    CupEnd,      // the cup's trophy and credits
    HandOver,    // the hot seat's hand-over
    HotSeatEnd,  // the hot seat's winner
    Other,       // a scene of none of these kinds (the demo)
};
inline constexpr int kSceneKinds = int(SceneKind::Other) + 1;

// "level", "menu", ...: for the lines the bots print.
const char* kindName(SceneKind kind);

// The kind of the scene that is running: by its name in the level
// catalogue, else (a scene the catalogue does not know) by what it holds. A
// search, so asked once as each scene starts.
SceneKind sceneKindOf(Engine& engine);

class Director;

class Bot {
public:
    virtual ~Bot() = default;

    // A scene of this bot's kind has started (also the same scene loaded
    // again): forget the last one. Called in the scene's first frame, before
    // its first `drive`.
    virtual void begin(Engine& engine) { (void)engine; }
    // Its scene has given way to another (the one a click of its own asked
    // for, say): what it was waiting to see happen has happened. Called
    // before the next scene's bot begins.
    virtual void end(Engine& engine) { (void)engine; }
    // One frame, before the frame's input is read: set what the controller
    // does now.
    virtual void drive(Engine& engine, ScriptedController& controller) = 0;

    // The scene shows what it came to (the results panel, the practice's
    // end menu): the moment for the run's picture.
    virtual bool outcomeShown() const { return false; }
    // The bot has played its scene to the end (the results confirmed): a
    // run that plays one scene may stop.
    virtual bool done() const { return false; }
    // Why the scene cannot be played to its end (the loop not closed in
    // two minutes, ...), or "" while all is well; asked after every frame.
    virtual std::string failure(const Engine& engine) const {
        (void)engine;
        return {};
    }
    // Lines for the end of the run (the race's tally of every racer).
    virtual std::vector<std::string> report() const { return {}; }

    // Where its lines go; the director passes them on to its own.
    std::function<void(const std::string&)> onMessage;
    // The director it plays for, which knows how the run has gone so far.
    const Director* director = nullptr;

protected:
    void say(const std::string& line) const {
        if (onMessage) onMessage(line);
    }
};

}  // namespace yr::bots
