/*
 * Compresses a block of bytes in one call with liblzma's LZMA-alone encoder: it picks a dictionary
 * no larger than the data calls for, runs the encoder into a growing buffer, then overwrites the
 * size field of the finished header.
 */
#include "tools/corvina-pack/LzmaAloneEncoder.h"

#include <lzma.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace pack {

namespace {
struct StreamEnd {
    void operator()(lzma_stream* s) const { lzma_end(s); }
};
}  // namespace

std::string LzmaAloneEncode(std::string_view data, uint32_t preset) {
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, preset))
        throw std::runtime_error("unsupported LZMA preset " + std::to_string(preset));
    // Doubles from liblzma's 4 KiB minimum until the data fits or the preset's size is reached:
    // 10,000 bytes give 16,384.
    uint32_t dict = LZMA_DICT_SIZE_MIN;
    while (dict < data.size() && dict < options.dict_size) dict *= 2;
    options.dict_size = std::min(dict, options.dict_size);

    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&s, &options) != LZMA_OK) throw std::runtime_error("cannot start the LZMA encoder");
    std::unique_ptr<lzma_stream, StreamEnd> guard(&s);

    std::string out(data.size() + data.size() / 3 + 128, '\0');
    s.next_in = reinterpret_cast<const uint8_t*>(data.data());
    s.avail_in = data.size();
    size_t total = 0;
    for (;;) {
        // Recomputed on each pass, because the resize below may move the buffer.
        s.next_out = reinterpret_cast<uint8_t*>(out.data()) + total;
        s.avail_out = out.size() - total;
        lzma_ret r = lzma_code(&s, LZMA_FINISH);
        total = out.size() - s.avail_out;
        if (r == LZMA_STREAM_END) break;
        if (r != LZMA_OK)
            throw std::runtime_error("LZMA encoder failed with code " + std::to_string(static_cast<int>(r)));
        if (s.avail_out == 0) out.resize(out.size() * 2);
    }
    out.resize(total);
    // liblzma writes "size unknown"; the real size lets readers size their buffer.
    const uint64_t size = data.size();
    // The size sits little-endian in header bytes 5 to 12, after one properties byte and four
    // dictionary bytes: 300 gives 0x2C, 0x01, then zeros.
    for (int i = 0; i < 8; ++i) out[5 + i] = static_cast<char>((size >> (8 * i)) & 0xff);
    return out;
}

}  // namespace pack
