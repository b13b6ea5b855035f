// The global shader property values of Shader (declared in Shader.h).
#include <unordered_map>
#include <vector>

#include "platform/render/Shader.h"

namespace engine {

namespace {
// The six maps are independent, so one id can hold a float, a matrix and an array at once; setting
// one kind never overwrites another.
struct Globals {
    std::unordered_map<int, float> floats;
    std::unordered_map<int, Vector4> vectors;
    std::unordered_map<int, Matrix4x4> matrices;
    std::unordered_map<int, std::vector<float>> floatArrays;
    std::unordered_map<int, std::vector<Vector4>> vectorArrays;
    std::unordered_map<int, std::vector<Matrix4x4>> matrixArrays;
};

// Built on the first call, so a setter that runs during another file's static initialisation still
// finds the maps constructed.
Globals& G() {
    static Globals g;
    return g;
}

// V is deduced from fallback alone, so the literal's type matters: 0.0f keeps a stored 2.5,
// whereas 0 would return it as the int 2. Using find instead of operator[] keeps a read of an
// unset id from adding an entry.
template <class M, class V>
V Read(const M& map, int id, V fallback) {
    auto it = map.find(id);
    return it == map.end() ? fallback : it->second;
}

// Assigns in place, so a per-frame upload of the same size allocates nothing.
template <class T>
void Store(std::unordered_map<int, std::vector<T>>& map, int id, std::span<const T> values) {
    // An empty span leaves an empty vector under the id, which reads back the same as an id that
    // was never set.
    map[id].assign(values.begin(), values.end());
}

// The span points into the stored vector. A later Store to the same id can move or shrink that
// vector, so callers must fetch the span again; adding other ids leaves it valid, since
// unordered_map does not move its elements when it rehashes.
template <class T>
std::span<const T> View(const std::unordered_map<int, std::vector<T>>& map, int id) {
    auto it = map.find(id);
    if (it == map.end()) return {};
    return it->second;
}
}  // namespace

void Shader::SetGlobalFloat(int id, float v) { G().floats[id] = v; }
void Shader::SetGlobalVector(int id, const Vector4& v) { G().vectors[id] = v; }
void Shader::SetGlobalMatrix(int id, const Matrix4x4& v) { G().matrices[id] = v; }
void Shader::SetGlobalFloatArray(int id, std::span<const float> values) { Store(G().floatArrays, id, values); }
void Shader::SetGlobalVectorArray(int id, std::span<const Vector4> values) { Store(G().vectorArrays, id, values); }
void Shader::SetGlobalMatrixArray(int id, std::span<const Matrix4x4> values) { Store(G().matrixArrays, id, values); }
float Shader::GetGlobalFloat(int id) { return Read(G().floats, id, 0.0f); }
Vector4 Shader::GetGlobalVector(int id) { return Read(G().vectors, id, Vector4{}); }
Matrix4x4 Shader::GetGlobalMatrix(int id) { return Read(G().matrices, id, Matrix4x4{}); }
std::span<const float> Shader::GetGlobalFloatArray(int id) { return View(G().floatArrays, id); }
std::span<const Vector4> Shader::GetGlobalVectorArray(int id) { return View(G().vectorArrays, id); }
std::span<const Matrix4x4> Shader::GetGlobalMatrixArray(int id) { return View(G().matrixArrays, id); }
// Drops scalars and arrays together, so array spans fetched earlier must not be used afterwards.
void Shader::ClearGlobalValues() { G() = Globals{}; }

}  // namespace engine
