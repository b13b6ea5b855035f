/*
 * Builds the scene tree and keeps its ownership and lifecycle in step. A parent or scene holds the
 * shared pointer to an object and the object holds its components, while links upward are raw
 * pointers. Attach, SetActive and PropagateActive drive the Run methods of Behaviour, and
 * SetParent and destruction both go through DetachFromParent. PropagateActive and the destroy pass
 * iterate over copies of the lists, since the calls they make may change them.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/DestroyQueue.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace engine {

// The Transform is put into slot 0 directly instead of through Attach, and ReplaceTransform relies
// on that slot. The returned pointer is not owning: the parent or scene keeps the object alive.
GameObject* GameObject::Create(std::string name, GameObject* parent) {
    auto go = std::make_shared<GameObject>();
    go->name = std::move(name);
    GameObject* raw = go.get();
    auto t = std::make_shared<Transform>();
    t->gameObject_ = raw;
    t->name = raw->name;
    raw->transform_ = t.get();
    raw->components_.push_back(std::move(t));
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(go));
    } else {
        SceneManager::ActiveScene().AddRoot(std::move(go));
    }
    return raw;
}

GameObject::~GameObject() = default;

namespace {
GameObject* FindIn(GameObject* go, std::string_view name) {
    // Checking activeSelf is enough, as the descent starts at a root and doesn't pass an inactive
    // ancestor.
    if (!go->activeSelf() || go->IsDestroyRequested()) return nullptr;
    if (go->name == name) return go;
    for (auto& ch : go->children())
        if (auto* f = FindIn(ch.get(), name)) return f;
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    GameObject* found = nullptr;
    SceneManager::ForEachRoot([&](GameObject* root) {
        if (!found) found = FindIn(root, name);
    });
    return found;
}

Scene* GameObject::scene() const {
    const GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g->scene_;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->activeSelf_) return false;
    return true;
}

// The component is listed and registered with the player loop before Awake runs, so Awake can
// already find it through GetComponent. The enabled flag is read after Awake, which may have
// switched it off.
void GameObject::Attach(std::shared_ptr<Component> c) {
    c->gameObject_ = this;
    if (c->name.empty()) c->name = name;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    ++componentsVersion_;
    if (auto* b = dynamic_cast<Behaviour*>(raw)) {
        PlayerLoop::Get().Register(b);
        if (activeInHierarchy()) {
            b->RunAwakeIfNeeded();
            if (b->enabled() && !b->IsDestroyRequested()) b->RunEnable();
        }
    }
}

void GameObject::PropagateActive(bool becameActive) {
    // Copies: callbacks may add or remove components and children.
    auto comps = components_;
    for (auto& c : comps) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || b->IsDestroyed()) continue;
        if (becameActive) {
            b->RunAwakeIfNeeded();
            if (b->enabled()) b->RunEnable();
        } else {
            b->RunDisable();
            b->StopAllCoroutines();
        }
    }
    auto kids = children_;
    // A child switched off itself stays inactive whatever its parent does, so its subtree is
    // skipped.
    for (auto& ch : kids)
        if (ch->activeSelf_) ch->PropagateActive(becameActive);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Under an inactive parent only the flag changes; callbacks follow when the parent is
    // activated and PropagateActive reaches this object.
    bool parentActive = !parent_ || parent_->activeInHierarchy();
    activeSelf_ = active;
    if (parentActive && !IsDestroyed()) PropagateActive(active);
}

// Returns the reference taken from the parent's or scene's list, so the object can outlive its
// removal; empty if it was in neither.
std::shared_ptr<GameObject> GameObject::DetachFromParent() {
    std::shared_ptr<GameObject> self;
    if (parent_) {
        auto& v = parent_->children_;
        auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == this; });
        if (it != v.end()) { self = *it; v.erase(it); }
        parent_ = nullptr;
    } else if (scene_) {
        self = scene_->RemoveRoot(this);
        scene_ = nullptr;
    }
    return self;
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_ && (parent || scene_)) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before detaching, which clears the links scene() follows.
    Scene* oldScene = scene();
    auto self = DetachFromParent();
    if (!self) self = std::static_pointer_cast<GameObject>(shared_from_this());
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
    } else {
        (oldScene ? *oldScene : SceneManager::ActiveScene()).AddRoot(std::move(self));
    }
    Behaviour::BroadcastToSubtree(this, &Behaviour::OnTransformParentChanged);
    Behaviour::BroadcastToSubtree(this, &Behaviour::OnCanvasHierarchyChanged);
}

int GameObject::GetSiblingIndex() const {
    const auto& v = parent_ ? parent_->children_ : (scene_ ? scene_->roots() : children_);
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == this) return static_cast<int>(i);
    return 0;
}

// The index counts positions after this object is taken out: with A, B, C, moving A to 1 gives B,
// A, C, and 5 is clamped to 2, giving B, C, A. Roots are left where they are.
void GameObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == this; });
    if (it == v.end()) return;
    auto self = *it;
    v.erase(it);
    if (index < 0) index = 0;
    if (static_cast<size_t>(index) > v.size()) index = static_cast<int>(v.size());
    v.insert(v.begin() + index, std::move(self));
}

void GameObject::ReplaceTransform(std::shared_ptr<Transform> t) {
    t->gameObject_ = this;
    t->name = name;
    // Copied before slot 0 is overwritten, which releases the old transform.
    t->localPosition = transform_->localPosition;
    t->localRotation = transform_->localRotation;
    t->localScale = transform_->localScale;
    transform_ = t.get();
    components_[0] = std::move(t);
    ++componentsVersion_;
}

void GameObject::RemoveComponent(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == c; });
    if (it == components_.end()) return;
    // Keeps the component alive until the list and version are updated.
    auto keep = *it;
    components_.erase(it);
    ++componentsVersion_;
}

void GameObject::OnDestroyObject() {
    // Children first, then this object's components in reverse order.
    auto kids = children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) DestroyQueue::DestroyNow(it->get());
    auto comps = components_;
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) DestroyQueue::DestroyNow(it->get());
    components_.clear();
    children_.clear();
    transform_ = nullptr;
    // Taking the object off its parent drops that list's reference; self holds it until this
    // function returns.
    auto self = DetachFromParent();
    (void)self;
}

}  // namespace engine
