#pragma once
// ASTC 4 x 4 blocks through libastcenc (LDR profile, one thread). Images are RGBA
// bytes, rows of w pixels; blocks run row of blocks by row, 16 bytes each.
#include <cstdint>
#include <memory>

struct astcenc_context;

namespace engine {

// An encoder or decoder context, costly to make and reused for every image. Not
// thread-safe: one image at a time.
class AstcCodec {
public:
    enum class Mode { Encode, Decode };
    // quality: an astcenc effort level (10 is its "fast" preset). Throws
    // std::runtime_error when the library refuses the configuration.
    explicit AstcCodec(Mode mode, float quality = 10.0f);
    ~AstcCodec();
    AstcCodec(const AstcCodec&) = delete;
    AstcCodec& operator=(const AstcCodec&) = delete;

    // Encodes w x h pixels into ((w+3)/4) * ((h+3)/4) blocks at out. With
    // ignoreAlpha the alpha channel is encoded as opaque. Throws std::runtime_error
    // on a library failure (or in a Decode context).
    void Encode(const uint8_t* rgba, int w, int h, uint8_t* out, bool ignoreAlpha = false);
    // Decodes the blocks of a w x h image into w * h RGBA pixels. Throws
    // std::runtime_error on a library failure (or in an Encode context).
    void Decode(const uint8_t* blocks, int w, int h, uint8_t* rgba);

private:
    Mode mode_;
    astcenc_context* ctx_ = nullptr;
};

}  // namespace engine
