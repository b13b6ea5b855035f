/*
 * Collects vertices channel by channel and copies them into a mesh in one go. Positions and UV0
 * grow together with each vertex. UV1 to UV3, normals and tangents are lazy: empty until a vertex
 * departs from the default, and as long as the positions from then on. Colours are counted
 * separately and may lag behind. Indices are stored as given and checked only when vertices are
 * read through them or FillMesh writes the result.
 */
#include "platform/canvas/VertexHelper.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace engine::ui {

namespace {
const Vector3 kDefaultNormal{0.0f, 0.0f, -1.0f};
const Vector4 kDefaultTangent{1.0f, 0.0f, 0.0f, -1.0f};
const Color32 kWhite{255, 255, 255, 255};

// Gives the fallback past the end of a short or empty channel, which is what lets lazy channels
// and lagging colours be read like full ones.
template <class T>
T At(const std::vector<T>& v, size_t i, T fallback) {
    return i < v.size() ? v[i] : fallback;
}

// Bitwise: packed channels may hold -0 or NaN patterns that must survive.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Appends value as vertex `index` of a channel that stays empty while every vertex holds def.
template <class T>
void PutLazy(std::vector<T>& v, const T& value, const T& def, size_t index) {
    if (v.empty()) {
        if (SameBits(value, def)) return;
        // The first value that differs: earlier vertices get the default written out so that value
        // lands at its own index. With index 2 the channel becomes def, def, value.
        v.assign(index, def);
    }
    v.push_back(value);
}

// Overwrites one vertex of a lazy channel. It fills to count rather than to index, since the
// vertices after this one need entries too. A channel once filled stays filled, even when set back
// to the default.
template <class T>
void SetLazy(std::vector<T>& v, const T& value, const T& def, size_t index, size_t count) {
    if (v.empty()) {
        if (SameBits(value, def)) return;
        v.assign(count, def);
    }
    v[index] = value;
}

// A mesh stream as a lazy channel: kept when whole, else filled out with def.
template <class T>
void Load(std::vector<T>& dst, const std::vector<T>& src, size_t n, const T& def) {
    if (src.empty() || src.size() == n) {
        dst = src;
        return;
    }
    // A stream longer than n is cut here as well, so a loaded channel is either empty or exactly n
    // long.
    for (size_t i = 0; i < n; ++i) dst.push_back(At(src, i, def));
}
}  // namespace

VertexHelper::VertexHelper(const Mesh& m) {
    const size_t n = m.vertices.size();
    positions_ = m.vertices;
    // Colours and UV0 are not lazy, so they are written out for each vertex: a mesh without
    // colours is loaded as white.
    for (size_t i = 0; i < n; ++i) {
        colors_.push_back(At(m.colors32, i, Color32{255, 255, 255, 255}));
        uv0_.push_back(At(m.uvs[0], i, Vector4{}));
    }
    Load(uv1_, m.uvs[1], n, Vector4{});
    Load(uv2_, m.uvs[2], n, Vector4{});
    Load(uv3_, m.uvs[3], n, Vector4{});
    Load(normals_, m.normals, n, kDefaultNormal);
    Load(tangents_, m.tangents, n, kDefaultTangent);
    indices_ = m.triangles;
}

void VertexHelper::Clear() {
    positions_.clear();
    colors_.clear();
    uv0_.clear();
    uv1_.clear();
    uv2_.clear();
    uv3_.clear();
    normals_.clear();
    tangents_.clear();
    indices_.clear();
}

void VertexHelper::PopulateUIVertex(UIVertex& v, int i) const {
    // positions_ and uv0_ are indexed directly below, without a fallback, so this check covers
    // both.
    if (i < 0 || i >= currentVertCount()) throw std::out_of_range("vertex index " + std::to_string(i) + " out of range");
    v.position = positions_[i];
    v.color = At(colors_, i, kWhite);
    v.uv0 = uv0_[i];
    v.uv1 = At(uv1_, i, Vector4{});
    v.uv2 = At(uv2_, i, Vector4{});
    v.uv3 = At(uv3_, i, Vector4{});
    v.normal = At(normals_, i, kDefaultNormal);
    v.tangent = At(tangents_, i, kDefaultTangent);
}

void VertexHelper::SetUIVertex(const UIVertex& v, int i) {
    if (i < 0 || i >= currentVertCount()) throw std::out_of_range("vertex index " + std::to_string(i) + " out of range");
    positions_[i] = v.position;
    // Lagging colours grow only as far as i. With one colour stored and i = 3, vertices 1 and 2
    // become white, and those after 3 still read as white.
    if (colors_.size() <= static_cast<size_t>(i)) colors_.resize(static_cast<size_t>(i) + 1, kWhite);
    colors_[i] = v.color;
    uv0_[i] = v.uv0;
    const size_t n = positions_.size();
    SetLazy(uv1_, v.uv1, Vector4{}, i, n);
    SetLazy(uv2_, v.uv2, Vector4{}, i, n);
    SetLazy(uv3_, v.uv3, Vector4{}, i, n);
    SetLazy(normals_, v.normal, kDefaultNormal, i, n);
    SetLazy(tangents_, v.tangent, kDefaultTangent, i, n);
}

