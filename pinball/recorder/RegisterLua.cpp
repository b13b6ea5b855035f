/*
 * Describes the recorder's value types and components to the Lua registry, so that scripts can
 * read and set them by name. The value types come first: Bounce exposes its run as a
 * PinBallResult, which in turn holds a list of hits. In the component classes the choice of call
 * matters: a member bound as a serialized field travels with a copied object, while one bound as a
 * property does not. TemplateCloner copies balls and pegs through these bindings, so a new setting
 * that copies must carry has to be registered here too.
 */
#include "pinball/recorder/RegisterLua.h"

#include "pinball/recorder/Bounce.h"
#include "pinball/recorder/Obstacle.h"
#include "pinball/recorder/PinballPlay.h"
#include "pinball/recorder/SpawnBalls.h"
#include "pinball/recorder/SpawnObstacles.h"
#include "pinball/store/PinBallResult_lua.h"
#include "platform/lua/Registry.h"

namespace lua {
// Lets KeyValuePair be passed to and from Lua by value. It must precede the registration, because
// a template has to be specialised before the first use that would instantiate it.
template <> struct Convert<Corvina::KeyValuePair> : ValueConvert<Corvina::KeyValuePair> {};
}  // namespace lua

namespace Corvina {

void RegisterPinballRecorderLua(lua::Registry& r) {
    r.Value<KeyValuePair>("KeyValuePair")
        .Static("New", [](int index, int maxCount) { return KeyValuePair{index, maxCount}; })
        .Field("ObstacleIndex", &KeyValuePair::ObstacleIndex)
        .Field("maxBounceCount", &KeyValuePair::maxBounceCount);
    r.Value<PinBallHit>("Bounce.Hit")
        .Field("f", &PinBallHit::f)
        .Field("i", &PinBallHit::i)
        .Field("p", &PinBallHit::p)
        .Field("v", &PinBallHit::v);
    // StartPos, Hits and EndFrame are second names for the members behind sp, h and ef, so a write
    // through either name is seen through the other.
    r.Value<PinBallResult>("Bounce.PinBallResult")
        .Static("New", [] { return PinBallResult{}; })
        .Field("sp", &PinBallResult::sp)
        .Field("h", &PinBallResult::h)
        .Field("ef", &PinBallResult::ef)
        .Field("b", &PinBallResult::b)
        .Field("p", &PinBallResult::p)
        .Field("StartPos", &PinBallResult::sp)
        .Field("Hits", &PinBallResult::h)
        .Field("EndFrame", &PinBallResult::ef);
    r.Class<Bounce, engine::Behaviour>("Bounce")
        .Static("NextGaussianDouble", &Bounce::NextGaussianDouble)
        .SerializedField("gravity", &Bounce::gravity)
        .SerializedField("angleDeviation", &Bounce::angleDeviation)
        .SerializedField("bucketFilter", &Bounce::bucketFilter)
        .SerializedField("bounceFilter", &Bounce::bounceFilter)
        .SerializedField("PlayBall", &Bounce::PlayBall)
        // Run state: not serialized, so a copy of a ball starts afresh.
        .Property("velocity", [](Bounce& b) { return b.velocity; }, [](Bounce& b, engine::Vector3 v) { b.velocity = v; })
        .Property("frameIndex", [](Bounce& b) { return b.frameIndex; })
        .Property("result", [](Bounce& b) { return b.result; })
        .Property("portSet", [](Bounce& b) { return b.portSet; });
    r.Class<Obstacle, engine::Behaviour>("Obstacle")
        .SerializedField("elastic", &Obstacle::elastic)
        .SerializedField("index", &Obstacle::index)
        .Property("Elastic", &Obstacle::Elastic, &Obstacle::set_Elastic)
        .Property("Index", &Obstacle::Index, &Obstacle::set_Index);
    // spawned has a getter and no setter, so scripts can watch the count but not change it.
    r.Class<SpawnBalls, engine::Behaviour>("SpawnBalls")
        .SerializedField("pinball", &SpawnBalls::pinball)
        .SerializedField("spawnTime", &SpawnBalls::spawnTime)
        .Property("spawned", &SpawnBalls::spawned);
    r.Class<SpawnObstacles, engine::Behaviour>("SpawnObstacles")
        .SerializedField("obstacle", &SpawnObstacles::obstacle)
        .SerializedField("scale", &SpawnObstacles::scale)
        .SerializedField("positions", &SpawnObstacles::positions)
        .SerializedField("elasticity", &SpawnObstacles::elasticity)
        .Property("built", &SpawnObstacles::built);
    r.Class<PinballPlay, engine::Behaviour>("PinballPlay").Field("json", &PinballPlay::json);
}

}  // namespace Corvina
