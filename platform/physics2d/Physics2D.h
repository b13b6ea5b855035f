#pragma once
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace engine {

class Collider2D;

// The 2D contact stand-in: after each fixed step it finds shapes that started
// touching (pairs where at least one shape sits on a simulated Rigidbody2D) and
// reports them once per start of contact. Main thread; stepped by the player loop.
class Physics2D {
public:
    // Attaches Simulate to the player loop's fixed step (once per process).
    static void AttachToPlayerLoop();
    // One contact pass over every active, enabled collider in the loaded scenes.
    static void Simulate();
    // Forgets remembered contacts (scene reloads, tests).
    static void Reset();

    // Whether two shapes overlap; the contact point on b and the normal from it
    // towards a when they do.
    static bool Overlap(const Collider2D& a, const Collider2D& b, float out[4]);
};

}  // namespace engine