void VertexHelper::AddVert(const Vector3& p, Color32 c, const Vector4& uv0, const Vector4& uv1, const Vector4& uv2,
                           const Vector4& uv3, const Vector3& n, const Vector4& t) {
    // Taken before the push, so it is both the new vertex's index and the number of defaults a
    // lazy channel needs in front of it.
    const size_t i = positions_.size();
    positions_.push_back(p);
    // Vertices still without a colour are filled in first, otherwise c would land on one of them.
    if (colors_.size() < i) colors_.resize(i, kWhite);
    colors_.push_back(c);
    uv0_.push_back(uv0);
    PutLazy(uv1_, uv1, Vector4{}, i);
    PutLazy(uv2_, uv2, Vector4{}, i);
    PutLazy(uv3_, uv3, Vector4{}, i);
    PutLazy(normals_, n, kDefaultNormal, i);
    PutLazy(tangents_, t, kDefaultTangent, i);
}

void VertexHelper::AddVert(const Vector3& p, Color32 c, const Vector4& uv0, const Vector4& uv1, const Vector3& n,
                           const Vector4& t) {
    AddVert(p, c, uv0, uv1, Vector4{}, Vector4{}, n, t);
}

void VertexHelper::AddVert(const Vector3& p, Color32 c, const Vector4& uv0) {
    // The other channels hold defaults: a channel still empty stays empty.
    const size_t i = positions_.size();
    positions_.push_back(p);
    if (colors_.size() < i) colors_.resize(i, kWhite);
    colors_.push_back(c);
    uv0_.push_back(uv0);
    // A channel already in use has to grow by one even for a default, or values added later would
    // sit one vertex too early.
    if (!uv1_.empty()) uv1_.push_back(Vector4{});
    if (!uv2_.empty()) uv2_.push_back(Vector4{});
    if (!uv3_.empty()) uv3_.push_back(Vector4{});
    if (!normals_.empty()) normals_.push_back(kDefaultNormal);
    if (!tangents_.empty()) tangents_.push_back(kDefaultTangent);
}

void VertexHelper::AddVert(const Vector3& p, Color32 c, Vector2 uv0) { AddVert(p, c, Vector4{uv0.x, uv0.y, 0.0f, 0.0f}); }

void VertexHelper::AddVert(const UIVertex& v) {
    AddVert(v.position, v.color, v.uv0, v.uv1, v.uv2, v.uv3, v.normal, v.tangent);
}

void VertexHelper::AddTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void VertexHelper::AddUIVertexQuad(std::span<const UIVertex, 4> verts) {
    const int start = currentVertCount();
    for (const auto& v : verts) AddVert(v);
    // With four vertices already present, the quad adds the triangles (4, 5, 6) and (6, 7, 4).
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices) {
    for (const auto& v : verts) AddVert(v);
    indices_.insert(indices_.end(), indices.begin(), indices.end());
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& verts) {
    Clear();
    for (const auto& v : verts) AddVert(v);
    // Clear ran first, so i is also the vertex index. One or two vertices left over make no
    // triangle: seven give (0, 1, 2) and (3, 4, 5), and vertex 6 stays unreferenced.
    for (int i = 0; i + 2 < static_cast<int>(verts.size()); i += 3) AddTriangle(i, i + 1, i + 2);
}

void VertexHelper::AddUIVertexTriangleStreamPIUV0(const std::vector<UIVertex>* stream) {
    if (!stream) return;
    const size_t start = positions_.size();
    positions_.reserve(start + stream->size());
    uv0_.reserve(start + stream->size());
    indices_.reserve(indices_.size() + stream->size());
    // Lazy channels already filled keep their length in step with the positions.
    auto pad = [&](auto& channel, const auto& def) {
        if (!channel.empty()) channel.resize(start + stream->size(), def);
    };
    for (size_t i = 0; i < stream->size(); ++i) {
        positions_.push_back((*stream)[i].position);
        uv0_.push_back((*stream)[i].uv0);
        // Offset by the vertices already there: three appended after one get the indices 1, 2, 3.
        indices_.push_back(static_cast<int>(start + i));
    }
    pad(uv1_, Vector4{});
    pad(uv2_, Vector4{});
    pad(uv3_, Vector4{});
    pad(normals_, kDefaultNormal);
    pad(tangents_, kDefaultTangent);
}

void VertexHelper::AddColors(Color32 c, int count) {
    // A negative count would turn into a huge size in the cast, so it is ignored along with zero.
    if (count > 0) colors_.insert(colors_.end(), static_cast<size_t>(count), c);
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(indices_.size());
    // Shared vertices are copied once per use: a quad's four vertices and six indices give six
    // entries. An index out of range throws from PopulateUIVertex, leaving the entries copied so
    // far in stream.
    for (int idx : indices_) {
        UIVertex v;
        PopulateUIVertex(v, idx);
        stream.push_back(v);
    }
}

void VertexHelper::FillMesh(Mesh& mesh) const {
    if (currentVertCount() >= kMaxVertices)
        throw std::length_error("a UI mesh can not have more than " + std::to_string(kMaxVertices - 1) + " vertices (" +
                                std::to_string(currentVertCount()) + " given)");
    for (int idx : indices_)
        if (idx < 0 || idx >= currentVertCount())
            throw std::out_of_range("triangle index " + std::to_string(idx) + " out of range");
    // Both checks come before this point, so a throw leaves the target mesh as it was.
    mesh.Clear();
    mesh.vertices = positions_;
    mesh.colors32 = colors_;
    // A partly filled colour channel is topped up with white to the vertex count, and surplus
    // colours are cut off. An empty one stays empty.
    if (!colors_.empty()) mesh.colors32.resize(positions_.size(), kWhite);
    mesh.uvs[0] = uv0_;
    mesh.uvs[1] = uv1_;
    mesh.uvs[2] = uv2_;
    mesh.uvs[3] = uv3_;
    mesh.normals = normals_;
    mesh.tangents = tangents_;
    mesh.triangles = indices_;
}

}  // namespace engine::ui
