// Needs the packer (tools/corvina-pack), which also packs the fixture and defines
// PACKED_LUA_FIXTURE; a build without tools/ skips these tests.
#if defined(PACKED_LUA_FIXTURE)
#include "host/lua/PackedLuaLoader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "host/util/LogUtil.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/lua/Env.h"
#include "platform/lua/LuaError.h"
#include "tools/corvina-pack/LzmaAloneEncoder.h"
#include "tools/corvina-pack/PackedLuaWriter.h"

namespace Corvina {
namespace {

namespace Format = PackedLuaFormat;

std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Engine log lines of one type, collected while the object lives.
struct LogLines {
    // The hook captures this, so the object must stay at one address while it is registered. Lines
    // of other types are ignored.
    explicit LogLines(engine::LogType type) {
        id = engine::Debug::AddHook([this, type](const std::string& m, const std::string&, engine::LogType t) {
            if (t == type) lines.push_back(m);
        });
    }
    // Without the removal, the next log line would call a hook whose object is gone.
    ~LogLines() { engine::Debug::RemoveHook(id); }
    int id;
    std::vector<std::string> lines;
};

struct PackedLuaLoaderTest : ::testing::Test {
    void SetUp() override {
        engine::Debug::SetConsoleLevel(3);
        // Tests below count error lines, so error logging has to be on whatever ran before.
        LogUtil::enableError = true;
    }
    void TearDown() override {
        // SetupWritesItsLogLines turns this on; resetting it here keeps the extra log lines out of
        // later tests, even when an assertion ends that test early.
        LogUtil::enableLog = false;
        engine::Debug::SetConsoleLevel(0);
    }
};

// Tests rely on these contents: "m" loads as "return 1", and m.lua is the first index entry, at
// offset 0.
std::string SmallBundle() { return pack::WritePackedLua({{"m.lua", "return 1"}, {"ui/main.lua", "return 'main'"}}); }

// A bundle whose plain head-size text is headText (16 bytes) over the index and body.
std::string WithHead(std::string_view headText, std::string_view bundle) {
    std::string out(bundle);
    std::string field = Format::XorField(headText);
    // Exactly the first 16 bytes are replaced. A headText of another length would shift the index
    // and body, and the test would fail for the wrong reason.
    out.replace(0, Format::kHeadSizeLength, field);
    return out;
}

// The same XorField call turns plain text into the stored field and back, so applying it to a
// stored field gives the digits.
std::string PlainHead(std::string_view bundle) { return Format::XorField(bundle.substr(0, Format::kHeadSizeLength)); }

// The name is taken by value because LoadLuaFile wants a modifiable string. The marker text keeps
// a failed load distinct from a module whose source is empty.
std::string Load(const PackedLuaLoader& loader, std::string name) {
    auto r = loader.LoadLuaFile(name);
    return r ? *r : "<nothing>";
}

TEST_F(PackedLuaLoaderTest, FixtureServesModulesByTheirBundleKeys) {
    PackedLuaLoader loader{std::string(PACKED_LUA_FIXTURE)};
    // The six names below reach four distinct keys, which together account for the whole fixture.
    EXPECT_EQ(loader.luaInfoDict().size(), 4u);
    struct Case {
        const char* name;
        const char* key;
    };
    // After C++ escaping, the second name holds one backslash and the third holds two; both must
    // end at the same key as ui/main.
    for (auto c : {Case{"LuaGameEntry", "LuaGameEntry.lua"}, Case{"ui\\main", "ui/main.lua"},
                   Case{"ui\\\\main", "ui/main.lua"}, Case{"ui/main", "ui/main.lua"},
                   Case{"ui\\widgets\\button", "ui/widgets/button.lua"}, Case{"a.b", "a.b.lua"}}) {
        EXPECT_EQ(PackedLuaLoader::ModuleKey(c.name), c.key) << c.name;
        std::string name = c.name;
        auto source = loader.LoadLuaFile(name);
        ASSERT_TRUE(source.has_value()) << c.name;
        EXPECT_NE(source->find("return"), std::string::npos) << c.name;
        EXPECT_EQ(name, c.name) << "the caller's name is kept";
    }
    // Dots are not separators: ui.main looks up "ui.main.lua", which isn't there.
    EXPECT_EQ(Load(loader, "ui.main"), "<nothing>");
    EXPECT_EQ(Load(loader, "missing"), "<nothing>");
}

TEST_F(PackedLuaLoaderTest, LoaderOnARealEnvironmentMakesRequireWork) {
    auto env = lua::Env::Create();
    // The shared_ptr made here has no other owner, so the loader lives on only through the
    // callable given to the environment.
    env->AddLoader(PackedLuaLoader::MakeLoader(std::make_shared<PackedLuaLoader>(std::string(PACKED_LUA_FIXTURE))));
    // The chunk stores its result in a global because that is where the C++ side reads it back.
    env->DoChunk(
        "local e = require('LuaGameEntry')\n"
        "result = e.name .. ',' .. e.main .. ',' .. e.button .. ',' .. require('a.b')",
        "test", lua::Table());
    EXPECT_EQ(env->Globals().Get<std::string>("result"), "LuaGameEntry,ui/main,Spin,a.b");
    // The loader returns nothing for ui.main.lua, so require raises an error, which surfaces as
    // LuaError.
    EXPECT_THROW(env->DoChunk("require('ui.main')", "test", lua::Table()), lua::LuaError);
}

TEST_F(PackedLuaLoaderTest, ABundleReadFromItsFileServesOnWhenTheFileIsReplacedOrRemoved) {
    // The process id in the name keeps test runs going on at the same time from overwriting each
    // other's file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("packed-lua-replaced-" + std::to_string(::getpid()) + ".ab")).string();
    ASSERT_TRUE(engine::WriteFileAtomic(path, SmallBundle(), false));
    PackedLuaLoader loader(path);
    // A newer bundle is renamed over the cached one, as the Lua update does, then the
    // cache is cleared.
    ASSERT_TRUE(engine::WriteFileAtomic(path, pack::WritePackedLua({{"m.lua", "return 2"}}), false));
    // The loader must still see the bytes it opened, not the newer bundle that now has the same
    // path.
    EXPECT_EQ(Load(loader, "m"), "return 1");
    std::filesystem::remove(path);
    // This module hasn't been loaded before, so its stream is decoded only now, after the file's
    // removal. Loading "m" again would also work, but this shows that even untouched parts of the
    // bundle stay readable.
    EXPECT_EQ(Load(loader, "ui/main"), "return 'main'");
    // An empty file is read too, and refused like an empty byte array.
    ASSERT_TRUE(engine::WriteFileAtomic(path, "", false));
    // The braces are needed: written with parentheses, the statement would declare a new variable
    // named path instead of building a loader from it.
    EXPECT_THROW(PackedLuaLoader{path}, PackedLuaError);
    std::filesystem::remove(path);
}

// Each head below holds the same digits laid out differently, and must give the same index length
// and a working module.
TEST_F(PackedLuaLoaderTest, HeadSizeFieldWithBlanksAnywhereReadsTheSameNumber) {
    const std::string bundle = SmallBundle();
    const std::string plain = PlainHead(bundle);
    std::string digits;
    for (char c : plain)
        if (c != ' ') digits.push_back(c);
    // The blanks left over in the 16-byte field: a four-digit number leaves 12.
    const size_t pad = Format::kHeadSizeLength - digits.size();
    // With four digits the next loop adds five heads: position 0 puts the blanks in front, 1 to 3
    // put them inside, and 4 puts them at the end.
    std::vector<std::string> heads;
    // One run of blanks before each digit and at the end: leading, inner, trailing.
    for (size_t at = 0; at <= digits.size(); ++at)
        heads.push_back(digits.substr(0, at) + std::string(pad, ' ') + digits.substr(at));
    // Blanks spread over every gap.
    std::string spread;
    // For the digits 1234 this builds "1 2 3 4", seven characters with one blank in each gap, and
    // the last round adds nine blanks to reach 16. left stops the gaps from using more blanks than
    // the field has room for.
    for (size_t i = 0, left = pad; i < digits.size(); ++i) {
        spread += digits[i];
        if (left > 0 && i + 1 < digits.size()) {
            spread += ' ';
            --left;
        }
        if (i + 1 == digits.size()) spread += std::string(Format::kHeadSizeLength - spread.size(), ' ');
    }
    heads.push_back(spread);
    // The sign takes one place, so one blank fewer is added to stay at 16.
    heads.push_back("+" + digits + std::string(pad - 1, ' '));
    for (const std::string& head : heads) {
        // Checked before use, since WithHead would shift the index for any other length.
        ASSERT_EQ(head.size(), 16u);
        PackedLuaLoader loader(Bytes(WithHead(head, bundle)));
        EXPECT_EQ(loader.headDataLength(), PackedLuaLoader(Bytes(bundle)).headDataLength()) << '"' << head << '"';
        EXPECT_EQ(Load(loader, "m"), "return 1") << '"' << head << '"';
    }
}

TEST_F(PackedLuaLoaderTest, SetupWritesItsLogLines) {
    // Must be set before the loader is built: the log lines come from its constructor, and the
    // index excerpt is written only with this flag on.
    LogUtil::enableLog = true;
    const std::string bundle = SmallBundle();
    // Created after the bundle is packed, so only lines logged from here on are counted.
    LogLines logs(engine::LogType::Log);
    PackedLuaLoader loader(Bytes(bundle));
    ASSERT_EQ(logs.lines.size(), 3u);
    EXPECT_EQ(logs.lines[0], "headSizeString : " + PlainHead(bundle));
    EXPECT_EQ(logs.lines[1], "headSize : " + std::to_string(loader.headDataLength()));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The text stops before the size, because that depends on how the module compressed.
    EXPECT_EQ(logs.lines[2].rfind(">> headString :[{\"path\":\"m.lua\",\"offset\":0,", 0), 0u) << logs.lines[2];
}

TEST_F(PackedLuaLoaderTest, LaterIndexEntryForTheSamePathWins) {
    std::string first = pack::LzmaAloneEncode("return 'first'");
    std::string second = pack::LzmaAloneEncode("return 'second'");
    // The body is first followed directly by second, so the second entry's offset is the length of
    // first. Both entries are valid on their own; they differ only in range.
    std::string json = "[{\"path\":\"m.lua\",\"offset\":0,\"size\":" + std::to_string(first.size()) +
                       "},{\"path\":\"m.lua\",\"offset\":" + std::to_string(first.size()) +
                       ",\"size\":" + std::to_string(second.size()) + "}]";
    std::string index = pack::LzmaAloneEncode(json);
    PackedLuaLoader loader(Bytes(pack::AssemblePackedLua(Format::HeadSizeField(index.size()), index, first + second)));
    // The map is keyed by path, so two entries for m.lua leave one.
    EXPECT_EQ(loader.luaInfoDict().size(), 1u);
    EXPECT_EQ(Load(loader, "m"), "return 'second'");
}

// A bundle with the given index JSON over body.
std::string WithIndex(const std::string& json, const std::string& body) {
    // The head field is computed from the packed index, so a bundle made here passes the head
    // checks and any failure comes from the JSON or its entries.
    std::string index = pack::LzmaAloneEncode(json);
    return pack::AssemblePackedLua(Format::HeadSizeField(index.size()), index, body);
}

// Each case breaks one thing and expects the message of the check that should catch it, so
// reordering the checks in Setup can change which message appears.
TEST_F(PackedLuaLoaderTest, BadBundlesFailConstructionWithAtMostOneErrorLine) {
    const std::string good = SmallBundle();
    const std::string body = pack::LzmaAloneEncode("return 1");
    // The exact stream size, so an entry with offset 0 just fits and the same entry with offset 1
    // ends one byte past the bundle.
    const std::string n = std::to_string(body.size());
    std::string index = pack::LzmaAloneEncode("[]");
    std::string corruptIndex = index;
    corruptIndex[0] = static_cast<char>(0xff);  // properties byte out of range
    std::string garbledIndex = index;
    // The first 13 bytes are the LZMA header: one properties byte, four for the dictionary size
    // and eight for the unpacked size. Leaving them intact makes the failure come from the data
    // rather than from the header.
    for (size_t i = 13; i < garbledIndex.size(); ++i) garbledIndex[i] = static_cast<char>(garbledIndex[i] ^ 0x5a);
    // The head field matches the stream as given, so even a shortened one passes the size check
    // and fails only when it is decoded.
    auto Assemble = [](const std::string& stream) {
        return pack::AssemblePackedLua(Format::HeadSizeField(stream.size()), stream, "");
    };
    // expect is a fragment to be found in the exception text, or in that text joined with the
    // first error line.
    struct Case {
        const char* what;
        std::string bundle;
        const char* expect;
    };
    // The number in the head is not the index length itself, as the cases show: 3571 gives 0 and
    // -100 gives -524. The last case uses two values near the 32-bit limit, whose sum would wrap
    // if it were added in 32 bits.
    const Case cases[] = {
        {"shorter than the head field", good.substr(0, 10), "shorter than its head-size field"},
        {"head not a number", WithHead("12a4            ", good), "not a decimal number"},
        {"head all blanks", WithHead(std::string(16, ' '), good), "not a decimal number"},
        {"head sign only", WithHead("-               ", good), "not a decimal number"},
        {"head double sign", WithHead("+-3600          ", good), "not a decimal number"},
        {"head negative", WithHead("-100            ", good), "index of -524 bytes does not fit"},
        {"head gives zero length", WithHead("3571            ", good), "index of 0 bytes does not fit"},
        {"head above 32 bits", WithHead("99999999999     ", good), "not a decimal number"},
        {"head past the end", WithHead("2147483647      ", good), "index of 306782868 bytes does not fit"},
        {"index stream truncated", Assemble(index.substr(0, index.size() - 3)),
         "does not decode / LZMA stream is truncated"},
        {"index properties corrupt", Assemble(corruptIndex), "does not decode / LZMA properties are invalid"},
        {"index data corrupt", Assemble(garbledIndex), "does not decode / LZMA data is corrupt"},
        {"index not JSON", WithIndex("not json", body), "is not JSON"},
        // Once crashed every boot on the stack: a tiny cached bundle whose index nests deeply.
        {"index nested a million deep", WithIndex(std::string(1000000, '['), body),
         "is not JSON: nesting deeper than 512 levels at offset 512"},
        {"index an object", WithIndex("{\"path\":\"m.lua\",\"offset\":0,\"size\":" + n + "}", body),
         "is not a JSON array"},
        {"entry not an object", WithIndex("[1]", body), "entry 0 is not an object"},
        {"entry without path", WithIndex("[{\"offset\":0,\"size\":" + n + "}]", body), "no text \"path\""},
        {"path a number", WithIndex("[{\"path\":5,\"offset\":0,\"size\":" + n + "}]", body), "no text \"path\""},
        {"offset a string", WithIndex("[{\"path\":\"m.lua\",\"offset\":\"0\",\"size\":" + n + "}]", body),
         "integer \"offset\""},
        {"offset a fraction", WithIndex("[{\"path\":\"m.lua\",\"offset\":0.5,\"size\":" + n + "}]", body),
         "integer \"offset\""},
        {"size above 32 bits", WithIndex("[{\"path\":\"m.lua\",\"offset\":0,\"size\":4294967296}]", body),
         "integer \"size\""},
        {"offset negative", WithIndex("[{\"path\":\"m.lua\",\"offset\":-1,\"size\":" + n + "}]", body), "lies outside"},
        {"size negative", WithIndex("[{\"path\":\"m.lua\",\"offset\":0,\"size\":-1}]", body), "lies outside"},
        {"entry past the end", WithIndex("[{\"path\":\"m.lua\",\"offset\":1,\"size\":" + n + "}]", body),
         "lies outside"},
        {"entry far past the end", WithIndex("[{\"path\":\"m.lua\",\"offset\":2147483647,\"size\":2147483647}]", body),
         "lies outside"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so lines from an earlier one don't count.
        LogLines errors(engine::LogType::Error);
        // Stays in place if construction wrongly succeeds; no expected fragment occurs in it, so
        // the check below then fails.
        std::string message = "<no error>";
        try {
            PackedLuaLoader loader(Bytes(c.bundle));
        } catch (const PackedLuaError& e) {
            // A truncated index gives "packed Lua index does not decode / LZMA stream is
            // truncated": the first part is thrown, the second was logged during decoding.
            message = e.what() + (errors.lines.empty() ? std::string() : " / " + errors.lines[0]);
        }
        EXPECT_NE(message.find(c.expect), std::string::npos) << c.what << ": " << message;
        // A limit rather than an exact count, because cases refused outside the decoder log no
        // error line.
        EXPECT_LE(errors.lines.size(), 1u) << c.what;
    }
    // A missing file can be neither mapped nor read, so the constructor throws before Setup runs.
    EXPECT_THROW(PackedLuaLoader(std::string("/nonexistent/bundle.ab")), PackedLuaError);
}

// Unlike a bad index, a bad module stream must not stop the loader from being built or affect the
// other modules.
TEST_F(PackedLuaLoaderTest, FileStreamThatDoesNotDecodeGivesOneErrorLineAndNothing) {
    std::string good = pack::LzmaAloneEncode("return 'ok'");
    std::string garbled = pack::LzmaAloneEncode(std::string(4000, 'x') + "return 1");
    // Starts after the 13-byte header, so the header still reads well and the packed data is what
    // fails.
    for (size_t i = 13; i < garbled.size(); ++i) garbled[i] = static_cast<char>(garbled[i] ^ 0xa5);
    std::string huge = pack::LzmaAloneEncode("return 1");
    // Bytes 5 to 12 hold the unpacked size, lowest byte first. A 1 in the fifth of them means 1
    // shifted left by 32 bits, which is 4294967296.
    for (int i = 0; i < 8; ++i) huge[5 + i] = i == 4 ? 1 : 0;  // announces 4 GiB
    // Four streams back to back: one good, one garbled, one that is only a header, and one missing
    // its last four bytes. The offsets below must follow this order.
    const std::string body = good + garbled + huge.substr(0, 13) + good.substr(0, good.size() - 4);
    auto entry = [](const char* path, size_t offset, size_t size) {
        return "{\"path\":\"" + std::string(path) + "\",\"offset\":" + std::to_string(offset) +
               ",\"size\":" + std::to_string(size) + "}";
    };
    size_t at = 0;
    std::string json = "[" + entry("good.lua", at, good.size());
    // at moves on before it is passed, so each entry starts where the previous stream ended. If
    // good had 30 bytes and garbled 80, garbled would start at 30, huge at 110 and truncated at
    // 123.
    json += "," + entry("garbled.lua", at += good.size(), garbled.size());
    json += "," + entry("huge.lua", at += garbled.size(), 13);
    json += "," + entry("truncated.lua", at += 13, good.size() - 4);
    // A range of zero bytes passes the bounds check in Setup, so this module is listed and fails
    // only when it is loaded.
    json += "," + entry("empty.lua", 0, 0) + "]";
    PackedLuaLoader loader(Bytes(WithIndex(json, body)));
    EXPECT_EQ(Load(loader, "good"), "return 'ok'");
    for (const char* name : {"garbled", "huge", "truncated", "empty"}) {
        LogLines errors(engine::LogType::Error);
        EXPECT_EQ(Load(loader, name), "<nothing>") << name;
        // Exactly one line: the failure must be reported, but not twice.
        EXPECT_EQ(errors.lines.size(), 1u) << name;
    }
    // Through require: the module is not found after the error line.
    auto env = lua::Env::Create();
    env->AddLoader(PackedLuaLoader::MakeLoader(std::make_shared<PackedLuaLoader>(Bytes(WithIndex(json, body)))));
    // To require, a stream that doesn't decode looks like a module that isn't there, so it raises
    // an error.
    EXPECT_THROW(env->DoChunk("require('garbled')", "test", lua::Table()), lua::LuaError);
}

}  // namespace
}  // namespace Corvina
#endif
