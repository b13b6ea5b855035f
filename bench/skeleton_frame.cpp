// One skeleton of 60 bones and 40 slots (region and mesh attachments) playing a
// looping animation that keys every bone and slot colour: the state's update and
// apply, the world transforms and the mesh regenerated, per frame. No outside peer
// runs this skeleton format; the line is kept for information.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/PeerComparison.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/MeshGenerator.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonJson.h"

namespace {

constexpr int kBones = 60;
constexpr int kSlots = 40;
constexpr int kFrames = 200;

// Writes the skeleton as JSON. The names tie the parts together: slot s3 shows attachment a3,
// which the skin must list under s3, and the animation's keys refer to the same bone and slot
// names.
std::string Description() {
    std::string bones = R"({"name": "b0"})";
    // Bone i hangs from bone (i - 1) / 2, a binary tree: b1 and b2 are under b0, and b59 is under
    // b29, five levels below the root. Parents are written before their children.
    for (int i = 1; i < kBones; ++i)
        bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string((i - 1) / 2) +
                 R"(", "x": 12, "y": 3, "rotation": 7})";
    std::string slots, skin, keys, colors;
    for (int i = 0; i < kSlots; ++i) {
        const std::string n = std::to_string(i);
        // Slots take the bones from the end of the list: s0 sits on b59 and s39 on b20, so they
        // lean on the deeper bones.
        const std::string bone = "b" + std::to_string(kBones - 1 - i);
        if (i) slots += ", ", skin += ", ", colors += ", ";
        slots += R"({"name": "s)" + n + R"(", "bone": ")" + bone + R"(", "attachment": "a)" + n + R"("})";
        // Odd slots get a plain region and even ones a mesh of five vertices and three triangles,
        // 20 of each.
        skin += i % 2 ? R"("s)" + n + R"(": {"a)" + n + R"(": {"width": 20, "height": 10}})"
                      : R"("s)" + n + R"(": {"a)" + n + R"(": {"type": "mesh", "vertices": [0,0, 8,0, 8,8, 0,8, 4,12],
                           "uvs": [0,0, 1,0, 1,1, 0,1, 0.5,1], "triangles": [0,1,2, 2,3,0, 3,2,4]}})";
        colors += R"(")" + std::string("s") + n + R"(": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "ff808080"}]})";
    }
    for (int i = 0; i < kBones; ++i) {
        if (i) keys += ", ";
        // The bone keys run to 2 s but the colour keys end at 1 s, so in the second half of the
        // animation only the bones still move between keys.
        keys += R"("b)" + std::to_string(i) + R"(": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 30}, {"time": 2, "angle": 0}],
                  "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 2, "x": 4, "y": 2}]})";
    }
    return R"({"bones": [)" + bones + R"(], "slots": [)" + slots + R"(], "skins": [{"name": "default", "attachments": {)" +
           skin + R"(}}], "animations": {"dance": {"bones": {)" + keys + R"(}, "slots": {)" + colors + "}}}}";
}

void BM_SkeletonOf60BonesAnd40SlotsPerFrame(benchmark::State& state) {
    using namespace engine::skeleton;
    std::string error;
    auto data = ReadSkeletonJson("bench.skel", Description(), &error);
    // Data that did not parse ends the benchmark here, before the skeleton and the state are built
    // on it.
    if (!data) {
        state.SkipWithError(error.c_str());
        return;
    }
    Skeleton skeleton(data);
    AnimationState anim(data);
    anim.SetAnimation(0, "dance", true);
    SkeletonMesh mesh;
    // Runs 200 frames of 1/60 s, about 3.3 s or more than one full pass of the animation, and
    // returns the mean per frame. The order matters: the state advances, then poses the bones,
    // then world transforms are worked out from that pose, and the mesh is built from those.
    auto frames = [&](bool withMesh) {
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            anim.Update(1.0f / 60);
            anim.Apply(skeleton);
            skeleton.UpdateWorldTransform();
            if (withMesh) MeshGenerator::Generate(skeleton, 1.0f, mesh);
        }
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kFrames;
    };
    benchpeer::PeerComparison line("the same frames without the mesh build", "us/frame", benchpeer::kNoGoal);
    bool flip = false;
    for (auto _ : state) {
        // Ours minus the peer is the cost of the mesh build. Both continue the same animation
        // state, so each batch starts where the last one stopped, and swapping the order keeps
        // either side from always going first.
        if ((flip = !flip)) {
            line.AddOurs(frames(true));
            line.AddPeer(frames(false));
        } else {
            line.AddPeer(frames(false));
            line.AddOurs(frames(true));
        }
    }
    benchmark::DoNotOptimize(mesh.vertexCount);
    // The vertex count left by the last mesh built, which shows how much geometry a frame
    // produced.
    state.counters["vertices"] = mesh.vertexCount;
    line.Report(state, "60 bones, 40 slots: animation, world transforms and mesh");
}
BENCHMARK(BM_SkeletonOf60BonesAnd40SlotsPerFrame)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
