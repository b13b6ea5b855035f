/*
 * Tests what the effect images write into their material: the grid values in "_Count" and the time
 * stamps. Effects are created on an inactive object, so a test can set fields before
 * SetActive(true) wakes them. Within a test they share one material, so each check has to come
 * before the next effect overwrites the value.
 */
#include "ui/effects/UIEffectCommon.h"

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "ui/effects/UIEffectShiningPointList.h"
#include "ui/effects/UIEffectSpreadRectangle.h"
#include "ui/effects/UIEffectTurnAround.h"
#include "ui/effects/UIEffectWhirl.h"
#include "ui/graphics/GraphicTestSupport.h"

namespace Corvina::UIEffect {
namespace {

using engine::Vector2;
using engine::Vector4;

struct UIEffectsTest : testing::GraphicFixture {
    std::shared_ptr<engine::Material> mat = std::make_shared<engine::Material>(engine::Shader::Create("Test/UIEffect"));
    // A disabled effect image with the shared material, so tests set fields before enabling.
    template <class E>
    E* Effect() {
        engine::GameObject* go = engine::CreateUIObject("effect", canvas->gameObject());
        go->SetActive(false);
        E* e = go->AddComponent<E>();
        e->set_material(mat);
        return e;
    }
};

TEST_F(UIEffectsTest, GridCountsClampTheWidthAndTakeItsWholePart) {
    struct Case {
        const char* what;
        Vector2 rectSize;
        Vector2 stored;
        Vector4 spread, turn;
    };
    // NaN compares false with every number, so a plain "less than 2" test would let it through;
    // the case expects a stored width of 2.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first two values are the stored size plus 2. The third comes from the whole part of the
    // width: half of it, rounded down, for spread, and one less than it for turn. A width of 7.9
    // counts as 7 and gives 3 and 6; 10 gives 5 and 9.
    const Case cases[] = {
        {"narrow", {1, 5}, {2, 5}, {4, 7, 1, 0}, {4, 7, 1, 0}},
        {"fraction", {7.9f, 3}, {7.9f, 3}, {9.9f, 5, 3, 0}, {9.9f, 5, 6, 0}},
        {"missing width", {nan, 1}, {2, 1}, {4, 3, 1, 0}, {4, 3, 1, 0}},
        {"even", {10, 0}, {10, 0}, {12, 2, 5, 0}, {12, 2, 9, 0}},
    };
    for (const Case& c : cases) {
        auto* spread = Effect<UIEffectSpreadRectangle>();
        spread->rectSize = c.rectSize;
        spread->gameObject()->SetActive(true);  // awake applies the rule
        EXPECT_EQ(spread->rectSize, c.stored) << c.what;
        EXPECT_EQ(mat->GetVector("_Count"), c.spread) << c.what;

        auto* turn = Effect<UIEffectTurnAround>();
        turn->rectSize = c.rectSize;
        // This object stays inactive, so the direct call alone must apply the rule and replace the
        // values spread has just written.
        turn->ValueChanged();
        EXPECT_EQ(turn->rectSize, c.stored) << c.what;
        EXPECT_EQ(mat->GetVector("_Count"), c.turn) << c.what;
    }
}

TEST_F(UIEffectsTest, WhirlCountsWithoutTheClampAfterItsTimeReset) {
    auto* whirl = Effect<UIEffectWhirl>();
    whirl->rectSize = {1, 4};
    whirl->timeAdjust = 0.25f;
    // Lets scene time move past 0, so that a written stamp differs from the material's default.
    engine.Frames(3);
    whirl->gameObject()->SetActive(true);
    // The width of 1 is not raised to 2 here: 1 + 2 = 3 and 4 + 2 = 6, followed by timeAdjust.
    EXPECT_EQ(mat->GetVector("_Count"), Vector4(3, 6, 0.25f, 0));
    EXPECT_EQ(mat->GetFloat("_ResetTime"), static_cast<float>(engine::Time::timeSinceLevelLoad()));
    EXPECT_GT(mat->GetFloat("_ResetTime"), 0.0f);
}

TEST_F(UIEffectsTest, UnscaledTimeCountsFromTheResetAndNeverWritesTheResetStamp) {
    engine.Frames(5);
    auto* e = Effect<UIEffectCommon>();
    e->useUnScaledTime = true;
    e->gameObject()->SetActive(true);
    e->Update();
    EXPECT_EQ(mat->GetFloat("_UserTime"), 0.0f) << "zero in the frame of the reset";
    engine.Frames(2, 0.5);
    // Two frames of half a second each add up to 1.
    EXPECT_NEAR(mat->GetFloat("_UserTime"), 1.0f, 1e-4f);
    e->TimeReset();
    e->Update();
    EXPECT_EQ(mat->GetFloat("_UserTime"), 0.0f);
    EXPECT_FALSE(mat->GetFloat("_ResetTime") != 0.0f);

    // Without a material of their own the effects write nothing.
    auto* bare = engine::CreateUIObject("bare", canvas->gameObject())->AddComponent<UIEffectShiningPointList>();
    EXPECT_EQ(bare->assignedMaterial(), nullptr);
    // material() still returns a material when none is assigned, and the effect must leave that
    // one untouched.
    EXPECT_EQ(bare->material()->GetFloat("_ModifiedTime"), 0.0f);
    auto* shining = Effect<UIEffectShiningPointList>();
    shining->gameObject()->SetActive(true);
    EXPECT_EQ(mat->GetFloat("_ModifiedTime"), static_cast<float>(engine::Time::timeSinceLevelLoad()));
}

}  // namespace
}  // namespace Corvina::UIEffect
