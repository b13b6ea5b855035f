/*
 * Binds the global shader value store to Lua as static functions on Engine.Shader. A call that
 * passes a name first turns it into a property id, then goes through the same Shader setter or
 * getter that C++ uses, so both languages see one set of values. Arrays cross the boundary by copy
 * in both directions, which leaves Lua holding no pointer into the store.
 */
#include "platform/lua/EngineTypes.h"
#include "platform/lua/Registry.h"
#include "platform/render/Shader.h"

namespace engine {

namespace {
// Runs on each call made by name; a script that sets a value often can look the id up once and use
// the setters that take an int.
int Id(const std::string& name) { return Shader::PropertyToID(name); }

// The getters return spans into the store, which the next set of that id may invalidate. Copying
// into a vector lets the result outlive such a change; an unset id gives an empty vector.
template <class T>
std::vector<T> Copy(std::span<const T> s) { return {s.begin(), s.end()}; }
}  // namespace

// Global shader values, by property id or by name, as Engine.Shader statics.
void ExposeShaderGlobals(lua::Registry& r) {
    using S = Shader;
    // Each setter name is registered twice, for an int id and for a string, while the getters here
    // take names only. The array lambdas own their vector just for the call, which is enough
    // because the setter copies the elements before it returns.
    r.Class<S, Object>("Engine.Shader")
        .Static("SetGlobalFloat", [](int id, float v) { S::SetGlobalFloat(id, v); })
        .Static("SetGlobalFloat", [](std::string n, float v) { S::SetGlobalFloat(Id(n), v); })
        .Static("SetGlobalVector", [](int id, Vector4 v) { S::SetGlobalVector(id, v); })
        .Static("SetGlobalVector", [](std::string n, Vector4 v) { S::SetGlobalVector(Id(n), v); })
        .Static("SetGlobalMatrix", [](int id, Matrix4x4 v) { S::SetGlobalMatrix(id, v); })
        .Static("SetGlobalMatrix", [](std::string n, Matrix4x4 v) { S::SetGlobalMatrix(Id(n), v); })
        .Static("SetGlobalFloatArray", [](int id, std::vector<float> v) { S::SetGlobalFloatArray(id, v); })
        .Static("SetGlobalFloatArray", [](std::string n, std::vector<float> v) { S::SetGlobalFloatArray(Id(n), v); })
        .Static("SetGlobalVectorArray", [](int id, std::vector<Vector4> v) { S::SetGlobalVectorArray(id, v); })
        .Static("SetGlobalVectorArray", [](std::string n, std::vector<Vector4> v) { S::SetGlobalVectorArray(Id(n), v); })
        .Static("SetGlobalMatrixArray", [](int id, std::vector<Matrix4x4> v) { S::SetGlobalMatrixArray(id, v); })
        .Static("SetGlobalMatrixArray", [](std::string n, std::vector<Matrix4x4> v) { S::SetGlobalMatrixArray(Id(n), v); })
        .Static("GetGlobalFloat", [](std::string n) { return S::GetGlobalFloat(Id(n)); })
        .Static("GetGlobalVector", [](std::string n) { return S::GetGlobalVector(Id(n)); })
        .Static("GetGlobalMatrix", [](std::string n) { return S::GetGlobalMatrix(Id(n)); })
        .Static("GetGlobalFloatArray", [](std::string n) { return Copy(S::GetGlobalFloatArray(Id(n))); })
        .Static("GetGlobalVectorArray", [](std::string n) { return Copy(S::GetGlobalVectorArray(Id(n))); })
        .Static("GetGlobalMatrixArray", [](std::string n) { return Copy(S::GetGlobalMatrixArray(Id(n))); });
}

}  // namespace engine
