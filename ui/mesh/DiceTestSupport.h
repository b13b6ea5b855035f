#pragma once
// Shared fixture of the mesh image and dice tests: a canvas with a dice table (a
// controller rectangle whose children are the dice and their marker transforms), a
// small mesh, and a scripted random source that says what it was asked.
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/render/Shader.h"
#include "ui/graphics/GraphicTestSupport.h"
#include "ui/mesh/DicesCtrller.h"
#include "ui/mesh/ImageDice.h"

namespace Corvina::testing {

// Hands engine::Random the values a test scripts, in order, and counts the draws.
// Float draws are given as the fraction of their range, whole-number draws as the
// offset from the range's start. A draw past the script reads 0 and counts as extra.
class ScriptedRandom {
public:
    ScriptedRandom() {
        engine::Random::SetSource([this] {
            ++draws;
            if (script_.empty()) {
                ++extra;
                return 0u;
            }
            const uint32_t v = script_.front();
            script_.pop_front();
            return v;
        });
    }
    ~ScriptedRandom() { engine::Random::SetSource(nullptr); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    ScriptedRandom& Fraction(double f) {
        script_.push_back(static_cast<uint32_t>(std::llround(f * 4294967295.0)));
        return *this;
    }
    ScriptedRandom& Offset(uint32_t k) {
        script_.push_back(k);
        return *this;
    }
    size_t left() const { return script_.size(); }
    int draws = 0;
    int extra = 0;

private:
    std::deque<uint32_t> script_;
};

struct DiceFixture : GraphicFixture {
    std::vector<std::string> logged;
    int hook = engine::Debug::AddHook([this](const std::string& m, const std::string&, engine::LogType t) {
        if (t != engine::LogType::Log) logged.push_back(m);
    });
    ~DiceFixture() override { engine::Debug::RemoveHook(hook); }

    std::shared_ptr<engine::Sprite> sprite = SpriteOf(16, engine::Rect(0, 0, 16, 16));

    // A mesh with normals and texture coordinates whose bounds are size, centred at 0.
    static std::shared_ptr<engine::Mesh> BoxMesh(engine::Vector3 size) {
        auto m = std::make_shared<engine::Mesh>();
        m->name = "box";
        const engine::Vector3 h = size * 0.5f;
        m->vertices = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}};
        m->normals = {{0, 0, -1}, {0, 0, -1}, {0, 1, 0}, {0, 1, 0}};
        m->uvs[0] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
        m->triangles = {0, 2, 1, 0, 3, 2};
        m->RecalculateBounds();
        return m;
    }

    // The controller rectangle: size w x h, pivot lower left, under the canvas.
    DicesCtrller* Table(float w = 1000, float h = 500) {
        engine::GameObject* go = engine::CreateUIObject("Dices", canvas->gameObject());
        auto* rt = engine::RectTransform::Ensure(go);
        rt->set_sizeDelta({w, h});
        rt->set_pivot({0, 0});
        return go->AddComponent<DicesCtrller>();
    }
    // A marker transform under parent at local position p.
    engine::RectTransform* Marker(engine::Component* parent, engine::Vector3 p, const char* name = "marker") {
        engine::GameObject* go = engine::CreateUIObject(name, parent->gameObject());
        auto* rt = engine::RectTransform::Ensure(go);
        rt->localPosition = p;
        return rt;
    }
    // A 100 x 100 die under parent with its own material, its mesh and sprite, at p.
    ImageDice* Die(engine::Component* parent, engine::Vector3 p = {}, const char* name = "die") {
        engine::GameObject* go = engine::CreateUIObject(name, parent->gameObject());
        auto* rt = engine::RectTransform::Ensure(go);
        rt->set_sizeDelta({100, 100});
        rt->localPosition = p;
        auto* d = go->AddComponent<ImageDice>();
        d->set_material(std::make_shared<engine::Material>(engine::Shader::Create("Custom/UI/Dice")));
        d->m_Mesh = BoxMesh({1, 1, 1});
        d->set_sprite(sprite);
        return d;
    }
    static engine::Vector4 Vec(const ImageDice* d, const char* name) { return d->assignedMaterial()->GetVector(name); }
    static float Float(const ImageDice* d, const char* name) { return d->assignedMaterial()->GetFloat(name); }
};

}  // namespace Corvina::testing
