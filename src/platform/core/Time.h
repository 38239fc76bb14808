#pragma once
// The engine clock. All game time is simulated: the loop advances it by the
// frame time it is given, and never reads the wall clock.

#include <cstdint>

namespace yr {

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    // At most this much scaled time is caught up in fixed steps per frame.
    static constexpr float kMaximumDeltaTime = 0.3333333f;

    // Scaled seconds since the game started; inside a fixed step, the fixed clock.
    float time() const { return float(timeExact()); }
    double timeExact() const { return inFixedStep_ ? fixedTime_ : time_; }
    // Scaled seconds since the current scene was loaded.
    float timeSinceLevelLoad() const {
        return float((inFixedStep_ ? fixedTime_ : time_) - levelLoadTime_);
    }
    // Scaled frame time; inside a fixed step, the fixed step.
    float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float unscaledTime() const { return float(unscaledTime_); }
    double unscaledTimeExact() const { return unscaledTime_; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    float fixedTime() const { return float(fixedTime_); }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

private:
    friend class Engine;
    double time_ = 0;
    double fixedTime_ = 0;
    double unscaledTime_ = 0;
    double levelLoadTime_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace yr
