#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/lua/LuaModuleLoader.h"
#include "host/lua/PackedLuaFormat.h"
#include "platform/core/MappedFile.h"

namespace Corvina {

// A bundle that can't be read: missing file, bad head-size field, an index that
// doesn't decode or isn't the expected JSON, an entry outside the file.
class PackedLuaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Serves the Lua sources of one packed Lua bundle (held in memory for the loader's
// life) as a module loader.
class PackedLuaLoader {
public:
    struct LuaFileInfo {
        std::string path;    // inside the bundle, "/" separators, ".lua" extension
        int32_t offset = 0;  // of the file's stream, from the end of the index
        int32_t size = 0;    // bytes of the file's stream
    };

    static constexpr int32_t HeadSizeLength = PackedLuaFormat::kHeadSizeLength;

    // Reads the whole file (mapped: the host replaces cached bundles only by rename,
    // so the bytes stay as read), then Setup. Throws PackedLuaError.
    explicit PackedLuaLoader(const std::string& filePath);
    // Takes the bundle's bytes, then Setup. Throws PackedLuaError.
    explicit PackedLuaLoader(std::vector<uint8_t> bytes);
    PackedLuaLoader(const PackedLuaLoader&) = delete;
    PackedLuaLoader& operator=(const PackedLuaLoader&) = delete;

    // The module loader: the decoded source of filePath + ".lua" (backslashes read as
    // "/"), or nothing when the bundle has no such file or its stream doesn't decode
    // (after one error line). filePath is not replaced.
    std::optional<std::string> LoadLuaFile(std::string& filePath) const;
    // A loader for lua::Env::AddLoader that keeps the bundle alive.
    static LuaModuleLoader MakeLoader(std::shared_ptr<const PackedLuaLoader> loader);

    // The bundle key of a module name: name + ".lua", every "\\\\" then every "\\" made "/".
    static std::string ModuleKey(std::string_view name);

    int32_t headDataLength() const { return _headDataLength; }
    const std::unordered_map<std::string, LuaFileInfo>& luaInfoDict() const { return _luaInfoDict; }

private:
    void Setup();

    int32_t _headDataLength = 0;                                // L: bytes of the index stream
    std::unordered_map<std::string, LuaFileInfo> _luaInfoDict;  // by path
    engine::MappedFile _mappedFile;                             // the bundle file, when read from one
    std::vector<uint8_t> _ownBytes;                             // the bundle, when given as bytes
    std::span<const uint8_t> _fileData;                         // the whole bundle: one of the two
};

}  // namespace Corvina
