/*
 * Decodes LZMA-alone streams from memory or from a file, with caps on decoder memory and output
 * size. Both paths check the 13-byte header first, then call lzma_code until the stream ends,
 * fails or passes its limit. The memory path collects blocks and joins them at the end, while the
 * file path hands each decoded chunk to a sink. The decoding helpers report failure as false plus
 * an error text, which the public wrappers turn into an empty optional or a logged message.
 */
#include "host/util/LzmaUtil.h"

#include <lzma.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

#include "host/util/LogUtil.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"

namespace Corvina {

namespace {

constexpr size_t kHeaderSize = 13;  // 5 property bytes + 8 size bytes
// All ones in the size field means the length is not announced; such a stream closes with an end
// marker instead.
constexpr uint64_t kUnknownSize = UINT64_MAX;
constexpr size_t kChunk = size_t{1} << 20;

// Owns one liblzma stream set up as an LZMA-alone decoder.
class AloneDecoder {
public:
    AloneDecoder() = default;
    // The stream holds a pointer to liblzma's internal state, so a copy would make two destructors
    // free the same state.
    AloneDecoder(const AloneDecoder&) = delete;
    AloneDecoder& operator=(const AloneDecoder&) = delete;
    ~AloneDecoder() { lzma_end(&s); }
    lzma_ret Init() { return lzma_alone_decoder(&s, LzmaUtil::kMaxDecoderMemory); }
    // LZMA_STREAM_INIT must be in place before Init, and it also lets lzma_end run when Init
    // failed.
    lzma_stream s = LZMA_STREAM_INIT;
};

std::string Describe(lzma_ret r) {
    switch (r) {
        case LZMA_MEM_ERROR: return "out of memory while decoding the LZMA stream";
        case LZMA_MEMLIMIT_ERROR:
            return "LZMA properties ask for more than " + std::to_string(LzmaUtil::kMaxDecoderMemory >> 20) +
                   " MiB of decoder memory";
        case LZMA_FORMAT_ERROR: return "LZMA properties are invalid";
        case LZMA_OPTIONS_ERROR: return "LZMA properties are not supported";
        case LZMA_DATA_ERROR: return "LZMA data is corrupt";
        case LZMA_BUF_ERROR: return "LZMA stream is truncated";
        default: return "LZMA decoder failed with code " + std::to_string(static_cast<int>(r));
    }
}

uint64_t DeclaredSize(const uint8_t* header) {
    uint64_t v = 0;
    // The size is stored little-endian, so the loop starts from the last byte. Bytes 00 01
    // followed by six zeros give 256.
    for (int i = 7; i >= 0; --i) v = (v << 8) | header[5 + i];
    return v;
}

// Checks the header's announced size against the cap. Returns the most bytes the
// stream may produce.
bool OutputLimit(const uint8_t* header, size_t maxBytes, size_t& limit, std::string& error) {
    uint64_t declared = DeclaredSize(header);
    if (declared == kUnknownSize) {
        limit = maxBytes;
        return true;
    }
    if (declared > maxBytes) {
        error = "LZMA stream announces " + std::to_string(declared) + " bytes, above the limit of " +
                std::to_string(maxBytes);
        return false;
    }
    // The cast loses nothing, because declared is at most maxBytes here.
    limit = static_cast<size_t>(declared);
    return true;
}

// Output blocks of a decode whose size is not known in advance. A block is never
// zero-filled and each new one is half the bytes decoded so far (64 KiB to 8 MiB),
// so untouched room stays small and no block is copied while decoding; the result
// is assembled once at the end, freeing each block as it is copied.
constexpr size_t kMinBlock = size_t{64} << 10;
constexpr size_t kMaxBlock = size_t{8} << 20;

// Shared by the string and byte vector overloads. out is cleared first and filled only after the
// whole stream has decoded, so it is empty on failure. error is written only on failure. in must
// not view the contents of out.
template <class Buf>
bool DecodeMemory(std::span<const uint8_t> in, Buf& out, std::string& error, size_t maxBytes) {
    out.clear();
    if (in.size() < kHeaderSize) {
        error = "LZMA stream is shorter than its 13-byte header";
        return false;
    }
    size_t limit = 0;
    if (!OutputLimit(in.data(), maxBytes, limit, error)) return false;
    AloneDecoder dec;
    if (lzma_ret r = dec.Init(); r != LZMA_OK) {
        error = Describe(r);
        return false;
    }
    // One byte past the limit lets the decoder report its end with room to spare,
    // and shows a stream that runs past the cap.
    const size_t room = limit == SIZE_MAX ? limit : limit + 1;
    struct Block {
        std::unique_ptr<uint8_t[]> bytes;
        size_t size = 0;
        size_t used = 0;
    };
    std::vector<Block> blocks;
    size_t total = 0;
    dec.s.next_in = in.data();
    dec.s.avail_in = in.size();
    for (;;) {
        if (blocks.empty() || blocks.back().used == blocks.back().size) {
            // Reaching room without an end means the extra byte was used up and the stream still
            // goes on.
            if (total >= room) {
                error = "LZMA stream decodes to more than " + std::to_string(maxBytes) + " bytes";
                return false;
            }
            // The check above keeps room - total above zero, so a block is never empty. With ample
            // room, the first block is 64 KiB and a total of 1 MiB gives a 512 KiB block; a limit
            // of 99 makes room 100 and the first block 100 bytes.
            const size_t size = std::min(room - total, std::clamp(total / 2, kMinBlock, kMaxBlock));
            blocks.push_back({std::make_unique_for_overwrite<uint8_t[]>(size), size, 0});
        }
        Block& b = blocks.back();
        dec.s.next_out = b.bytes.get() + b.used;
        dec.s.avail_out = b.size - b.used;
        // All input is present from the first call, hence LZMA_FINISH throughout.
        lzma_ret r = lzma_code(&dec.s, LZMA_FINISH);
        const size_t produced = b.size - b.used - dec.s.avail_out;
        // Counted before the result is examined, because the call that returns LZMA_STREAM_END may
        // also have produced bytes.
        b.used += produced;
        total += produced;
        if (r == LZMA_STREAM_END) break;
        if (r != LZMA_OK) {
            error = Describe(r);
            return false;
        }
        // LZMA_OK with output room left means the decoder ran out of input before the end of the
        // stream.
        if (dec.s.avail_out > 0) {
            error = Describe(LZMA_BUF_ERROR);
            return false;
        }
    }
    // A stream of unannounced size can end exactly on the extra byte, which leaves the loop
    // without meeting the check inside it.
    if (total > limit) {
        error = "LZMA stream decodes to more than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    out.reserve(total);
    for (Block& b : blocks) {
        const auto* p = reinterpret_cast<const typename Buf::value_type*>(b.bytes.get());
        out.insert(out.end(), p, p + b.used);
        b.bytes.reset();
    }
    return true;
}

struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Streams the LZMA-alone file at path through the decoder, handing decoded chunks to sink
// (which returns false to stop with its own error).
bool DecodeFile(const std::string& path, const std::function<bool(const uint8_t*, size_t, std::string&)>& sink,
                std::string& error) {
    std::unique_ptr<std::FILE, FileClose> f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<uint8_t> in(kChunk), out(kChunk);
    // This first read must supply the whole header, since OutputLimit reads it straight from the
    // buffer.
    size_t n = std::fread(in.data(), 1, in.size(), f.get());
    if (n < kHeaderSize) {
        error = std::ferror(f.get()) ? "cannot read " + path : "LZMA stream is shorter than its 13-byte header";
        return false;
    }
    size_t limit = 0;
    if (!OutputLimit(in.data(), LzmaUtil::kMaxDecodedBytes, limit, error)) return false;
    AloneDecoder dec;
    if (lzma_ret r = dec.Init(); r != LZMA_OK) {
        error = Describe(r);
        return false;
    }
    // A short read marks the end of the file. A file of exactly 1 MiB fills the buffer, so eof
    // turns true only when the next read returns 0.
    bool eof = n < in.size();
    dec.s.next_in = in.data();
    dec.s.avail_in = n;
    size_t total = 0;
    for (;;) {
        // Refills only once the decoder has consumed everything, because next_in points into this
        // buffer.
        if (dec.s.avail_in == 0 && !eof) {
            n = std::fread(in.data(), 1, in.size(), f.get());
            if (std::ferror(f.get())) {
                error = "cannot read " + path;
                return false;
            }
            eof = n < in.size();
            dec.s.next_in = in.data();
            dec.s.avail_in = n;
        }
        dec.s.next_out = out.data();
        dec.s.avail_out = out.size();
        lzma_ret r = lzma_code(&dec.s, eof ? LZMA_FINISH : LZMA_RUN);
        size_t produced = out.size() - dec.s.avail_out;
        total += produced;
        // Tested before the sink is called, so the sink never receives a chunk that takes the
        // total past the limit.
        if (total > limit) {
            error = "LZMA stream decodes to more than " + std::to_string(limit) + " bytes";
            return false;
        }
        if (produced > 0 && !sink(out.data(), produced, error)) return false;
        if (r == LZMA_STREAM_END) return true;
        if (r != LZMA_OK) {
            error = Describe(r);
            return false;
        }
        // With a full output buffer more decoded data may be pending, so the loop goes on; unused
        // room at the end of the input means the stream was cut short.
        if (eof && dec.s.avail_in == 0 && dec.s.avail_out > 0) {
            error = Describe(LZMA_BUF_ERROR);
            return false;
        }
    }
}

std::string ConfigFolder() { return engine::Application::dataPath() + "/Config/output"; }

}  // namespace

bool LzmaUtil::Decode(std::span<const uint8_t> in, std::string& out, std::string& error, size_t maxBytes) {
    return DecodeMemory(in, out, error, maxBytes);
}

bool LzmaUtil::Decode(std::span<const uint8_t> in, std::vector<uint8_t>& out, std::string& error, size_t maxBytes) {
    return DecodeMemory(in, out, error, maxBytes);
}

// An empty optional means failure, while a valid stream that decodes to nothing gives an empty
// vector.
std::optional<std::vector<uint8_t>> LzmaUtil::DecompressBytes(std::span<const uint8_t> rawData) {
    std::vector<uint8_t> out;
    std::string error;
    if (!Decode(rawData, out, error)) {
        LogUtil::Error(error);
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> LzmaUtil::DecompressBytesToString(std::span<const uint8_t> rawData) {
    std::string out;
    std::string error;
    if (!Decode(rawData, out, error)) {
        LogUtil::Error(error);
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> LzmaUtil::DecompressFileToString(const std::string& filePath) {
    std::string out;
    std::string error;
    auto append = [&out](const uint8_t* p, size_t n, std::string&) {
        out.append(reinterpret_cast<const char*>(p), n);
        return true;
    };
    if (!DecodeFile(filePath, append, error)) {
        LogUtil::Error(error);
        return std::nullopt;
    }
    return out;
}

// Decodes into a temporary file beside the target and renames it over the target only after
// success, so a failed run leaves the old output in place. The process id in the name keeps
// concurrent processes apart.
void LzmaUtil::DecompressFileTest() {
    const std::string src = ConfigFolder() + "/configk.ab";
    const std::string dst = ConfigFolder() + "/cfgss.json";
    const std::string tmp = dst + ".tmp" + std::to_string(::getpid());
    std::string error;
    bool ok = false;
    {
        std::unique_ptr<std::FILE, FileClose> out(std::fopen(tmp.c_str(), "wb"));
        if (!out) {
            error = "cannot create " + tmp + ": " + std::strerror(errno);
        } else {
            auto write = [&](const uint8_t* p, size_t n, std::string& e) {
                if (std::fwrite(p, 1, n, out.get()) == n) return true;
                e = "cannot write " + tmp + ": " + std::strerror(errno);
                return false;
            };
            ok = DecodeFile(src, write, error);
            // release() stops the deleter from closing the file a second time. The result is
            // checked because buffered data may fail to be written only at this point.
            if (ok && std::fclose(out.release()) != 0) {
                ok = false;
                error = "cannot write " + tmp + ": " + std::strerror(errno);
            }
        }
    }
    if (ok && std::rename(tmp.c_str(), dst.c_str()) != 0) {
        ok = false;
        error = "cannot replace " + dst + ": " + std::strerror(errno);
    }
    if (!ok) {
        // Also runs when the temporary file was never created; the result of remove is ignored.
        std::remove(tmp.c_str());
        engine::Debug::LogException(std::runtime_error(error));
        return;
    }
    engine::Debug::Log("解压完毕");
}

void LzmaUtil::DecompressFileInMemoryTest() {
    const std::string src = ConfigFolder() + "/configk.ab";
    std::string raw;
    std::string text;
    std::string error;
    if (!engine::ReadWholeFile(src, raw)) {
        error = "cannot read " + src;
    } else {
        Decode(std::span(reinterpret_cast<const uint8_t*>(raw.data()), raw.size()), text, error);
    }
    // Decode leaves error untouched on success, so an empty text here means that both reading and
    // decoding worked.
    if (!error.empty()) {
        engine::Debug::LogException(std::runtime_error(error));
        return;
    }
    engine::Debug::Log(">>>> " + text);
    engine::Debug::Log("解压完毕");
}

}  // namespace Corvina
