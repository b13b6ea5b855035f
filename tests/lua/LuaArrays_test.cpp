// Every host array and list the Lua game reaches, read and written through the
// binding's array objects: 0-based, Length, changes kept by the host.
#include <gtest/gtest.h>

#include "app/RegisterAll.h"
#include "host/content/WebImageSetter.h"
#include "host/lua/LuaPanel.h"
#include "host/util/AppSetting.h"
#include "host/util/PackageInfo.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/Env.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

namespace {

using Corvina::AppSetting;
using Corvina::PackageInfo;

// A Lua script walks a table of arrays, checks each one's length, the slot past its end and one
// element, then writes that element and reads it back. The test below fills the same arrays from
// C++, publishes the objects as globals, runs the script and checks that the writes reached the
// host. Mismatches are gathered into one string, so a run reports them together. The table's
// "before" values repeat what the test seeds, so the two must change together. Rows also share
// state: both ints rows edit the same holder.
const char* kCases = R"lua(
    local A, P = Corvina.AppSetting, Corvina.PackageInfo
    local V3, C = Engine.Vector3, Engine.Color
    local failures = {}
    local function check(label, got, want)
        if got ~= want then
            failures[#failures + 1] = label .. ': got ' .. tostring(got) .. ', want ' .. tostring(want)
        end
    end
    -- { label, the array, length, index, value before, value written, holder field }
    local cases = {
        { 'AppSetting.luaSplitVersion', function() return A.luaSplitVersion end, 2, 1, 0, 9 },
        { 'AppSetting.luaSplitMd5', function() return A.luaSplitMd5 end, 2, 0, nil, 'abc' },
        { 'PackageInfo.luaSplitVersion', function() return P.luaSplitVersion end, 2, 0, 0, 3 },
        { 'PackageInfo.luaSplitMd5', function() return P.luaSplitMd5 end, 2, 1, nil, 'def' },
        { 'PackageInfo.hasSplitLua', function() return P.hasSplitLua end, 2, 1, false, true },
        { 'LuaPanel.gameObjects', function() return panel.gameObjects end, 2, 1, objB, objA },
        { 'LuaPanel.ints', function() return panel.ints end, 1, 0, 5, -7, 'value' },
        { 'LuaPanel.longs', function() return panel.longs end, 1, 0, 6, 2^40, 'value' },
        { 'LuaPanel.bools', function() return panel.bools end, 1, 0, true, false, 'value' },
        { 'LuaPanel.doubles', function() return panel.doubles end, 1, 0, 0.5, 2.25, 'value' },
        { 'LuaPanel.strings', function() return panel.strings end, 1, 0, 'hi', 'there', 'value' },
        { 'LuaPanel.vector3s', function() return panel.vector3s end, 1, 0, V3.New(1, 2, 3), V3.New(4, 5, 6), 'value' },
        { 'LuaPanel.colors', function() return panel.colors end, 1, 0, C.New(1, 0, 0, 1), C.New(0, 1, 0, 1), 'value' },
        { 'LuaPanel.sprites', function() return panel.sprites end, 1, 0, sprite, nil, 'value' },
        { 'LuaPanel.ints names', function() return panel.ints end, 1, 0, 'count', 'total', 'name' },
        { 'LuaPanel.testFuncList', function() return panel.testFuncList end, 1, 0, 'f', 'g', 'funcName' },
        { 'WebImageSetter.loadingObjects', function() return setter.loadingObjects end, 1, 0, objA, objB },
        { 'WebImageSetter.loadedObjects', function() return setter.loadedObjects end, 1, 0, objB, objA },
    }
    for _, c in ipairs(cases) do
        local label, get, length, i, before, written, field = unpack(c, 1, 7)
        check(label .. '.Length', get().Length, length)
        check(label .. ' #', #get(), length)
        check(label .. '[' .. length .. ']', get()[length], nil)
        if field then
            check(label .. '[' .. i .. '].' .. field, get()[i][field], before)
            get()[i][field] = written
            check(label .. '[' .. i .. '].' .. field .. ' written', get()[i][field], written)
        else
            check(label .. '[' .. i .. ']', get()[i], before)
            get()[i] = written
            check(label .. '[' .. i .. '] written', get()[i], written)
        end
    end
    -- A curve holder's curve is the panel's own.
    panel.curves[0].value:AddKey(0, 1)
    panel.curves[0].value:AddKey(1, 3)
    check('LuaPanel.curves[0].value:Evaluate(1)', panel.curves[0].value:Evaluate(1), 3)
    -- Holders move between elements by reference.
    panel.ints[0] = panel.ints[0]
    -- Regular expression results.
    local all = Corvina.RegexUtil.GetMatchs('(\\d)(x?)', 'a1b2x')
    check('GetMatchs.Length', all.Length, 2)
    check('GetMatchs[1].Value', all[1].Value, '2x')
    check('Groups.Length', all[1].Groups.Length, 3)
    check('Groups[0].Value', all[1].Groups[0].Value, '2x')
    check('Groups[2].Value', all[1].Groups[2].Value, 'x')
    failed = table.concat(failures, '\n')
)lua";

// The script calls the row's accessor again for every read and write, so a write that only changed
// a temporary copy would show up at the next read. Rows are unpacked with explicit bounds 1 to 7
// because some hold nil in the middle, as an md5 row does before its write, and a table's length
// is not dependable there.
TEST(LuaArrays, EveryExposedArrayReadsAndWritesInPlaceFromIndexZero) {
    engine::TestEngine engine;
    RegisterAllLua();
    // These are statics that outlive the test, so the values found here are kept and put back at
    // the end.
    const auto savedVersion = AppSetting::luaSplitVersion;
    const auto savedMd5 = AppSetting::luaSplitMd5;
    // The script expects 0 at index 1 and writes 9 there, which leaves {0, 9} for the check below.
    AppSetting::luaSplitVersion = {0, 0};
    // Both slots start without a string. Lua must see that as nil while the Length stays 2, so an
    // unset slot is not the same as a missing one.
    AppSetting::luaSplitMd5 = {};
    PackageInfo::luaSplitVersion = {0, 0};
    PackageInfo::luaSplitMd5 = {};
    PackageInfo::hasSplitLua = {false, false};

    auto* objA = engine::GameObject::Create("a");
    auto* objB = engine::GameObject::Create("b");
    // The local keeps the sprite alive for the whole test; the panel's entry and the Lua global
    // are both given its raw pointer.
    auto sprite = engine::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4), engine::Rect(0, 0, 4, 4), {0.5f, 0.5f});
    auto* panel = engine::GameObject::Create("panel")->AddComponent<LuaPanel>();
    // The order matters: the script expects b at index 1 and replaces it with a.
    panel->gameObjects = {objA, objB};
    // Elements are shared holders, so setting a field on a fetched element changes the panel's own
    // object and the array itself needs no write.
    panel->ints = {std::make_shared<LuaPanelInt>(LuaPanelInt{"count", 5})};
    panel->longs = {std::make_shared<LuaPanelLong>(LuaPanelLong{"l", 6})};
    panel->bools = {std::make_shared<LuaPanelBool>(LuaPanelBool{"b", true})};
    panel->doubles = {std::make_shared<LuaPanelDouble>(LuaPanelDouble{"d", 0.5})};
    panel->strings = {std::make_shared<LuaPanelString>(LuaPanelString{"s", "hi"})};
    panel->vector3s = {std::make_shared<LuaPanelVector3>(LuaPanelVector3{"v", {1, 2, 3}})};
    panel->colors = {std::make_shared<LuaPanelColor>(LuaPanelColor{"c", {1, 0, 0, 1}})};
    panel->sprites = {std::make_shared<LuaPanelSprite>(LuaPanelSprite{"sp", sprite.get()})};
    // The curve gets no keys here. The script adds (0, 1) and (1, 3) through the holder, then
    // expects 3 when evaluating at 1.
    panel->curves = {std::make_shared<LuaPanelCurve>()};
    // This gives the function list its single entry, named f, which the script renames to g.
    panel->MakeTestFunc("f", lua::Function());
    auto* pictureObj = engine::CreateUIObject("picture");
    pictureObj->AddComponent<engine::ui::RawImage>();
    auto* setter = pictureObj->AddComponent<Corvina::WebImageSetter>();
    setter->loadingObjects = {objA};
    setter->loadedObjects = {objB};

