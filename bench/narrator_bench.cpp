// The Rad Ivo talking without pause, as the prefab builds it: label, babble
// and face on one object tree, a line re-said as soon as it is typed, so
// every frame runs the typing step and the face's mouth routine. Measured
// as a whole engine frame with nothing else in it (no rendering), and again
// with the label laid out each frame as the renderer would. Allocations are
// counted per frame.
#include <benchmark/benchmark.h>

#include "narrator/CatTalk.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "support/Allocations.h"

using namespace yr;

namespace {

constexpr float kDt = 1.0f / 72.0f;

struct TalkingNarrator {
    Engine engine;
    GameObject& root = engine.createObject("CatGod_Onboarding");
    GameObject& text = engine.createObject("Text", &root.transform());
    GameObject& faceObject = engine.createObject("Face", &root.transform());
    Text3D& label = text.addComponent<Text3D>();
    CatTalk* talk = nullptr;
    const std::string line = "HOLD THE BUTTON AND\nPOINT: THE YARN ROLLS.";

    TalkingNarrator() {
        Log::setEcho(false);
        auto& babble = root.addComponent<AudioSource>();
        babble.setClip(std::make_shared<AudioClip>("babble", 8000, std::vector<int16_t>(4000, 0)));
        babble.setLoop(true);
        faceObject.addComponent<MeshRenderer>().sharedMaterial = std::make_shared<Material>();
        auto& face = faceObject.addComponent<CatGod3DTextureControllers>();
        for (auto* t : {&face.closedEyes, &face.squintEyes, &face.mouthClosed, &face.mouthA, &face.mouthE,
                        &face.mouthO, &face.mouthTS})
            *t = std::make_shared<Texture>(1, 1);
        talk = &root.addComponent<CatTalk>();
        talk->textGO = &text;
        talk->catTextureController = &face;
        talk->talkSpeed = 0;  // a character every frame: the most work a frame can ask
        engine.step(kDt);
        // Warm up: one whole line, so the buffers have their size.
        talk->prepareText(line);
        for (int i = 0; i < 100; ++i) frame();
    }
    void frame() {
        // As a sequence does: the flag is cleared as the next line goes up.
        if (talk->iSaidIt) {
            talk->iSaidIt = false;
            talk->prepareText(line);
        }
        engine.step(kDt);
    }
};

void BM_EmptyEngineFrame(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) engine.step(kDt);
}
BENCHMARK(BM_EmptyEngineFrame);

void BM_TalkingNarratorFrame(benchmark::State& state) {
    TalkingNarrator n;
    uint64_t typed = 0, allocations = 0;
    for (auto _ : state) {
        const size_t before = n.talk->tempText.size();
        bench::AllocationWatch watch;
        n.frame();
        allocations += watch.count();
        typed += n.talk->tempText.size() != before;
    }
    state.counters["typed/frame"] = double(typed) / double(state.iterations());
    state.counters["allocs/frame"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TalkingNarratorFrame);

void BM_TalkingNarratorFrameWithLabelLayout(benchmark::State& state) {
    TalkingNarrator n;
    uint64_t allocations = 0;
    for (auto _ : state) {
        bench::AllocationWatch watch;
        n.frame();
        benchmark::DoNotOptimize(n.label.layout());
        allocations += watch.count();
    }
    state.counters["allocs/frame"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TalkingNarratorFrameWithLabelLayout);

}  // namespace
