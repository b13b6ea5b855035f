#pragma once

namespace engine::tween {

// Which new tweens start playing on their own.
enum class AutoPlay { None = 0, AutoPlaySequences = 1, AutoPlayTweeners = 2, All = 3 };

// Axes a vector tween may be limited to (flags).
enum class AxisConstraint { None = 0, X = 2, Y = 4, Z = 8, W = 16 };

// How much the library writes to the engine log.
enum class LogBehaviour { Default = 0, Verbose = 1, ErrorsOnly = 2 };

// What a tween does at the end of each loop but the last.
enum class LoopType {
    Restart = 0,      // jumps back to the start
    Yoyo = 1,         // plays backwards on every other loop
    Incremental = 2,  // continues from the end, adding the change again
};

// How an object following a path is oriented (only with a look-ahead orientation).
enum class PathMode { Ignore = 0, Full3D = 1, TopDown2D = 2, Sidescroller2D = 3 };

// How a path joins its way points.
enum class PathType { Linear = 0, CatmullRom = 1 };

// How a rotation tween reaches its end value.
enum class RotateMode {
    Fast = 0,           // the shortest way, never beyond 360 degrees
    FastBeyond360 = 1,  // Euler angles interpolated as given, full turns included
    WorldAxisAdd = 2,   // the end value added around the parent's axes
    LocalAxisAdd = 3,   // the end value added around the object's own axes
};

// Characters a text scramble draws from.
enum class ScrambleMode { None = 0, All = 1, Uppercase = 2, Lowercase = 3, Numerals = 4, Custom = 5 };

// What a sequence item is.
enum class TweenType { Tweener = 0, Sequence = 1, Callback = 2 };

// The part of the frame in which a tween advances.
enum class UpdateType {
    Normal = 0,  // after the per-frame callbacks
    Late = 1,    // after the late callbacks
    Fixed = 2,   // once per fixed step, by the fixed time step
};

}  // namespace engine::tween
