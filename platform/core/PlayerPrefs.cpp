/*
 * Keeps typed preferences in one in-memory map for the process and mirrors the whole map to a JSON
 * file. Reads and changes call Load first, which reads the file once and then does nothing until
 * Reload clears the flag. A change updates the map and then rewrites the complete file through
 * Save. Each entry is stored as an object with a type tag "t" and a value "v", so an int and a
 * float stay distinct when read back.
 */
#include "platform/core/PlayerPrefs.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <string_view>
#include <variant>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/core/JsonParse.h"

namespace engine {

namespace {
using Value = std::variant<int, float, std::string>;
// loaded is kept apart from values because an empty map is also a valid result of loading.
struct Store {
    bool loaded = false;
    std::map<std::string, Value> values;
};
Store& S() {
    static Store s;
    return s;
}
// Built anew on each call, so a changed data folder takes effect at once for the path, while the
// map needs Reload to follow it.
std::string FilePath() { return Application::persistentDataPath() + "/prefs.json"; }

// JSON has no NaN or infinity: those floats are stored as these texts.
const char* NonFiniteText(float f) { return std::isnan(f) ? "nan" : f > 0 ? "inf" : "-inf"; }
// Matches the three texts exactly; other text gives nullopt, and Load then skips that entry.
std::optional<float> FromNonFiniteText(std::string_view s) {
    if (s == "nan") return std::nanf("");
    if (s == "inf") return INFINITY;
    if (s == "-inf") return -INFINITY;
    return std::nullopt;
}

// Moves a file that does not read as preferences out of the way, so it is never
// overwritten by the next save and can still be looked at.
void KeepAside(const std::string& path, const std::string& why) {
    std::string aside = path + ".unreadable-" + std::to_string(std::time(nullptr));
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        Debug::LogError("preferences file " + path + " cannot be read (" + why + "); kept as " + aside + ", starting empty");
    else
        Debug::LogError("preferences file " + path + " cannot be read (" + why + ") nor moved aside; starting empty");
}

void Load() {
    Store& s = S();
    if (s.loaded) return;
    // Set before reading, so a missing or unreadable file also counts as loaded and later calls do
    // not try it again.
    s.loaded = true;
    s.values.clear();
    RemoveStaleAtomicTemporaries(Application::persistentDataPath());
    std::string text;
    if (!ReadWholeFile(FilePath(), text)) return;
    rapidjson::Document d;
    const std::string jsonError = engine::ParseJson(text, d);
    // Valid JSON is not enough: "[1,2]" parses without error but has no members to read, so it is
    // kept aside too.
    if (!jsonError.empty() || !d.IsObject()) {
        KeepAside(FilePath(), jsonError.empty() ? "not a JSON object" : jsonError);
        return;
    }
    for (auto& m : d.GetObject()) {
        // A malformed entry is skipped by itself and the others still load.
        if (!m.value.IsObject() || !m.value.HasMember("t") || !m.value.HasMember("v")) continue;
        std::string t = m.value["t"].IsString() ? m.value["t"].GetString() : "";
        const auto& v = m.value["v"];
        // The tag and the JSON type must agree: tag "i" with 1.5 is skipped, while tag "f" accepts
        // a whole number, so 3 becomes 3.0f. String values are copied by length, so an embedded
        // zero character survives.
        if (t == "i" && v.IsInt()) s.values[m.name.GetString()] = v.GetInt();
        else if (t == "f" && v.IsNumber()) s.values[m.name.GetString()] = static_cast<float>(v.GetDouble());
        else if (auto f = t == "f" && v.IsString() ? FromNonFiniteText(v.GetString()) : std::nullopt)
            s.values[m.name.GetString()] = *f;
        else if (t == "s" && v.IsString()) s.values[m.name.GetString()] = std::string(v.GetString(), v.GetStringLength());
    }
}

// Does not convert between types: a key stored as the float 2.0 and read as an int gives the
// fallback, just like a missing key.
template <class T>
T Get(const std::string& key, T fallback) {
    Load();
    auto it = S().values.find(key);
    if (it == S().values.end()) return fallback;
    if (auto* p = std::get_if<T>(&it->second)) return *p;
    return fallback;
}
void Set(const std::string& key, Value v) {
    // Must come before the assignment: loading clears the map, so a later load would drop the new
    // value.
    Load();
    S().values[key] = std::move(v);
    // The result is not passed on. After a failed write the value stays in memory, and the next
    // save includes it again.
    PlayerPrefs::Save();
}
}  // namespace

int PlayerPrefs::GetInt(const std::string& k, int f) { return Get<int>(k, f); }
float PlayerPrefs::GetFloat(const std::string& k, float f) { return Get<float>(k, f); }
std::string PlayerPrefs::GetString(const std::string& k, const std::string& f) { return Get<std::string>(k, f); }
void PlayerPrefs::SetInt(const std::string& k, int v) { Set(k, v); }
void PlayerPrefs::SetFloat(const std::string& k, float v) { Set(k, v); }
void PlayerPrefs::SetString(const std::string& k, const std::string& v) { Set(k, v); }
bool PlayerPrefs::HasKey(const std::string& k) {
    Load();
    return S().values.count(k) != 0;
}
void PlayerPrefs::DeleteKey(const std::string& k) {
    Load();
    // erase returns the number of entries removed, so deleting an absent key does not touch the
    // disk.
    if (S().values.erase(k)) Save();
}
void PlayerPrefs::DeleteAll() {
    // Needed although the map is cleared next: otherwise the Load inside Save would read the old
    // file back in and undo the clearing.
    Load();
    S().values.clear();
    Save();
}
// The old map stays in place until the next Load clears it.
void PlayerPrefs::Reload() { S().loaded = false; }

bool PlayerPrefs::Save() {
    Load();
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    for (auto& [k, v] : S().values) {
        w.Key(k.c_str(), static_cast<rapidjson::SizeType>(k.size()));
        w.StartObject();
        w.Key("t");
        if (auto* i = std::get_if<int>(&v)) { w.String("i"); w.Key("v"); w.Int(*i); }
        else if (auto* f = std::get_if<float>(&v)) {
            w.String("f");
            w.Key("v");
            // The writer rejects NaN and infinity, hence the text form. Finite floats widen
            // exactly: 0.1f goes out as about 0.10000000149 and narrows back to 0.1f on loading.
            if (std::isfinite(*f)) w.Double(*f);
            else w.String(NonFiniteText(*f));
        }
        else { auto& s = std::get<std::string>(v); w.String("s"); w.Key("v"); w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size())); }
        w.EndObject();
    }
    // Checked before the file is touched, so an incomplete document never replaces the stored one.
    if (!w.EndObject() || !w.IsComplete()) {
        Debug::LogError("preferences could not be written as JSON");
        return false;
    }
    if (!WriteFileAtomic(FilePath(), std::string_view(buf.GetString(), buf.GetSize()))) {
        Debug::LogError("preferences could not be saved to " + FilePath());
        return false;
    }
    return true;
}

}  // namespace engine
