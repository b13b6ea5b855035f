#pragma once
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace Extensions {

// A stopwatch component for Lua to time its own work. The stopwatch runs on the
// engine's real-time clock.
class TimerUtil : public engine::Behaviour {
public:
    // The instance that started last; null before any has started or once it is destroyed.
    static TimerUtil* Me() { return s_Instance.get(); }

    // Creates the stopwatch, or resets it (stopped, elapsed 0) when it exists.
    void Init();
    // Stops the stopwatch and clears its elapsed time. Requires Init (else std::logic_error).
    void ResetWatch();
    // Starts the stopwatch, or resumes it with the elapsed time kept. Requires Init.
    void StartWatch();
    // Stops the stopwatch, keeping the elapsed time. Requires Init.
    void StopWatch();
    // The elapsed whole milliseconds. Requires Init.
    float GetElapsedMilliseconds() const;
    // Writes the engine warning line item + " 耗时：" + the elapsed milliseconds + "ms". Requires Init.
    void LogWarning(std::string_view item) const;

    void Start() override;

private:
    // Start / stop / elapsed over the engine clock's seconds.
    struct Stopwatch {
        bool running = false;
        double startedAt = 0.0;  // clock time of the last start, while running
        double elapsed = 0.0;    // seconds gathered by earlier runs
        double Elapsed() const;
    };
    Stopwatch& Watch();
    const Stopwatch& Watch() const;

    static inline engine::Handle<TimerUtil> s_Instance;  // set at Start
    bool hasWatch_ = false;  // Init has run
    Stopwatch stopwatch_;
};

}  // namespace Extensions
