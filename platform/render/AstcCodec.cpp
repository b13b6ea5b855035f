/*
 * Compresses and decompresses RGBA images as ASTC blocks through one astcenc context. The
 * constructor fixes the direction, and Encode and Decode each refuse a context made for the other.
 * Both pass the image as a single slice to thread index 0, reset the context, and only then turn a
 * library error into an exception.
 */
#include "platform/render/AstcCodec.h"

#include <astcenc.h>

#include <stdexcept>
#include <string>

namespace engine {

namespace {
void Check(astcenc_error e, const char* what) {
    if (e != ASTCENC_SUCCESS) throw std::runtime_error(std::string("astcenc: ") + what + ": " + astcenc_get_error_string(e));
}

// Rounds each side up to whole blocks: 5 x 4 pixels take 2 * 1 * 16 = 32 bytes.
size_t BlockBytes(int w, int h) { return static_cast<size_t>((w + 3) / 4) * static_cast<size_t>((h + 3) / 4) * 16; }
}  // namespace

AstcCodec::AstcCodec(Mode mode, float quality) : mode_(mode) {
    astcenc_config config{};
    unsigned flags = mode == Mode::Decode ? ASTCENC_FLG_DECOMPRESS_ONLY : 0;
    Check(astcenc_config_init(ASTCENC_PRF_LDR, 4, 4, 1, quality, flags, &config), "configuration");
    Check(astcenc_context_alloc(&config, 1, &ctx_), "context");
}

AstcCodec::~AstcCodec() {
    if (ctx_) astcenc_context_free(ctx_);
}

void AstcCodec::Encode(const uint8_t* rgba, int w, int h, uint8_t* out, bool ignoreAlpha) {
    if (mode_ != Mode::Encode) throw std::runtime_error("astcenc: this context only decodes");
    // The library's image struct holds mutable pointers for input and output alike; compression
    // only reads the pixels.
    void* slices[1] = {const_cast<uint8_t*>(rgba)};
    astcenc_image image{static_cast<unsigned>(w), static_cast<unsigned>(h), 1, ASTCENC_TYPE_U8, slices};
    astcenc_swizzle swz{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ignoreAlpha ? ASTCENC_SWZ_1 : ASTCENC_SWZ_A};
    astcenc_error e = astcenc_compress_image(ctx_, &image, &swz, out, BlockBytes(w, h), 0);
    // The context needs a reset before it can take another image. It comes before the check so
    // that a failed image does not block the next one.
    astcenc_compress_reset(ctx_);
    Check(e, "compression");
}

void AstcCodec::Decode(const uint8_t* blocks, int w, int h, uint8_t* rgba) {
    if (mode_ != Mode::Decode) throw std::runtime_error("astcenc: this context only encodes");
    void* slices[1] = {rgba};
    astcenc_image image{static_cast<unsigned>(w), static_cast<unsigned>(h), 1, ASTCENC_TYPE_U8, slices};
    astcenc_swizzle swz{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    astcenc_error e = astcenc_decompress_image(ctx_, blocks, BlockBytes(w, h), &image, &swz, 0);
    astcenc_decompress_reset(ctx_);
    Check(e, "decompression");
}

}  // namespace engine
