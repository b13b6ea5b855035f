#include "platform/physics2d/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Scene.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/ContactHandler2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace engine {

namespace {

// Pairs (lower id, higher id) of shapes that touched in the last pass.
std::set<std::pair<int, int>>& Touching() {
    static std::set<std::pair<int, int>> pairs;
    return pairs;
}

// Destroyed or about to be (a handler may destroy its object mid-pass).
bool Gone(const Collider2D& c) {
    return c.IsDestroyRequested() || !c.gameObject() || c.gameObject()->IsDestroyRequested();
}

bool IsBody(const Collider2D& c) {
    auto* rb = c.gameObject()->GetComponent<Rigidbody2D>();
    return rb && rb->m_Simulated;
}

void Collect(GameObject* go, std::vector<Collider2D*>& out) {
    if (!go->activeSelf() || go->IsDestroyRequested()) return;
    for (auto* c : go->GetComponents<Collider2D>())
        if (c->enabled()) out.push_back(c);
    for (auto& ch : go->children()) Collect(ch.get(), out);
}

bool CircleCircle(Vector2 ca, float ra, Vector2 cb, float rb, float out[4]) {
    const Vector2 d = ca - cb;
    const float dist = d.magnitude();
    if (dist > ra + rb) return false;
    const Vector2 n = dist > 1e-5f ? d / dist : Vector2(0, 1);
    const Vector2 p = cb + n * rb;
    out[0] = p.x, out[1] = p.y, out[2] = n.x, out[3] = n.y;
    return true;
}

// Circle a against box b: the point of b closest to a's centre.
bool CircleBox(Vector2 ca, float ra, Vector2 cb, Vector2 hb, float out[4]) {
    const Vector2 p(std::clamp(ca.x, cb.x - hb.x, cb.x + hb.x), std::clamp(ca.y, cb.y - hb.y, cb.y + hb.y));
    const Vector2 d = ca - p;
    if (d.magnitude() > ra) return false;
    Vector2 n = d.normalized();
    if (n == Vector2::zero()) {
        // Centre inside the box: push out through the nearest face.
        const float dx = hb.x - std::fabs(ca.x - cb.x), dy = hb.y - std::fabs(ca.y - cb.y);
        n = dx < dy ? Vector2(ca.x >= cb.x ? 1.0f : -1.0f, 0) : Vector2(0, ca.y >= cb.y ? 1.0f : -1.0f);
    }
    out[0] = p.x, out[1] = p.y, out[2] = n.x, out[3] = n.y;
    return true;
}

bool BoxBox(Vector2 ca, Vector2 ha, Vector2 cb, Vector2 hb, float out[4]) {
    const float ox = ha.x + hb.x - std::fabs(ca.x - cb.x);
    const float oy = ha.y + hb.y - std::fabs(ca.y - cb.y);
    if (ox < 0 || oy < 0) return false;
    // Centre of the overlap region, normal along the axis of least overlap.
    const float lox = std::max(ca.x - ha.x, cb.x - hb.x), hix = std::min(ca.x + ha.x, cb.x + hb.x);
    const float loy = std::max(ca.y - ha.y, cb.y - hb.y), hiy = std::min(ca.y + ha.y, cb.y + hb.y);
    const Vector2 n = ox < oy ? Vector2(ca.x >= cb.x ? 1.0f : -1.0f, 0) : Vector2(0, ca.y >= cb.y ? 1.0f : -1.0f);
    out[0] = (lox + hix) * 0.5f, out[1] = (loy + hiy) * 0.5f, out[2] = n.x, out[3] = n.y;
    return true;
}

template <class F>
void ForEachHandler(GameObject* go, F&& f) {
    // Copy first: a handler may add or destroy components.
    std::vector<std::weak_ptr<Object>> handlers;
    for (auto& c : go->components())
        if (dynamic_cast<ContactHandler2D*>(c.get())) handlers.push_back(c);
    for (auto& w : handlers) {
        auto c = w.lock();
        if (!c || c->IsDestroyRequested()) continue;
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && !b->isActiveAndEnabled()) continue;
        try {
            f(*dynamic_cast<ContactHandler2D*>(c.get()));
        } catch (const std::exception& e) {
            Debug::LogException(e, c.get());
        }
    }
}

