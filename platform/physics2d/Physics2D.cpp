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

bool Physics2D::Overlap(const Collider2D& a, const Collider2D& b, float out[4]) {
    auto* circA = dynamic_cast<const CircleCollider2D*>(&a);
    auto* circB = dynamic_cast<const CircleCollider2D*>(&b);
    auto* boxA = dynamic_cast<const BoxCollider2D*>(&a);
    auto* boxB = dynamic_cast<const BoxCollider2D*>(&b);
    const Vector2 ca = a.worldCenter(), cb = b.worldCenter();
    if (circA && circB) return CircleCircle(ca, circA->worldRadius(), cb, circB->worldRadius(), out);
    if (circA && boxB) return CircleBox(ca, circA->worldRadius(), cb, boxB->worldHalfSize(), out);
    if (boxA && circB) {
        // Solve as circle-box, then express the point on b and the normal towards a.
        float t[4];
        if (!CircleBox(cb, circB->worldRadius(), ca, boxA->worldHalfSize(), t)) return false;
        const Vector2 n(-t[2], -t[3]);
        const Vector2 p = cb + n * circB->worldRadius();
        out[0] = p.x, out[1] = p.y, out[2] = n.x, out[3] = n.y;
        return true;
    }
    if (boxA && boxB) return BoxBox(ca, boxA->worldHalfSize(), cb, boxB->worldHalfSize(), out);
    return false;
}

void Physics2D::Simulate() {
    std::vector<Collider2D*> all;
    SceneManager::ForEachRoot([&](GameObject* go) { Collect(go, all); });
    std::vector<std::weak_ptr<Object>> alive;
    alive.reserve(all.size());
    for (auto* c : all) alive.push_back(c->shared_from_this());

    std::set<std::pair<int, int>> now;
    struct Enter { size_t a, b; float contact[4]; };
    std::vector<Enter> enters;
    for (size_t i = 0; i < all.size(); ++i) {
        const bool bodyI = IsBody(*all[i]);
        for (size_t j = i + 1; j < all.size(); ++j) {
            if (all[i]->gameObject() == all[j]->gameObject()) continue;
            if (!bodyI && !IsBody(*all[j])) continue;
            if (all[i]->m_IsTrigger && all[j]->m_IsTrigger) continue;
            Enter e{i, j, {}};
            if (!Overlap(*all[i], *all[j], e.contact)) continue;
            const int ia = all[i]->GetInstanceID(), ib = all[j]->GetInstanceID();
            const auto key = std::minmax(ia, ib);
            now.insert(key);
            if (!Touching().count(key)) enters.push_back(e);
        }
    }
    Touching() = std::move(now);
    // Reports after the pass, so handlers that move or destroy objects see a
    // consistent set of contacts for this step.
    for (const Enter& e : enters) {
        if (alive[e.a].expired() || alive[e.b].expired()) continue;
        Collider2D& a = *all[e.a];
        Collider2D& b = *all[e.b];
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
