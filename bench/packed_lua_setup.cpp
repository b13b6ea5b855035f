// A bundle of 2,000 modules: PackedLuaLoader setup (head field, index decode and
// parse), loading every module's source, and requiring every module through the
// loader in a fresh Lua environment, each beside the floor of its work done with
// the libraries alone.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "bench/PeerComparison.h"
#include "host/lua/PackedLuaLoader.h"
#include "host/util/LzmaUtil.h"
#include "platform/lua/Env.h"
#include "tools/corvina-pack/PackedLuaWriter.h"

namespace {

constexpr int kModules = 2000;
using Loader = Corvina::PackedLuaLoader;

std::string ModuleName(int i) { return "game/machine" + std::to_string(i % 40) + "/module" + std::to_string(i); }

struct Bundle {
    std::vector<uint8_t> bytes;
    std::vector<std::string> sources;
    Bundle() {
        std::vector<pack::LuaSource> files;
        for (int i = 0; i < kModules; ++i) {
            std::string src = "local M = { id = " + std::to_string(i) + " }\n";
            for (int f = 0; f < 30; ++f)
                src += "function M.f" + std::to_string(f) + "(a, b) return a * " + std::to_string(i + f) + " + b end\n";
            src += "return M\n";
            sources.push_back(src);
            files.push_back({ModuleName(i) + ".lua", std::move(src)});
        }
        std::string packed = pack::WritePackedLua(files);
        bytes.assign(packed.begin(), packed.end());
    }
    std::span<const uint8_t> Stream(const Loader& loader, const Loader::LuaFileInfo& info) const {
        return {bytes.data() + Loader::HeadSizeLength + loader.headDataLength() + info.offset,
                static_cast<size_t>(info.size)};
    }
};

Bundle& Shared() {
    static Bundle b;
    return b;
}

// Peer: the index decoded and parsed by liblzma and rapidjson alone.
void BM_PackedLuaLoaderSetup(benchmark::State& state) {
    Bundle& b = Shared();
    const Loader probe(b.bytes);
    std::span<const uint8_t> index(b.bytes.data() + Loader::HeadSizeLength, static_cast<size_t>(probe.headDataLength()));
    benchpeer::PeerComparison line("liblzma + rapidjson on the index", "ms", benchpeer::kNoGoal);
    benchpeer::TimeInTurn(
        state, line,
        [&] {
            Loader loader(b.bytes);
            benchmark::DoNotOptimize(loader.luaInfoDict().size());
        },
        [&] {
            std::vector<uint8_t> copy = b.bytes;  // the loader keeps its own bytes too
            std::string text, error;
            Corvina::LzmaUtil::Decode(index, text, error);
            rapidjson::Document doc;
            doc.Parse(text.data(), text.size());
            benchmark::DoNotOptimize(doc.IsArray() && copy.size());
        });
    state.counters["bundle_kB"] = static_cast<double>(b.bytes.size()) / 1024.0;
}
BENCHMARK(BM_PackedLuaLoaderSetup)->Unit(benchmark::kMillisecond)->Iterations(20);

// Every module's source through LoadLuaFile; peer: the same streams decoded directly.
void BM_LoadAllModules(benchmark::State& state) {
    Bundle& b = Shared();
    Loader loader(b.bytes);
    std::vector<std::string> names;
    std::vector<std::span<const uint8_t>> streams;
    for (int i = 0; i < kModules; ++i) {
        names.push_back(ModuleName(i));
        streams.push_back(b.Stream(loader, loader.luaInfoDict().at(Loader::ModuleKey(names.back()))));
    }
    benchpeer::PeerComparison line("liblzma on each module's stream", "ms", benchpeer::kNoGoal);
    benchpeer::TimeInTurn(
        state, line,
        [&] {
            size_t bytes = 0;
            for (std::string& name : names) bytes += loader.LoadLuaFile(name)->size();
            benchmark::DoNotOptimize(bytes);
        },
        [&] {
            size_t bytes = 0;
            std::vector<uint8_t> out;
            std::string error;
            for (auto stream : streams) {
                Corvina::LzmaUtil::Decode(stream, out, error);
                bytes += out.size();
            }
            benchmark::DoNotOptimize(bytes);
        });
    state.counters["modules"] = kModules;
}
BENCHMARK(BM_LoadAllModules)->Unit(benchmark::kMillisecond)->Iterations(20);

// Requiring all modules in a fresh environment; peer: LuaJIT loading and running the
// already decoded sources from memory (what is left is the loader's share).
void BM_RequireAllModules(benchmark::State& state) {
    Bundle& b = Shared();
    auto loader = std::make_shared<Loader>(b.bytes);
    const std::string script = "local n = 0\nfor i = 0, " + std::to_string(kModules - 1) +
                               " do n = n + require('game/machine' .. (i % 40) .. '/module' .. i).id end\nreturn n";
    benchpeer::PeerComparison line("luaL_loadbuffer of the decoded sources", "ms", benchpeer::kNoGoal);
    std::shared_ptr<lua::Env> env;
    lua_State* L = nullptr;
    // Each sample in fresh states, made and closed outside the timing.
    auto fresh = [&] {
        if (L) lua_close(L);
        env = lua::Env::Create();
        env->AddLoader(Loader::MakeLoader(loader));
        L = luaL_newstate();
        luaL_openlibs(L);
    };
    benchpeer::InTurn(
        state,
        [&] {
            fresh();
            line.AddOurs(benchpeer::SecondsPerRun([&] { env->DoChunk(script, "bench", lua::Table()); }) * 1e3);
        },
        [&] {
            fresh();
            line.AddPeer(benchpeer::SecondsPerRun([&] {
                             for (const std::string& src : b.sources) {
                                 luaL_loadbuffer(L, src.data(), src.size(), "module");
                                 lua_call(L, 0, 1);
                                 lua_pop(L, 1);
                             }
                         }) * 1e3);
        });
    if (L) lua_close(L);
    state.counters["modules"] = kModules;
    line.Report(state);
}
BENCHMARK(BM_RequireAllModules)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