void Report(Collider2D& self, Collider2D& other, const float contact[4], bool selfIsA) {
    if (self.m_IsTrigger || other.m_IsTrigger) {
        ForEachHandler(self.gameObject(), [&](ContactHandler2D& h) { h.OnTriggerEnter2D(&other); });
        return;
    }
    Collision2D col;
    col.gameObject = other.gameObject();
    col.collider = &other;
    col.otherCollider = &self;
    // The overlap test gives the point on b and the normal towards a; each side
    // sees the same point with the normal pointing at itself.
    const Vector2 n = selfIsA ? Vector2(contact[2], contact[3]) : Vector2(-contact[2], -contact[3]);
    col.contacts.push_back({Vector2(contact[0], contact[1]), n});
    ForEachHandler(self.gameObject(), [&](ContactHandler2D& h) { h.OnCollisionEnter2D(col); });
}

}  // namespace

namespace {

// A shape as one pass sees it: world placement computed once.
struct Shape {
    Collider2D* collider;
    GameObject* owner;
    int id;
    bool body, trigger, circle;
    Vector2 center;
    float radius;   // circles
    Vector2 half;   // boxes
};

Shape Measure(Collider2D* c) {
    Shape s{c, c->gameObject(), c->GetInstanceID(), IsBody(*c), c->m_IsTrigger, false, c->worldCenter(), 0, {}};
    if (auto* circ = dynamic_cast<CircleCollider2D*>(c)) {
        s.circle = true;
        s.radius = circ->worldRadius();
    } else if (auto* box = dynamic_cast<BoxCollider2D*>(c)) {
        s.half = box->worldHalfSize();
    }
    return s;
}

bool ShapesOverlap(const Shape& a, const Shape& b, float out[4]) {
    if (a.circle && b.circle) return CircleCircle(a.center, a.radius, b.center, b.radius, out);
    if (a.circle) return CircleBox(a.center, a.radius, b.center, b.half, out);
    if (b.circle) {
        // Solve as circle-box, then express the point on b and the normal towards a.
        float t[4];
        if (!CircleBox(b.center, b.radius, a.center, a.half, t)) return false;
        const Vector2 n(-t[2], -t[3]);
        const Vector2 p = b.center + n * b.radius;
        out[0] = p.x, out[1] = p.y, out[2] = n.x, out[3] = n.y;
        return true;
    }
    return BoxBox(a.center, a.half, b.center, b.half, out);
}

}  // namespace

bool Physics2D::Overlap(const Collider2D& a, const Collider2D& b, float out[4]) {
    return ShapesOverlap(Measure(const_cast<Collider2D*>(&a)), Measure(const_cast<Collider2D*>(&b)), out);
}

void Physics2D::Simulate() {
    std::vector<Collider2D*> found;
    SceneManager::ForEachRoot([&](GameObject* go) { Collect(go, found); });
    std::vector<Shape> all;
    all.reserve(found.size());
    for (auto* c : found) all.push_back(Measure(c));
    std::vector<std::weak_ptr<Object>> alive;
    alive.reserve(all.size());
    for (auto& s : all) alive.push_back(s.collider->shared_from_this());

    std::set<std::pair<int, int>> now;
    struct Enter { size_t a, b; float contact[4]; };
    std::vector<Enter> enters;
    for (size_t i = 0; i < all.size(); ++i) {
        const Shape& a = all[i];
        for (size_t j = i + 1; j < all.size(); ++j) {
            const Shape& b = all[j];
            if (!a.body && !b.body) continue;
            if (a.owner == b.owner || (a.trigger && b.trigger)) continue;
            Enter e{i, j, {}};
            if (!ShapesOverlap(a, b, e.contact)) continue;
            const auto key = std::minmax(a.id, b.id);
            now.insert(key);
            if (!Touching().count(key)) enters.push_back(e);
        }
    }
    Touching() = std::move(now);
    // Reports after the pass, so handlers that move or destroy objects see a
    // consistent set of contacts for this step.
    for (const Enter& e : enters) {
        if (alive[e.a].expired() || alive[e.b].expired()) continue;
        Collider2D& a = *all[e.a].collider;
        Collider2D& b = *all[e.b].collider;
        if (Gone(a) || Gone(b)) continue;
        Report(a, b, e.contact, true);
        if (alive[e.a].expired() || alive[e.b].expired() || Gone(a) || Gone(b)) continue;
        Report(b, a, e.contact, false);
    }
}

void Physics2D::Reset() { Touching().clear(); }

void Physics2D::AttachToPlayerLoop() {
    static bool attached = false;
    if (attached) return;
    attached = true;
    PlayerLoop::Get().AddSystem(LoopPhase::FixedUpdate, &Physics2D::Simulate);
}

}  // namespace engine
