/*
 * Turns a folder of Lua files into one bundle. CollectLuaSources reads the files, WritePackedLua
 * compresses each on its own while noting its place in a JSON index, and AssemblePackedLua joins
 * head field, compressed index and body. The head field carries the length of the index, and the
 * index the place of each file in the body.
 */
#include "tools/corvina-pack/PackedLuaWriter.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <stdexcept>

#include "host/lua/PackedLuaFormat.h"
#include "tools/corvina-pack/LzmaAloneEncoder.h"

namespace pack {

namespace fs = std::filesystem;

std::vector<LuaSource> CollectLuaSources(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw std::runtime_error(dir.string() + " is not a directory");
    std::vector<LuaSource> files;
    // An error ends the walk and is reported after the loop, so a partly listed folder is not
    // returned as if it were complete.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".lua") continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // An empty file sets the failbit of text, not of in, so it is kept as an empty source.
        if (!in) throw std::runtime_error("cannot read " + it->path().string());
        files.push_back({it->path().lexically_relative(dir).generic_string(), std::move(text).str()});
    }
    if (ec) throw std::runtime_error("cannot list " + dir.string() + ": " + ec.message());
    // Directory order is unspecified; sorting gives the same sources the same order in the bundle.
    std::sort(files.begin(), files.end(), [](const LuaSource& a, const LuaSource& b) { return a.path < b.path; });
    return files;
}

std::string WritePackedLua(const std::vector<LuaSource>& files, uint32_t preset) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    std::set<std::string> seen;
    std::string body;
    rapidjson::StringBuffer json;
    rapidjson::Writer<rapidjson::StringBuffer> w(json);
    w.StartArray();
    for (const LuaSource& f : files) {
        if (!seen.insert(f.path).second) throw std::runtime_error("path " + f.path + " appears twice");
        std::string stream = LzmaAloneEncode(f.source, preset);
        if (static_cast<int64_t>(body.size()) > kMax ||
            static_cast<int64_t>(stream.size()) > kMax - static_cast<int64_t>(body.size()))
            throw std::runtime_error("bundle body outgrows 32-bit offsets at " + f.path);
        w.StartObject();
        w.Key("path");
        w.String(f.path.data(), static_cast<rapidjson::SizeType>(f.path.size()));
        w.Key("offset");
        // Offsets count from the start of the body, not of the bundle, since the index length is
        // known only after the index is compressed: streams of 100 and 50 bytes get offsets 0 and
        // 100.
        w.Int(static_cast<int32_t>(body.size()));
        w.Key("size");
        w.Int(static_cast<int32_t>(stream.size()));
        w.EndObject();
        body += stream;
    }
    w.EndArray();
    std::string index = LzmaAloneEncode(std::string_view(json.GetString(), json.GetSize()), preset);
    // HeadSizeField throws std::length_error above this limit, so checking here keeps to the
    // runtime_error the header promises.
    if (static_cast<int64_t>(index.size()) > Corvina::PackedLuaFormat::kMaxIndexLength)
        throw std::runtime_error("index stream outgrows the head-size field");
    return AssemblePackedLua(Corvina::PackedLuaFormat::HeadSizeField(static_cast<int64_t>(index.size())), index, body);
}

std::string AssemblePackedLua(std::string_view headField, std::string_view indexStream, std::string_view body) {
    std::string out;
    out.reserve(headField.size() + indexStream.size() + body.size());
    out.append(headField).append(indexStream).append(body);
    return out;
}

}  // namespace pack
