/*
 * Turns the JSON text of a mesh into vertex streams and index lists, checking everything on the
 * way, so that a returned description has streams of matching length and indices within range. The
 * helpers throw Fault with a one-line reason from whatever depth they are at, and Parse turns it
 * into its error text. Vertices must be read first, because the other streams and the indices are
 * checked against their count.
 */
#include "platform/assets/MeshDescription.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/JsonParse.h"

namespace engine {

namespace {

using rapidjson::Value;

struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The limit lies a little below the largest float, about 3.4e38, so the cast cannot overflow; 1e39
// is finite as a double but is refused.
float Number(const Value& v, const char* what) {
    if (!v.IsNumber() || !std::isfinite(v.GetDouble()) || std::fabs(v.GetDouble()) > 3.0e38)
        throw Fault(std::string(what) + " must hold finite numbers");
    return static_cast<float>(v.GetDouble());
}

// An array of n-number arrays.
template <size_t N, class F>
void Tuples(const Value& list, const char* what, F&& add) {
    if (!list.IsArray()) throw Fault(std::string("\"") + what + "\" must be an array");
    // Checked before any entry is converted, so an oversized list is refused early.
    if (list.Size() > MeshDescription::kMaxVertices) throw Fault(std::string("\"") + what + "\" is too long");
    for (const auto& e : list.GetArray()) {
        if (!e.IsArray() || e.Size() != N)
            throw Fault(std::string("every entry of \"") + what + "\" must be an array of " + std::to_string(N) + " numbers");
        // The numbers live only for this entry, so add must copy them.
        float c[N];
        for (size_t i = 0; i < N; ++i) c[i] = Number(e[static_cast<rapidjson::SizeType>(i)], what);
        add(c);
    }
}

// An empty list passes, as 0 % 3 is 0, and gives a sub-mesh without triangles. With three
// vertices, index 2 is accepted and 3 is refused.
std::vector<int> Indices(const Value& list, size_t vertexCount, const std::string& what) {
    if (!list.IsArray()) throw Fault(what + " must be an array of vertex indices");
    if (list.Size() % 3 != 0) throw Fault(what + " must hold three indices per triangle");
    std::vector<int> out;
    out.reserve(list.Size());
    for (const auto& e : list.GetArray()) {
        if (!e.IsInt() || e.GetInt() < 0 || static_cast<size_t>(e.GetInt()) >= vertexCount)
            throw Fault(what + " holds an index that is no vertex (0.." + std::to_string(vertexCount) + " - 1)");
        out.push_back(e.GetInt());
    }
    return out;
}

MeshDescription Build(const Value& d) {
    if (!d.IsObject()) throw Fault("the description is not a JSON object");
    // A misspelt optional key such as "normal" would otherwise go unnoticed and the mesh would
    // just lack that stream.
    for (const auto& m : d.GetObject()) {
        const std::string_view k(m.name.GetString(), m.name.GetStringLength());
        if (k != "vertices" && k != "normals" && k != "uv" && k != "triangles" && k != "subMeshes")
            throw Fault("unknown key \"" + std::string(k) + "\"");
    }
    MeshDescription out;
    auto v = d.FindMember("vertices");
    if (v == d.MemberEnd()) throw Fault("\"vertices\" is missing");
    Tuples<3>(v->value, "vertices", [&](const float* c) { out.vertices.emplace_back(c[0], c[1], c[2]); });
    if (auto n = d.FindMember("normals"); n != d.MemberEnd()) {
        Tuples<3>(n->value, "normals", [&](const float* c) { out.normals.emplace_back(c[0], c[1], c[2]); });
        if (out.normals.size() != out.vertices.size()) throw Fault("\"normals\" must hold one normal per vertex");
    }
    if (auto u = d.FindMember("uv"); u != d.MemberEnd()) {
        Tuples<2>(u->value, "uv", [&](const float* c) { out.uv.emplace_back(c[0], c[1]); });
        if (out.uv.size() != out.vertices.size()) throw Fault("\"uv\" must hold one coordinate per vertex");
    }
    auto t = d.FindMember("triangles");
    auto s = d.FindMember("subMeshes");
    // The two tests are equal when both keys are present or both are absent, so exactly one key
    // gets past this line.
    if ((t == d.MemberEnd()) == (s == d.MemberEnd())) throw Fault("give either \"triangles\" or \"subMeshes\"");
    if (t != d.MemberEnd()) {
        // The flat form becomes a single sub-mesh, so users of the result handle one layout only.
        out.subMeshes.push_back(Indices(t->value, out.vertices.size(), "\"triangles\""));
    } else {
        if (!s->value.IsArray() || s->value.Empty()) throw Fault("\"subMeshes\" must be a non-empty array of index lists");
        for (rapidjson::SizeType i = 0; i < s->value.Size(); ++i)
            out.subMeshes.push_back(Indices(s->value[i], out.vertices.size(), "sub-mesh " + std::to_string(i)));
    }
    return out;
}

}  // namespace

std::optional<MeshDescription> MeshDescription::Parse(std::string_view text, std::string* error) {
    rapidjson::Document doc;
    const std::string why = ParseJson(text, doc);
    try {
        // A JSON syntax error takes the same way out as a failed check.
        if (!why.empty()) throw Fault("the description is not valid JSON: " + why);
        return Build(doc);
    } catch (const Fault& f) {
        if (error) *error = f.what();
        return std::nullopt;
    }
}

// Runs the full parse and drops the result, so this check accepts exactly what Parse accepts.
bool CheckMeshDescription(std::string_view assetPath, std::string_view text, std::string* error) {
    std::string why;
    if (MeshDescription::Parse(text, &why)) return true;
    if (error) *error = "mesh " + std::string(assetPath) + ": " + why;
    return false;
}

}  // namespace engine
