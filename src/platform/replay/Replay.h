#pragma once
// Recording a run and playing it back. Everything a run depends on enters
// through the seed, the stored keys it starts with, each frame's time and the
// controls read in that frame; the recorder keeps those and, after every
// frame, the state hash (StateHash). The player feeds them back in the same
// places and compares the hash after every frame, so the first frame that
// parts from the recording is found, with the field that parted.
//
// Both take part in the frame as a system after the controller runtime: the
// recorder reads what the runtime and the input snapshot took in, and both
// take the hash when the frame ends.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/StateHash.h"
#include "platform/replay/ReplayFile.h"

namespace yr {

class ReplayRecorder : public EngineSystem {
public:
    struct Start {
        uint64_t seed = 1;  // the engine's seed
        std::string scene;  // the scene the run loads first
        bool windowed = false;
    };
    // Writes the file's header, with the stored keys the engine holds now;
    // call it before the first frame. Null, with the reason in `error`, when
    // the file cannot be made.
    static ReplayRecorder* install(Engine& engine, const std::string& path, const Start& start, std::string& error);

    // After the controller runtime (-90).
    int order() const override { return -80; }
    void beginFrame(Engine& engine) override;
    void endFrame(Engine& engine) override;

    const replay::Writer& writer() const { return *writer_; }

private:
    std::unique_ptr<replay::Writer> writer_;
    replay::Frame frame_;
    StateHash hash_;
    bool reported_ = false;
};

class ReplayPlayer : public EngineSystem {
public:
    struct Difference {
        long frame = 0;      // counted from 1
        double gameTime = 0;  // seconds
        std::string what;    // which object and field, as StateHash::describe gives it
    };

    // Sets a fresh engine (made with the replay's seed) up as the recording
    // started: the stored keys written to its store, the recorded controls
    // at the controller runtime, the window's own keys and mouse muted. The
    // caller then loads header().scene and steps by frameTime() after each
    // nextFrame().
    static ReplayPlayer& install(Engine& engine, std::unique_ptr<replay::Reader> reader);

    // Takes the next recorded frame; false at the end of the recording.
    bool nextFrame();
    float frameTime() const { return frame_.frameTime; }
    const replay::Frame& frame() const { return frame_; }

    int order() const override { return -80; }
    void endFrame(Engine& engine) override;

    // The first frame whose state differs from the recording, once there is one.
    const std::optional<Difference>& difference() const { return difference_; }
    long framesPlayed() const { return played_; }
    const replay::Reader& reader() const { return *reader_; }
    replay::Reader& reader() { return *reader_; }

private:
    std::unique_ptr<replay::Reader> reader_;
    replay::Frame frame_;
    bool pending_ = false;
    StateHash hash_;
    long played_ = 0;
    std::optional<Difference> difference_;
};

// The controller of a replay: each frame it gives the input snapshot the
// recorded keys and buttons of the window and of a script, and the runtime
// the recorded controller frame, in the order the recorded run took them.
class ReplayController : public ControllerBackend {
public:
    explicit ReplayController(std::string name) : name_(std::move(name)) {}
    std::string describe() const override { return "the replay " + name_; }
    void sample(const SampleContext& ctx, ControllerFrame& out) override;
    std::vector<std::string> helpLines() const override { return {"A replay plays: the controls are the recorded ones."}; }

private:
    std::string name_;
};

}  // namespace yr
