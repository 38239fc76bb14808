// What the sounds cost: registering the set at start-up (its samples are made
// later), making each sound, making the whole set on the background workers
// as the game does, and the audio system's share of a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/core/Engine.h"
#include "sound/SoundSet.h"

using namespace yr;

namespace {

void BM_RegisterSoundSet(benchmark::State& state) {
    for (auto _ : state) {
        AssetLibrary assets;
        benchmark::DoNotOptimize(registerSoundSet(assets));
    }
}
BENCHMARK(BM_RegisterSoundSet)->Unit(benchmark::kMicrosecond);

void BM_MakeSound(benchmark::State& state) {
    const SoundInfo& info = soundSet()[size_t(state.range(0))];
    state.SetLabel(info.name);
    for (auto _ : state) {
        auto clip = makeSoundClip(info.name);
        benchmark::DoNotOptimize(clip->samples().data());
    }
    state.counters["seconds of sound"] = double(info.frames) / info.sampleRate;
}
BENCHMARK(BM_MakeSound)->DenseRange(0, 25)->Unit(benchmark::kMillisecond)->Iterations(3);

// A backend that is "heard", so the system makes samples ahead of time.
class Audible final : public AudioBackend {
public:
    const char* name() const override { return "bench"; }
    bool audible() const override { return true; }
    void update(const ListenerState&, const std::vector<VoiceState>&) override {}
};

void BM_MakeWholeSetInBackground(benchmark::State& state) {
    for (auto _ : state) {
        AssetLibrary assets;
        auto clips = registerSoundSet(assets);
        AudioSystem system(std::make_unique<Audible>());
        system.prepareInBackground(clips);
        // Until the workers have made every clip.
        while (!std::all_of(clips.begin(), clips.end(), [](const auto& c) { return c->hasSamples(); }))
            std::this_thread::yield();
    }
}
BENCHMARK(BM_MakeWholeSetInBackground)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The audio system's share of a frame with N placed, looping voices; with
// the silent backend (0) or OpenAL's loopback device (1), not mixing.
void BM_AudioFrame(benchmark::State& state) {
    Engine engine;
    if (state.range(1) == 1)
        engine.addSystem<AudioSystem>(OpenAlBackend::openLoopback(48000));
    else
        engine.addSystem<AudioSystem>();
    engine.createObject("Camera").addComponent<AudioListener>();
    auto clip = std::make_shared<AudioClip>("tone", 44100, std::vector<int16_t>(44100, 0));
    for (int i = 0; i < state.range(0); ++i) {
        auto& s = engine.createObject("Voice").addComponent<AudioSource>();
        s.setClip(clip);
        s.setLoop(true);
        s.positioned = true;
        s.play();
        s.transform().setPosition({float(i), 0, 3});
    }
    for (auto _ : state) engine.step(1.0f / 72.0f);
    if (engine.system<AudioSystem>()->voices().size() != size_t(state.range(0))) state.SkipWithError("voices missing");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AudioFrame)->ArgsProduct({{8, 64}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