    auto env = lua::Env::Create();
    // The globals must be in place before the chunk runs: the table of cases reads objA, objB and
    // sprite while it is being built, and a missing one would silently become nil.
    auto g = env->Globals();
    g.Set("panel", panel);
    g.Set("setter", setter);
    g.Set("objA", objA);
    g.Set("objB", objB);
    g.Set("sprite", sprite.get());
    env->DoChunk(kCases, "arrays", lua::Table());
    // Empty means that no check failed; otherwise the text holds one line for each mismatch.
    EXPECT_EQ(g.Get<std::string>("failed"), "");

    EXPECT_EQ(AppSetting::luaSplitVersion, (std::array<int, 2>{0, 9}));
    EXPECT_EQ(AppSetting::luaSplitMd5[0], "abc");
    // Only index 0 was written, so its neighbour must still be unset.
    EXPECT_EQ(AppSetting::luaSplitMd5[1], std::nullopt);
    EXPECT_EQ(PackageInfo::luaSplitVersion[0], 3);
    EXPECT_EQ(PackageInfo::luaSplitMd5[1], "def");
    EXPECT_TRUE(PackageInfo::hasSplitLua[1]);
    EXPECT_EQ(panel->gameObjects[1].get(), objA);
    // One row wrote the value and a later one the name. Both must survive the script assigning the
    // element to itself.
    EXPECT_EQ(panel->ints[0]->value, -7);
    EXPECT_EQ(panel->ints[0]->name, "total");
    // Two to the power of 40 does not fit in 32 bits, so a narrowing anywhere on the way from Lua
    // would show here.
    EXPECT_EQ(panel->longs[0]->value, int64_t{1} << 40);
    EXPECT_EQ(panel->strings[0]->value, "there");
    // The nil written by the script arrives as an empty reference; the holder itself stays in the
    // list.
    EXPECT_FALSE(panel->sprites[0]->value);
    EXPECT_EQ(panel->curves[0]->value->length(), 2);
    EXPECT_EQ((*panel->testFuncList)[0]->funcName, "g");
    EXPECT_EQ(setter->loadingObjects[0].get(), objB);
    env->Dispose();

    AppSetting::luaSplitVersion = savedVersion;
    AppSetting::luaSplitMd5 = savedMd5;
    // These statics are set back to fixed values rather than to saved ones.
    PackageInfo::luaSplitVersion = {0, 0};
    PackageInfo::luaSplitMd5 = {};
    PackageInfo::hasSplitLua = {false, false};
}

}  // namespace
