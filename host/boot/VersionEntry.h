#pragma once
#include <rapidjson/document.h>

#include <string>

namespace Corvina::GameLoad {

// A {"version": integer, "md5": string} object of the package info or the version reply.
struct VersionEntry {
    int version = 0;
    std::string md5;
};

// Reads v as a version entry; throws std::runtime_error("<where>: \"<key>\" needs ...")
// when it is no object or lacks either member.
VersionEntry ReadVersionEntry(const rapidjson::Value& v, const char* where, const char* key);

}  // namespace Corvina::GameLoad
