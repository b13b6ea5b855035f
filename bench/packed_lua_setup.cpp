// A bundle of 2,000 modules: PackedLuaLoader setup (head field, index decode and
// parse), loading every module's source, and requiring every module through the
// loader in a fresh Lua environment.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "host/lua/PackedLuaLoader.h"
#include "platform/lua/Env.h"
#include "tools/corvina-pack/PackedLuaWriter.h"

namespace {

constexpr int kModules = 2000;

std::string ModuleName(int i) { return "game/machine" + std::to_string(i % 40) + "/module" + std::to_string(i); }

struct Bundle {
    std::vector<uint8_t> bytes;
    Bundle() {
        std::vector<pack::LuaSource> files;
        for (int i = 0; i < kModules; ++i) {
            std::string src = "local M = { id = " + std::to_string(i) + " }\n";
            for (int f = 0; f < 30; ++f)
                src += "function M.f" + std::to_string(f) + "(a, b) return a * " + std::to_string(i + f) + " + b end\n";
            src += "return M\n";
            files.push_back({ModuleName(i) + ".lua", std::move(src)});
        }
        std::string packed = pack::WritePackedLua(files);
        bytes.assign(packed.begin(), packed.end());
    }
};

Bundle& Shared() {
    static Bundle b;
    return b;
}

void BM_PackedLuaLoaderSetup(benchmark::State& state) {
    Bundle& b = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<uint8_t> copy = b.bytes;
        state.ResumeTiming();
        Corvina::PackedLuaLoader loader(std::move(copy));
        benchmark::DoNotOptimize(loader.luaInfoDict().size());
    }
    state.counters["bundle_kB"] = static_cast<double>(b.bytes.size()) / 1024.0;
}

// The decoding share of requiring: every module through LoadLuaFile, no Lua.
void BM_LoadAllModules(benchmark::State& state) {
    Corvina::PackedLuaLoader loader(Shared().bytes);
    std::vector<std::string> names;
    for (int i = 0; i < kModules; ++i) names.push_back(ModuleName(i));
    for (auto _ : state) {
        size_t bytes = 0;
        for (std::string& name : names) bytes += loader.LoadLuaFile(name)->size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["modules"] = kModules;
}

void BM_RequireAllModules(benchmark::State& state) {
    Bundle& b = Shared();
    auto loader = std::make_shared<Corvina::PackedLuaLoader>(b.bytes);
    std::string script = "local n = 0\nfor i = 0, " + std::to_string(kModules - 1) +
                         " do n = n + require('game/machine' .. (i % 40) .. '/module' .. i).id end\nreturn n";
    for (auto _ : state) {
        state.PauseTiming();
        auto env = lua::Env::Create();
        env->AddLoader(Corvina::PackedLuaLoader::MakeLoader(loader));
        state.ResumeTiming();
        env->DoChunk(script, "bench", lua::Table());
        state.PauseTiming();
        env.reset();
        state.ResumeTiming();
    }
    state.counters["modules"] = kModules;
}

BENCHMARK(BM_PackedLuaLoaderSetup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAllModules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RequireAllModules)->Unit(benchmark::kMillisecond);

}  // namespace
