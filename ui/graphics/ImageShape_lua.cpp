/*
 * Exposes the shape graphic and its mesh data to Lua, so scripts can build a shape and assign it.
 */
#include "platform/lua/Registry.h"
#include "ui/graphics/ImageShape.h"

namespace lua {
// Must be declared before the bindings below use the type.
template <> struct Convert<Corvina::UIMeshData> : ValueConvert<Corvina::UIMeshData> {};
}  // namespace lua

namespace Corvina {

void ExposeImageShape(lua::Registry& r) {
    r.Value<UIMeshData>("UIMeshData")
        .Static("New", [] { return UIMeshData{}; })
        .Field("vertices", &UIMeshData::vertices)
        .Field("uvs", &UIMeshData::uvs)
        .Field("triangles", &UIMeshData::triangles)
        .Method("Valid", &UIMeshData::Valid);
    // The getter returns a copy, so editing its lists changes nothing until the value is assigned
    // back through set_meshData.
    r.Class<ImageShape, SpriteGraphicBase>("ImageShape")
        .Method("HasValidMeshData", &ImageShape::HasValidMeshData)
        .Property("m_MeshData", [](ImageShape& g) { return g.m_MeshData; },
                  [](ImageShape& g, std::optional<UIMeshData> d) { g.set_meshData(std::move(d)); });
}

}  // namespace Corvina
