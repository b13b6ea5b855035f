#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class AsyncOperation;
struct RoutineState;

// A resumable per-frame routine written as a C++20 coroutine:
//   Routine Fade() { co_await NextFrame{}; co_await WaitForSeconds{0.5}; co_await Child(); }
// Started with Behaviour::StartCoroutine (or RoutineScheduler::Start); a routine that
// is awaited by another runs at once as part of it and resumes its parent when done.
class Routine {
public:
    struct promise_type {
        std::exception_ptr error;                // escaped exception
        std::coroutine_handle<> continuation;    // awaiting parent, if nested
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    Handle handle() const { return h_; }

    // Awaiting a routine runs it as a nested step of the current one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        h_.promise().continuation = parent;
        return h_;
    }
    void await_resume() {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Resume on the next frame, after the per-frame callbacks.
struct NextFrame {
    NextFrame() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Resume at the end of this frame, after the late callbacks.
struct EndOfFrame {
    EndOfFrame() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Resume once this many seconds of scaled game time have passed.
// Awaitables have constructors on purpose: GCC 12 destroys an aggregate-initialized
// temporary awaiter twice when it holds a non-trivial member. The same compiler also
// destroys other temporaries of a co_await expression twice (a lambda capturing a
// shared_ptr passed to WaitUntil): bind such values to a named local first.
struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Resume once this many seconds of real (unscaled) time have passed.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Resume in the first frame in which predicate() is true (checked once per frame).
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Resume in the frame after the operation completes; an operation that is already
// done still resumes no earlier than the next frame, as the engine would.
struct WaitForOperation {
    explicit WaitForOperation(std::shared_ptr<AsyncOperation> op) : operation(std::move(op)) {}
    std::shared_ptr<AsyncOperation> operation;
    // Waits for an operation owned elsewhere (it must outlive the wait).
    static WaitForOperation Of(AsyncOperation& op) {
        return WaitForOperation(std::shared_ptr<AsyncOperation>(std::shared_ptr<void>(), &op));
    }
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Reference to a started routine; empty once the routine ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    // True while the routine has neither finished nor been stopped.
    bool IsRunning() const;
    // Stops the routine (safe from inside it: it ends at its next suspension).
    void Stop() const;
    bool operator==(const RoutineHandle& o) const { return state_.lock() == o.state_.lock(); }
    const std::weak_ptr<RoutineState>& state() const { return state_; }

private:
    std::weak_ptr<RoutineState> state_;
};

}  // namespace engine
