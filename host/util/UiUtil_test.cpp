/*
 * Checks both UI helpers against a real object tree in a test engine: when the children disappear
 * and what survives, then which objects a reset touches. The second test sets values that differ
 * from the defaults first, so that a reset can be told from no change.
 */
#include "host/util/UiUtil.h"

#include <gtest/gtest.h>

#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"

namespace Corvina {
namespace {

TEST(UiUtilTest, DestroyAllChildrenIsDeferredAndSparesTheParent) {
    engine::TestEngine e;
    engine::GameObject* parent = engine::GameObject::Create("list");
    for (int i = 0; i < 3; ++i) engine::GameObject::Create("item", parent);
    // Placed one level down, so the count of 3 below covers direct children only.
    engine::GameObject::Create("grandchild", parent->children()[0].get());
    UiUtil::DestroyAllChildren(parent->transform());
    EXPECT_EQ(parent->transform()->childCount(), 3);  // until the end of the frame
    e.Frames(1);
    EXPECT_EQ(parent->transform()->childCount(), 0);
    EXPECT_FALSE(parent->IsDestroyed());
    EXPECT_THROW(UiUtil::DestroyAllChildren(nullptr), std::invalid_argument);
}

TEST(UiUtilTest, ResetUIObjectNeedsARectTransform) {
    engine::TestEngine e;
    engine::GameObject* plain = engine::GameObject::Create("plain");
    // A plain transform must keep both values, which shows that the scale is not reset on its own
    // either.
    plain->transform()->localPosition = {1, 2, 3};
    plain->transform()->localScale = {2, 2, 2};
    UiUtil::ResetUIObject(plain);
    EXPECT_EQ(plain->transform()->localPosition, engine::Vector3(1, 2, 3));
    EXPECT_EQ(plain->transform()->localScale, engine::Vector3(2, 2, 2));
    UiUtil::ResetUIObject(nullptr);

    engine::GameObject* parent = engine::CreateUIObject("parent");
    auto* prt = engine::RectTransform::Ensure(parent);
    prt->set_sizeDelta({200, 100});
    engine::GameObject* flyer = engine::CreateUIObject("flyer", parent);
    auto* rt = engine::RectTransform::Ensure(flyer);
    // Both anchors sit at the parent's top-right corner. With a parent of 200 by 100, that corner
    // is (100, 50) from the centre, so a zero anchored position does not mean a zero local
    // position.
    rt->set_anchorMin({1, 1});
    rt->set_anchorMax({1, 1});
    rt->set_anchoredPosition3D({5, 6, 7});
    rt->localScale = {0.5f, 0.5f, 0.5f};
    UiUtil::ResetUIObject(flyer);
    EXPECT_EQ(rt->anchoredPosition3D(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(rt->localPosition, engine::Vector3(100, 50, 0));  // at the top-right anchor
    EXPECT_EQ(rt->localScale, engine::Vector3(1, 1, 1));
}

}  // namespace
}  // namespace Corvina
