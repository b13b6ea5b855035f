/*
 * Exercises the skeleton code from description to mesh and track playback, using the small
 * skeleton of the test data and no graphic or canvas. Tests that need data parse it afresh through
 * Load, so changes do not carry over between them. Poses are tested by applying animations
 * straight to a Skeleton; playback goes through AnimationState, where Update moves time and Apply
 * writes the pose, and a Recorder turns the callbacks into text whose order can be compared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/MeshGenerator.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonJson.h"
#include "platform/skeleton/SkeletonTestData.h"

namespace engine::skeleton {
namespace {

// Uses EXPECT because a gtest ASSERT needs a function returning void; a failed read prints the
// reason and returns null.
std::shared_ptr<SkeletonData> Load() {
    std::string error;
    auto data = ReadSkeletonJson("Assets/Hero/hero.skel.json", testdata::kSkeleton, &error);
    EXPECT_TRUE(data) << error;
    return data;
}

TEST(SkeletonTest, WorldTransformsFollowTheParentChainWhateverTheListedOrder) {
    auto data = Load();
    Skeleton s(data);
    s.x = 100;
    s.UpdateWorldTransform();
    const Bone& arm = *s.FindBone("arm");
    const Bone& hand = *s.FindBone("hand");
    // The skeleton's own 100 plus the arm's 20 from the root.
    EXPECT_FLOAT_EQ(arm.worldX, 120);
    EXPECT_FLOAT_EQ(arm.worldY, 5);
    // The arm turns its x axis up: the hand 10 along it sits 10 higher.
    EXPECT_NEAR(hand.worldX, 120, 1e-4);
    EXPECT_NEAR(hand.worldY, 15, 1e-4);
    s.scaleX = -1;  // flipped
    s.UpdateWorldTransform();
    // The flip mirrors around the skeleton's position, not around 0: the hand was 20 to the right
    // of 100 and is now 20 to the left.
    EXPECT_NEAR(s.FindBone("hand")->worldX, 80, 1e-4);
}

TEST(SkeletonTest, LoadErrorsNameTheAssetAndTheFault) {
    struct Case {
        const char* json;
        const char* reason;
    } cases[] = {
        {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})", "is its own ancestor"},
        {R"({"bones": [{"name": "a", "parent": "a"}]})", "is its own ancestor"},
        {R"({"bones": [{"name": "a", "parent": "ghost"}]})", "missing parent \"ghost\""},
        {R"({"bones": [{"name": "a"}], "skins": [{"name": "default", "attachments": {"nope": {"x": {}}}}]})",
         "missing slot \"nope\""},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})", "missing bone \"b\""},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"events": [{"time": 0, "name": "e"}]}}})",
         "undefined event \"e\""},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachment": "gone"}]})",
         "missing attachment \"gone\""},
        {R"({"bones": []})", "at least one bone"},
        {R"({"bones": [{"name": "a"}]} trailing)", "offset"},
    };
    // Both the asset prefix and a piece of the reason are compared, so a text refused by a
    // different check than the intended one fails the test.
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadSkeletonJson("Assets/bad.skel.json", c.json, &error)) << c.json;
        EXPECT_NE(error.find("skeleton Assets/bad.skel.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(SkeletonTest, TimelinesPoseBonesSlotsAndAttachments) {
    auto data = Load();
    Skeleton s(data);
    data->FindAnimation("idle")->Apply(s, 0.5f, true, 1.0f);
    EXPECT_FLOAT_EQ(s.FindBone("arm")->rotation, 90 + 45);  // setup plus the key
    // Looped over 1 s, 1.25 wraps to 0.25, a quarter of the way to 90.
    data->FindAnimation("idle")->Apply(s, 1.25f, true, 1.0f);
    EXPECT_FLOAT_EQ(s.FindBone("arm")->rotation, 90 + 22.5f);
    // 0.75 is past the attachment key at 0.5, which switches to "star", and three quarters of the
    // way from red to blue.
    data->FindAnimation("swap")->Apply(s, 0.75f, false, 1.0f);
    Slot& body = *s.FindSlot("body");
    EXPECT_EQ(body.attachment->name, "star");
    EXPECT_FLOAT_EQ(body.color.r, 0.25f);
    EXPECT_FLOAT_EQ(body.color.b, 0.75f);
    // Half a blend moves halfway from what the skeleton holds.
    s.SetToSetupPose();
    // Without looping, a time past the 0.4 s length holds the last key, x = 8; half of the way
    // there from the setup's 0 is 4.
    data->FindAnimation("once")->Apply(s, 1.0f, false, 0.5f);
    EXPECT_FLOAT_EQ(s.FindBone("root")->x, 4);
}

TEST(SkeletonTest, MeshHoldsQuadsAndMeshesInDrawOrderAndTheHookSeesTheZeroedTail) {
    auto data = Load();
    Skeleton s(data);
    s.UpdateWorldTransform();
    SkeletonMesh mesh;
    MeshGenerator::Generate(s, 2.0f, mesh);
    // The body quad gives 4 vertices and 6 indices, the arm mesh 3 and 3. "symbol0" shows no
    // attachment and adds nothing.
    ASSERT_EQ(mesh.vertexCount, 7);
    ASSERT_EQ(mesh.triangleIndexCount, 9);
    EXPECT_FLOAT_EQ(mesh.positions[0].x, -40);  // body quad: 40 × 20 around the root, times 2
    EXPECT_FLOAT_EQ(mesh.positions[0].y, -20);
    EXPECT_FLOAT_EQ(mesh.positions[2].x, 40);
    EXPECT_EQ(mesh.colors[0].a, 128);
    EXPECT_FLOAT_EQ(mesh.uvs[0].y, 0.25f);  // the body region's bottom in the page
    // The arm mesh's second vertex: 10 along the arm's turned x axis.
    EXPECT_NEAR(mesh.positions[5].x, 40, 1e-4);
    // The arm sits at (20, 5) turned by 90 degrees, so the vertex (10, 0) lands at (20, 15), and
    // the scale of 2 makes it (40, 30).
    EXPECT_NEAR(mesh.positions[5].y, 30, 1e-4);
    // Index 6 is the arm's first: its own 0, shifted by the 4 body vertices ahead of it.
    EXPECT_EQ(mesh.triangles[6], 4);

    s.FindSlot("arm")->attachment = nullptr;  // fewer vertices: the tail is zeroed
    size_t seen = 0;
    ModifyVerticesFn hook = [&](std::vector<Vector3>& p) {
        seen = p.size();
        for (auto& v : p) v.z = 7;
    };
    MeshGenerator::Generate(s, 1.0f, mesh, &hook);
    EXPECT_EQ(mesh.vertexCount, 4);
    // The hook receives the whole buffer, which stays at 7 although 4 vertices are in use, so a
    // hook must not take its size for the vertex count.
    EXPECT_EQ(seen, 7u);
    EXPECT_EQ(mesh.positions[6].z, 7);
    // Half the body's width of 40, now at scale 1: the unused tail does not count.
    EXPECT_FLOAT_EQ(mesh.boundsMax.x, 20);
}

TEST(SkeletonTest, RotatedRegionsAndMeshUvsFollowTheRegion) {
    auto data = Load();
    Skeleton s(data);
    // Slot 0 is "body". The cast does not check the type; it relies on "star" being a region
    // attachment in the test data.
    auto* star = static_cast<RegionAttachment*>(s.GetAttachment(0, "star"));
    ASSERT_TRUE(star);
    // star: 16 × 32 rotated, so 32 × 16 in the page at (128, 64).
    EXPECT_FLOAT_EQ(star->uvs[0], 0.625f);
    EXPECT_FLOAT_EQ(star->uvs[1], 0.625f);
    auto* arm = static_cast<MeshAttachment*>(s.GetAttachment(1, "arm"));
    // The second vertex's u is 1 in the mesh, the right edge of the arm region: (64 + 32) / 256.
    EXPECT_FLOAT_EQ(arm->uvs[2], 0.375f);
}

struct Recorder {
    std::vector<std::string> log;
    void Attach(AnimationState& state) {
        state.AddListener([this](TrackEventKind k, TrackEntry& e, const Event* ev) {
            // Indexed by the enum's value, so the order must match TrackEventKind.
            static const char* names[] = {"start", "interrupt", "end", "complete", "event"};
            log.push_back(std::string(names[static_cast<int>(k)]) + " " + e.name() +
                          (ev ? " " + ev->data->name + "@" + std::to_string(ev->time).substr(0, 3) : ""));
        });
    }
};

TEST(AnimationStateTest, CallbacksComeInTheirDocumentedOrderOverALoopInterruptedAndEnded) {
    auto data = Load();
    Skeleton s(data);
    AnimationState state(data);
    Recorder r;
    r.Attach(state);
    auto step = [&](float dt) {
        state.Update(dt);
        state.Apply(s);
    };
    state.SetAnimation(0, "idle", true);
    step(0.0f);
    step(0.75f);   // the event
    step(0.5f);    // past the cycle's end: complete
    // The track stands at 1.75, which is 0.75 into the second cycle and so past the event at 0.5
    // again.
    step(0.5f);    // the second cycle's event
    state.SetAnimation(0, "once", false);
    step(0.2f);
    // 0.2 + 0.25 = 0.45 passes the 0.4 s length of "once".
    step(0.25f);   // once completes, idle's mix-out ended
    step(1.0f);    // held at its end: nothing more
    // Clearing the track is what brings "end once"; completing did not end the entry.
    state.ClearTrack(0);
    EXPECT_EQ(r.log, (std::vector<std::string>{
                         "start idle", "event idle hit@0.5", "complete idle", "event idle hit@0.5",
                         "interrupt idle", "start once", "end idle", "complete once", "end once"}));
}

TEST(AnimationStateTest, QueuedEntriesStartAtTheEndAndMixesBlend) {
    auto data = Load();
    Skeleton s(data);
    AnimationState state(data);
    Recorder r;
    r.Attach(state);
    state.SetAnimation(0, "once", false);
    state.AddAnimation(0, "idle", true, 0);
    state.Update(0);
    state.Apply(s);
    state.Update(0.3f);
    state.Apply(s);
    EXPECT_EQ(state.GetCurrent(0)->name(), "once");
    state.Update(0.2f);  // 0.5 > 0.4: idle starts 0.1 in
    state.Apply(s);
    EXPECT_EQ(state.GetCurrent(0)->name(), "idle");
    EXPECT_NEAR(state.GetCurrent(0)->trackTime, 0.1f, 1e-6);
    // "once" reached its end before "idle" began, yet its completion is reported after the start
    // of "idle".
    EXPECT_EQ(r.log, (std::vector<std::string>{"start once", "interrupt once", "start idle", "complete once"}));

    // A mix of 1 s halfway through: the arm sits midway between the two poses.
    state.ClearTrack(0);
    state.defaultMix = 1.0f;
    s.SetToSetupPose();
    state.SetAnimation(0, "swap", true);  // keys no bone
    state.Update(0);
    state.Apply(s);
    state.SetAnimation(0, "idle", true);
    state.Update(0.5f);
    state.Apply(s);
    EXPECT_NEAR(s.FindBone("arm")->rotation, 90 + 22.5f, 1e-4);  // halfway to 90 + 45
    state.timeScale = 2;
    r.log.clear();
    state.Update(0.25f);  // 0.5 s more at double speed: the mix is full
    // 0.5 from before plus 0.25 × 2.
    EXPECT_FLOAT_EQ(state.GetCurrent(0)->trackTime, 1.0f);
    state.Update(0.01f);
    // The log was cleared before both updates, so this is all they reported: "swap" is released
    // once the mix is full.
    EXPECT_EQ(r.log, (std::vector<std::string>{"end swap"}));
    EXPECT_FALSE(state.GetCurrent(0)->mixingFrom);
}

TEST(AnimationStateTest, AListenerMayRemoveItselfAndOthersWhileCalled) {
    auto data = Load();
    AnimationState state(data);
    int first = 0, second = 0;
    int tokenA = 0, tokenB = 0;
    // The tokens are captured by reference because tokenA gets its value after AddListener
    // returns, when the lambda already exists.
    tokenA = state.AddListener([&](TrackEventKind, TrackEntry&, const Event*) {
        ++first;
        state.RemoveListener(tokenA);
        state.RemoveListener(tokenB);
    });
    tokenB = state.AddListener([&](TrackEventKind, TrackEntry&, const Event*) { ++second; });
    state.SetAnimation(0, "idle", true);
    // A second round of callbacks, which would raise first to 2 if the removal had not held.
    state.SetAnimation(0, "swap", true);
    EXPECT_EQ(first, 1);
    // Removed by the first listener before its turn came, so it is skipped even in the round that
    // was already running.
    EXPECT_EQ(second, 0);
}

}  // namespace
}  // namespace engine::skeleton
