#pragma once

namespace engine {

// Frame time as the player loop sets it at the start of each frame.
class Time {
public:
    static double time() { return time_; }                        // scaled game time since start
    // Scaled game time since the last scene load finished.
    static double timeSinceLevelLoad() { return time_ - levelLoadTime_; }
    static double unscaledTime() { return unscaledTime_; }
    static float deltaTime() { return deltaTime_; }                // scaled
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static double realtimeSinceStartup();                          // from the loop's clock, now
    static long long frameCount() { return frameCount_; }
    static float timeScale() { return timeScale_; }
    static void set_timeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void set_fixedDeltaTime(float s) { fixedDeltaTime_ = s > 0 ? s : 0.02f; }

    // Set by the player loop.
    static void BeginFrame(double realNow, double startReal);
    static void Reset();
    // Set by the scene manager when a scene has been loaded.
    static void MarkLevelLoaded() { levelLoadTime_ = time_; }

private:
    static inline double time_ = 0, unscaledTime_ = 0;
    static inline double levelLoadTime_ = 0;
    static inline float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    static inline long long frameCount_ = 0;
    static inline float timeScale_ = 1.0f;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline double lastReal_ = -1, startReal_ = 0;
};

}  // namespace engine
