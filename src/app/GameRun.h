#pragma once
// One run of the game as the command line planned it: `install` puts the
// engine together (the data folder, the window or offscreen drawing, the
// controls, the autopilot's bots, the stored keys given, the first scene,
// the recording), `loop` plays frames until the plan says stop and prints
// the run's summary.
//
// What the run prints, on standard output (the picture's path alone when
// that is the run's answer; the rest then goes to stderr):
//   yarnrace: first frame 0.140 s after start-up, 0.131 s after scene X began loading
//   ...what the bots say as it happens (loop closed, race started, results)...
//   yarnrace: wrote a picture of the results to PATH      (the autopilot's picture)
//   ...the bots' end-of-run report (one line per racer)...
//   yarnrace: ran scene X for N frames, T s of game time, in W s of wall time (M× real time)
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/RunPlan.h"
#include "platform/core/Engine.h"

namespace yr {
class GlRenderSystem;
class ReplayRecorder;
namespace bots {
struct Autopilot;
}
}  // namespace yr

namespace yr::app {

struct TrackArgument;

class GameRun {
public:
    using Clock = std::chrono::steady_clock;
    // `startedAt`: when the program started, for the load time it prints.
    GameRun(const Options& options, RunPlan plan, Clock::time_point startedAt);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // False, with the reason printed, when the run cannot start; exitCode()
    // then says how the program ends.
    bool install();
    // The frames; the program's exit code.
    int loop();
    int exitCode() const { return exitCode_; }

private:
    bool installEngine();
    // --track: the file read before the game is put together, then taken.
    bool takeTrack(const TrackArgument& track);
    void installBots();
    void writePrefs();
    bool loadFirstScene();
    // One frame's picture, when it is due: asked before the frame, reported after.
    bool pictureDue(float dt) const;
    bool reportPicture();
    // The bots' word after a frame: false when the run should stop.
    bool watchBots();
    void printSummary(long frames, double wallSeconds);

    const Options& options_;
    RunPlan plan_;
    Clock::time_point startedAt_, loadBegan_;
    std::string dataDir_;
    std::optional<std::string> picture_;  // where the picture goes, while one is to come
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<bots::Autopilot> autopilot_;
    GlRenderSystem* gfx_ = nullptr;
    ReplayRecorder* recorder_ = nullptr;
    std::string sceneName_;
    // --track: the kept file raced and its level.
    std::string keptTrackFile_, keptTrackScene_;
    bool pictureFailed_ = false;
    int exitCode_ = 0;
};

}  // namespace yr::app
