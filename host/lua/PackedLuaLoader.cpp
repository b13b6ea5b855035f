/*
 * Opens a packed Lua bundle and serves decoded module sources from it. Both constructors point one
 * view at the bundle's bytes and then run Setup, which decodes the index and maps each path to its
 * range. The modules themselves stay compressed until LoadLuaFile looks up a key and decodes that
 * one stream, and the result isn't kept, so a repeated load decodes again. A bad bundle throws
 * while it is being built; a bad module later just yields nothing.
 */
#include "host/lua/PackedLuaLoader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "host/util/LogUtil.h"
#include "host/util/LzmaUtil.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/LogExcerpt.h"
#include "platform/core/JsonParse.h"

namespace Corvina {

namespace {

// Makes one pass from left to right and doesn't rescan what it wrote: four backslashes with pairs
// replaced by singles give two, not one. from must not be empty, because pos would then stop
// advancing.
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    for (size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(s, pos, hit - pos);
        out.append(to);
    }
    out.append(s, pos, std::string::npos);
    return out;
}

// IsInt takes only integers that fit 32 bits, so 0.5, "0" and 4294967296 all throw. index serves
// only the message.
int32_t EntryInt(const rapidjson::Value& e, const char* name, size_t index) {
    auto it = e.FindMember(name);
    if (it == e.MemberEnd() || !it->value.IsInt())
        throw PackedLuaError("packed Lua index entry " + std::to_string(index) + " has no 32-bit integer \"" + name +
                             "\"");
    return it->value.GetInt();
}

}  // namespace

PackedLuaLoader::PackedLuaLoader(const std::string& filePath) {
    // Mapped, the bytes are the file's cached pages: no fresh memory, no copy. A file
    // that can't be mapped is read instead.
    if (_mappedFile.Open(filePath)) {
        _fileData = _mappedFile.bytes();
    } else if (engine::ReadWholeFile(filePath, _ownBytes)) {
        // The view points into _ownBytes, which must not be resized or reassigned from here on.
        _fileData = _ownBytes;
    } else {
        throw PackedLuaError("cannot read packed Lua bundle " + filePath);
    }
    Setup();
}

// _ownBytes is declared before _fileData, so it is already filled when the view is taken. Swapping
// the two declarations would view a vector that isn't constructed yet.
PackedLuaLoader::PackedLuaLoader(std::vector<uint8_t> bytes) : _ownBytes(std::move(bytes)), _fileData(_ownBytes) {
    Setup();
}

// The order matters: each check makes the next read possible, from the head field to the index to
// the entries.
void PackedLuaLoader::Setup() {
    const int64_t fileSize = static_cast<int64_t>(_fileData.size());
    if (fileSize < HeadSizeLength)
        throw PackedLuaError("packed Lua bundle of " + std::to_string(fileSize) +
                             " bytes is shorter than its head-size field");
    std::string headText =
        PackedLuaFormat::XorField(std::string_view(reinterpret_cast<const char*>(_fileData.data()), HeadSizeLength));
    LogUtil::Log("headSizeString : " + headText);
    std::optional<int64_t> length = PackedLuaFormat::IndexLength(headText);
    if (!length) throw PackedLuaError("packed Lua head-size field is not a decimal number");
    LogUtil::Log("headSize : " + std::to_string(*length));
    // The subtraction can't go negative after the first check. A 100-byte bundle leaves at most 84
    // bytes for the index.
    if (*length < 1 || *length > fileSize - HeadSizeLength)
        throw PackedLuaError("packed Lua index of " + std::to_string(*length) + " bytes does not fit the " +
                             std::to_string(fileSize) + "-byte bundle");
    _headDataLength = static_cast<int32_t>(*length);

    std::optional<std::string> index = LzmaUtil::DecompressBytesToString(
        std::span<const uint8_t>(_fileData.data() + HeadSizeLength, static_cast<size_t>(_headDataLength)));
    if (!index) throw PackedLuaError("packed Lua index does not decode");
    // The flag is tested first so that no excerpt is built when logging is off.
    if (LogUtil::enableLog) LogUtil::Log(">> headString :" + engine::LogExcerpt(*index));

    rapidjson::Document doc;
    const std::string jsonError = engine::ParseJson(*index, doc);
    if (!jsonError.empty())
        throw PackedLuaError("packed Lua index is not JSON: " + jsonError);
    if (!doc.IsArray()) throw PackedLuaError("packed Lua index is not a JSON array");

    // Entry offsets count from here: with a 200-byte index this is 216, and an entry with offset
    // 10 and size 50 covers bytes 226 to 275. Being 64-bit, it keeps the bounds sum below from
    // overflowing even with two 2147483647 values.
    const int64_t bodyStart = int64_t{HeadSizeLength} + _headDataLength;
    _luaInfoDict.reserve(doc.Size());
    size_t i = 0;
    for (const rapidjson::Value& e : doc.GetArray()) {
        if (!e.IsObject()) throw PackedLuaError("packed Lua index entry " + std::to_string(i) + " is not an object");
        auto path = e.FindMember("path");
        if (path == e.MemberEnd() || !path->value.IsString())
            throw PackedLuaError("packed Lua index entry " + std::to_string(i) + " has no text \"path\"");
        LuaFileInfo info;
        info.path.assign(path->value.GetString(), path->value.GetStringLength());
        info.offset = EntryInt(e, "offset", i);
        info.size = EntryInt(e, "size", i);
        // Checked here so that a load never reads outside the bundle.
        if (info.offset < 0 || info.size < 0 || bodyStart + info.offset + info.size > fileSize)
            throw PackedLuaError("packed Lua index entry \"" + info.path + "\" lies outside the " +
                                 std::to_string(fileSize) + "-byte bundle");
        // Copied because info is moved away in the same call that needs the key.
        std::string key = info.path;
        // For a repeated path the later entry replaces the earlier one.
        _luaInfoDict.insert_or_assign(std::move(key), std::move(info));
        ++i;
    }
}

std::string PackedLuaLoader::ModuleKey(std::string_view name) {
    std::string key = std::string(name) + ".lua";
    // Pairs go first: a name with two backslashes between ui and main becomes ui/main.lua.
    // Starting with single ones would give ui//main.lua, which matches no normal key.
    key = ReplaceAll(std::move(key), "\\\\", "\\");
    return ReplaceAll(std::move(key), "\\", "/");
}

std::optional<std::string> PackedLuaLoader::LoadLuaFile(std::string& filePath) const {
    const std::string key = ModuleKey(filePath);
    auto it = _luaInfoDict.find(key);
    if (it == _luaInfoDict.end()) return std::nullopt;
    const LuaFileInfo& info = it->second;
    // Setup has already checked this range against the bundle size, so no check is repeated here.
    const size_t start =
        static_cast<size_t>(HeadSizeLength) + static_cast<size_t>(_headDataLength) + static_cast<size_t>(info.offset);
    std::string source;
    std::string error;
    // The caller gets nothing both for an unknown key and for a stream that doesn't decode; only
    // the log line tells them apart.
    if (!LzmaUtil::Decode(std::span<const uint8_t>(_fileData.data() + start, static_cast<size_t>(info.size)), source,
                          error)) {
        LogUtil::Error(key + ": " + error);
        return std::nullopt;
    }
    return source;
}

LuaModuleLoader PackedLuaLoader::MakeLoader(std::shared_ptr<const PackedLuaLoader> loader) {
    return [loader = std::move(loader)](std::string& name) { return loader->LoadLuaFile(name); };
}

}  // namespace Corvina
