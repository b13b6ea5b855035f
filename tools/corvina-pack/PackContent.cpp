// content SAMPLE_DIR OUT_DIR: from a game's sources, the application package and the
// content site the loopback content server serves (center server reply + CDN files).
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "host/util/SecurityUtil.h"
#include "platform/assets/AssetBundleBuilder.h"
#include "tools/corvina-pack/PixelPattern.h"
#include "platform/core/AtomicFile.h"
#include "tools/corvina-pack/Commands.h"
#include "tools/corvina-pack/PackedLuaWriter.h"
#include "platform/core/JsonParse.h"

namespace pack {

namespace fs = std::filesystem;

namespace {
// Creates the missing folders above path first, so callers can name deep output paths directly.
// Throws when the file can't be written.
void Write(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    if (!engine::WriteFileAtomic(path.string(), bytes)) throw std::runtime_error("cannot write " + path.string());
}

std::string ToJson(const rapidjson::Value& v) {
    rapidjson::StringBuffer buf;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buf);
    v.Accept(w);
    return std::string(buf.GetString(), buf.GetSize()) + "\n";
}

// The game's art: bundles from art/bundles.json (pictures drawn from *.pattern files)
// on the CDN, and the indexes, file lists and manifests the game puts into its cache
// under site/sample_index/.
void PackArt(const fs::path& src, const fs::path& out) {
    const fs::path art = src / "art";
    if (!fs::exists(art / "bundles.json")) return;
    const fs::path work = out / "art-work", built = out / "art-built";
    // Both folders are removed again at the end, but an exception skips that, so leftovers of a
    // failed run are cleared here before the copy.
    fs::remove_all(work);
    fs::remove_all(built);
    // Works on a copy, so the PNGs are drawn beside their patterns without touching the game's
    // sources. fs::copy creates only the last folder of the target, so out must exist already.
    fs::copy(art, work, fs::copy_options::recursive);
    for (auto& e : fs::recursive_directory_iterator(work)) {
        // PNGs written during this walk may or may not turn up in it; this test passes over them
        // either way.
        if (e.path().extension() != ".pattern") continue;
        std::string text;
        if (!engine::ReadWholeFile(e.path().string(), text)) throw std::runtime_error("cannot read " + e.path().string());
        auto png = PatternToPng(text);
        fs::path target = e.path();
        target.replace_extension(".png");
        Write(target, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    }
    std::string error;
    if (!engine::BuildAssetBundles(work / "bundles.json", built, &error)) throw std::runtime_error("art: " + error);
    // Merges into the site folder: files of the same name are replaced, others from an earlier run
    // stay.
    fs::copy(built / "zzz_assetbundle", out / "site" / "zzz_assetbundle",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const char* name : {"other_asset_info.json", "machine_asset_info.json", "externalnews_asset_info.json",
                             "innergame_file_list.json", "outergame_file_list.json", "externalnews_file_list.json",
                             "other_bundle_info", "machine_bundle_info", "externalnews_bundle_info"}) {
        if (!fs::exists(built / name)) continue;
        fs::create_directories(out / "site" / "sample_index");
        fs::copy_file(built / name, out / "site" / "sample_index" / name, fs::copy_options::overwrite_existing);
    }
    fs::remove_all(work);
    fs::remove_all(built);
}

// Throws when the object, its version member or an int value is missing, so a call also serves as
// a check.
int VersionOf(const rapidjson::Value& reply, const char* key) {
    if (!reply.HasMember(key) || !reply[key].IsObject() || !reply[key].HasMember("version") ||
        !reply[key]["version"].IsInt())
        throw std::runtime_error(std::string("content.json: reply.") + key + ".version is missing");
    return reply[key]["version"].GetInt();
}

void SetMd5(rapidjson::Document& d, rapidjson::Value& obj, const std::string& md5) {
    // AddMember appends without looking for the same name, so an old md5 has to go first or the
    // object would hold two.
    if (obj.HasMember("md5")) obj.RemoveMember("md5");
    obj.AddMember("md5", rapidjson::Value(md5.c_str(), d.GetAllocator()), d.GetAllocator());
}
}  // namespace

// Packs both Lua folders first, because their digests go into the reply, then writes the reply,
// the package info and the art. The digests change only in memory; content.json itself is not
// written back. An exception ends in exit code 1, with the files written so far left in OUT_DIR.
int PackContent(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: corvina-pack content SAMPLE_DIR OUT_DIR\n");
        return 2;
    }
    try {
        const fs::path src = argv[1], out = argv[2];
        std::string text;
        if (!engine::ReadWholeFile((src / "content.json").string(), text)) throw std::runtime_error("no content.json in " + src.string());
        rapidjson::Document d;
        const std::string jsonError = engine::ParseJson(text, d);
        if (!jsonError.empty() || !d.IsObject() || !d.HasMember("reply") || !d["reply"].IsObject())
            throw std::runtime_error("content.json needs a \"reply\" object" + engine::JsonReason(jsonError));
        // This reference stays valid because nothing below adds members to d itself, only to reply
        // and the objects inside it.
        rapidjson::Value& reply = d["reply"];
        auto& alloc = d.GetAllocator();

        // key is the reply member; dirKey is both the content.json member naming the source folder
        // and the folder used when that member is absent.
        struct Split { const char* key; const char* dirKey; const char* name; const char* folder; };
        const Split splits[2] = {{"lua_machine", "innerLua", "scriptsk_innergame.ab", "scriptsk_innergame"},
                                 {"lua_other", "outerLua", "scriptsk_outergame.ab", "scriptsk_outergame"}};
        rapidjson::Value packageInfo(rapidjson::kObjectType);
        const bool shipLua = d.HasMember("package") && d["package"].HasMember("shipLua") && d["package"]["shipLua"].IsTrue();
        for (const Split& s : splits) {
            std::string dir = d.HasMember(s.dirKey) && d[s.dirKey].IsString() ? d[s.dirKey].GetString() : s.dirKey;
            std::string bundle = WritePackedLua(CollectLuaSources(src / dir));
            std::string md5 = Corvina::SecurityUtil::Md5(bundle);
            int version = VersionOf(reply, s.key);
            SetMd5(d, reply[s.key], md5);
            // With version 7 the lua_machine bundle lands in
            // site/scriptsk_innergame/package2023/version_7/scriptsk_innergame.ab.
            Write(out / "site" / s.folder / "package2023" / ("version_" + std::to_string(version)) / s.name, bundle);
            if (shipLua) {
                Write(out / "package" / "GameCache" / s.name, bundle);
                rapidjson::Value entry(rapidjson::kObjectType);
                entry.AddMember("version", version, alloc);
                entry.AddMember("md5", rapidjson::Value(md5.c_str(), alloc), alloc);
                // StringRef keeps only the pointer, which works because the keys are literals.
                // entry is moved, so it is null afterwards.
                packageInfo.AddMember(rapidjson::StringRef(s.key), entry, alloc);
            }
        }
        // The other digests name content this sample does not ship; they only need to be stable.
        for (const char* key : {"lua", "cfg", "otherRes", "machineRes", "newsRes"}) {
            // Called for its check: a key that already has an md5 must still have a version.
            VersionOf(reply, key);
            // Without a digest of its own, cfg at version 3 gets the MD5 of "cfg3", which changes
            // only with the version.
            if (!reply[key].HasMember("md5"))
                SetMd5(d, reply[key], Corvina::SecurityUtil::Md5(std::string(key) + std::to_string(VersionOf(reply, key))));
        }
        // Content links name the server that serves the site; it fills in its own address.
        if (!reply.HasMember("Url")) reply.AddMember("Url", "${BASE_URL}", alloc);
        if (!reply.HasMember("Url1")) reply.AddMember("Url1", "${BASE_URL}", alloc);
        Write(out / "site" / "Version" / "NewVersion.json", ToJson(reply));

        if (d.HasMember("package") && d["package"].HasMember("standalone") && d["package"]["standalone"].IsString())
            packageInfo.AddMember("standalone", rapidjson::Value(d["package"]["standalone"].GetString(), alloc), alloc);
        packageInfo.AddMember("res", rapidjson::Value(rapidjson::kArrayType), alloc);
        // Without shipLua this holds no script entries, just res and, if given, standalone.
        Write(out / "package" / "GameCache" / "package_info.ab", ToJson(packageInfo));
        // Runs last because it counts on out and out/site, which the writes above have created.
        PackArt(src, out);
        std::printf("%s: package and site written\n", out.string().c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvina-pack content: %s\n", e.what());
        return 1;
    }
}

}  // namespace pack
