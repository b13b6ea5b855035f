/*
 * Validates one JSON value and converts it into a version and digest pair, or throws with the
 * place and key in the message.
 */
#include "host/boot/VersionEntry.h"

#include <stdexcept>

namespace Corvina::GameLoad {

VersionEntry ReadVersionEntry(const rapidjson::Value& v, const char* where, const char* key) {
    // The order matters: members are indexed only after IsObject and HasMember have succeeded.
    if (!v.IsObject() || !v.HasMember("version") || !v.HasMember("md5") || !v["version"].IsInt() || !v["md5"].IsString())
        throw std::runtime_error(std::string(where) + ": \"" + key + "\" needs \"version\" and \"md5\"");
    return {v["version"].GetInt(), std::string(v["md5"].GetString(), v["md5"].GetStringLength())};
}

}  // namespace Corvina::GameLoad
