/*
 * Keeps the base level of a texture as one byte array and converts single pixels to and from
 * Color32 in Read and Write, which know the byte order of each format. Block formats can be
 * decoded, but new bytes for them come only from encoding the whole image. Pixel access from the
 * CPU checks readable_ first; DeviceTexel skips that check, so samplers still work after Apply has
 * dropped CPU access. LoadImage resizes through Reinitialize, which also makes the texture
 * readable again.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Debug.h"
#include "platform/render/BlockTexels.h"
#include "platform/render/GraphicsCaps.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/RenderTexture.h"

namespace engine {

namespace {
int WrapCoord(int c, int size, TextureWrapMode mode) {
    if (c >= 0 && c < size) return c;
    switch (mode) {
        // In C++ the remainder of a negative number is zero or negative, so size is added before
        // the second remainder: with size 4, c = -1 gives -1, then 3.
        case TextureWrapMode::Repeat: return ((c % size) + size) % size;
        case TextureWrapMode::Mirror: {
            // One period is the image followed by its mirror image, 2 * size texels long. With
            // size 4, c = 5 reflects to 8 - 1 - 5 = 2, and c = -1 becomes 7 and then 0, so edge
            // texels appear twice in a row.
            int m = ((c % (2 * size)) + 2 * size) % (2 * size);
            return m < size ? m : 2 * size - 1 - m;
        }
        case TextureWrapMode::MirrorOnce: {
            // Reflects once about the left edge, then holds the last texel: with size 4, c = -3
            // gives 2 and c = -9 gives 8, cut to 3.
            int m = c < 0 ? -c - 1 : c;
            return std::min(m, size - 1);
        }
        case TextureWrapMode::Clamp: break;
    }
    return std::clamp(c, 0, size - 1);
}

// Float coordinates from outside are limited before the conversion to int.
int ToPixel(float v) {
    // Written as a negation so that NaN lands here too; converting NaN or a float beyond int's
    // range is undefined. The 1e9 limit also leaves room for the + 1 in GetPixelBilinear.
    if (!(v > -1e9f)) return -1000000000;
    if (v > 1e9f) return 1000000000;
    return static_cast<int>(v);
}
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Texture(width, height), format_(format), mipmapCount_(MipCount(width, height, mipChain)) {
    // Only the base level gets storage, whatever mipmapCount_ says.
    data_.assign(TextureDataSize(format, width, height), 0);
}

int Texture2D::MipCount(int w, int h, bool mipChain) {
    if (!mipChain) return 1;
    int n = 1;
    // Halves the longer side, rounding down, until it is 1: a 5 x 3 texture goes 5, 2, 1 and so
    // has 3 levels.
    for (int s = std::max(w, h); s > 1; s >>= 1) ++n;
    return n;
}

void Texture2D::RequireReadable() const {
    if (!readable_)
        throw std::runtime_error("Texture '" + name + "' is not readable: its pixels are not accessible from the CPU.");
}

Color32 Texture2D::Read(size_t i) const {
    // Block formats have no byte address per pixel, so they get no pointer here and are decoded by
    // coordinates below.
    const uint8_t* p = IsCompressed(format_) ? nullptr : data_.data() + i * BytesPerPixel(format_);
    switch (format_) {
        case TextureFormat::Alpha8: return {255, 255, 255, p[0]};
        case TextureFormat::RGB24: return {p[0], p[1], p[2], 255};
        case TextureFormat::RGBA32: return {p[0], p[1], p[2], p[3]};
        case TextureFormat::ARGB32: return {p[1], p[2], p[3], p[0]};
        case TextureFormat::R8: return {p[0], 0, 0, 255};
        case TextureFormat::ETC2_RGBA8:
        case TextureFormat::ASTC_4x4: {
            // Turns the row-major index back into coordinates: with width 5, index 7 is x = 2, y =
            // 1.
            const int x = static_cast<int>(i % static_cast<size_t>(width_)), y = static_cast<int>(i / static_cast<size_t>(width_));
            return DecodeBlockTexel(format_, data_, width_, height_, x, y);
        }
    }
    return {};
}

// Channels the format lacks are dropped, so a pixel read back can differ from the one written:
// RGB24 returns alpha 255 and Alpha8 returns white with the stored alpha.
void Texture2D::Write(size_t i, Color32 c) {
    if (IsCompressed(format_))
        throw std::runtime_error("Texture '" + name + "' holds compressed blocks: its pixels cannot be set.");
    uint8_t* p = data_.data() + i * BytesPerPixel(format_);
    switch (format_) {
        case TextureFormat::R8: p[0] = c.r; break;
        case TextureFormat::ETC2_RGBA8:
        case TextureFormat::ASTC_4x4: break;
        case TextureFormat::Alpha8: p[0] = c.a; break;
        case TextureFormat::RGB24: p[0] = c.r; p[1] = c.g; p[2] = c.b; break;
        case TextureFormat::RGBA32: p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a; break;
        case TextureFormat::ARGB32: p[0] = c.a; p[1] = c.r; p[2] = c.g; p[3] = c.b; break;
    }
}

std::vector<Color32> Texture2D::GetPixels32() const {
    RequireReadable();
    // Decodes the whole image in one call instead of going through Read for each pixel.
    if (IsCompressed(format_)) return DecodeBlockPixels(format_, data_, width_, height_);
    std::vector<Color32> out(static_cast<size_t>(width_) * height_);
    for (size_t i = 0; i < out.size(); ++i) out[i] = Read(i);
    return out;
}

void Texture2D::SetPixels32(std::span<const Color32> pixels) {
    RequireReadable();
    if (pixels.size() != static_cast<size_t>(width_) * height_)
        throw std::invalid_argument("SetPixels32: " + std::to_string(pixels.size()) + " pixels given for a " +
                                    std::to_string(width_) + "x" + std::to_string(height_) + " texture");
    for (size_t i = 0; i < pixels.size(); ++i) Write(i, pixels[i]);
}

Color Texture2D::GetPixel(int x, int y) const {
    RequireReadable();
    x = WrapCoord(x, width_, wrapMode);
    y = WrapCoord(y, height_, wrapMode);
    return Color(Read(static_cast<size_t>(y) * width_ + x));
}

// Unlike GetPixel, this ignores wrapMode: coordinates outside the texture write nothing.
void Texture2D::SetPixel(int x, int y, const Color& c) {
    RequireReadable();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Write(static_cast<size_t>(y) * width_ + x, c);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    RequireReadable();
    // Shifts by half a texel so that whole numbers fall on texel centres. With width 2, u = 0.5
    // gives x = 0.5, an equal mix of texels 0 and 1. Neighbours outside the texture are resolved
    // by wrapMode in GetPixel.
    float x = u * width_ - 0.5f, y = v * height_ - 0.5f;
    float fx0 = std::floor(x), fy0 = std::floor(y);
    float tx = x - fx0, ty = y - fy0;
    int x0 = ToPixel(fx0), y0 = ToPixel(fy0);
    Color a = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(a, b, ty);
}

const std::vector<uint8_t>& Texture2D::GetRawTextureData() const {
    RequireReadable();
    return data_;
}

void Texture2D::Compress(bool highQuality) {
    RequireReadable();
    constexpr TextureFormat kTarget = TextureFormat::ETC2_RGBA8;
    if (IsCompressed(format_) || !GraphicsCaps::SupportsTextureFormat(kTarget)) return;
    // The pixels must be read while format_ still describes data_; switching the format first
    // would make GetPixels32 decode the old bytes as blocks.
    auto px = GetPixels32();
    data_ = EncodeBlockPixels(kTarget, px, width_, height_, highQuality);
    format_ = kTarget;
}

Color32 Texture2D::DeviceTexel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return Read(static_cast<size_t>(y) * width_ + x);
}

// The bytes stay in data_ for the device-side readers; only the flag changes. Once it is cleared,
// another Apply throws as well, until Reinitialize or LoadImage sets it again.
void Texture2D::Apply(bool, bool makeNoLongerReadable) {
    RequireReadable();
    if (makeNoLongerReadable) readable_ = false;
}

void Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
    // Checked before any field is touched, so a refused size leaves the texture as it was.
    CheckSize(width, height);
    width_ = width;
    height_ = height;
    format_ = format;
    mipmapCount_ = MipCount(width, height, mipChain);
    readable_ = true;
    data_.assign(TextureDataSize(format, width, height), 0);
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY, bool) {
    RenderTexture* rt = RenderTexture::active();
    if (!rt) {
        Debug::LogError("ReadPixels: no render texture is active");
        return;
    }
    RequireReadable();
    const int sx = ToPixel(source.x), sy = ToPixel(source.y);
    const int sw = ToPixel(source.width), sh = ToPixel(source.height);
    // i and j are offsets inside the source rectangle. The start skips whatever lies left of or
    // below either image: sx = -2 with destX = 0 starts at i = 2. The arithmetic is 64-bit because
    // negating or adding extreme int coordinates could overflow.
    const long long i0 = std::max({0LL, -static_cast<long long>(sx), -static_cast<long long>(destX)});
    const long long j0 = std::max({0LL, -static_cast<long long>(sy), -static_cast<long long>(destY)});
    // The end is the nearest of the rectangle's width and the room left in source and destination:
    // width 4 from sx = 3 to destX = 3 in 4-wide images gives min(4, 1, 1) = 1. When the end is
    // not past the start, the loops copy nothing.
    const long long i1 = std::min({static_cast<long long>(sw), static_cast<long long>(rt->width()) - sx,
                                   static_cast<long long>(width_) - destX});
    const long long j1 = std::min({static_cast<long long>(sh), static_cast<long long>(rt->height()) - sy,
                                   static_cast<long long>(height_) - destY});
    // Clipping is reported, but the part that fits is still copied.
    if (i0 != 0 || j0 != 0 || i1 != sw || j1 != sh) Debug::LogError("ReadPixels: reading pixels out of bounds");
    const auto& src = rt->pixels();
    for (long long j = j0; j < j1; ++j)
        for (long long i = i0; i < i1; ++i)
            Write(static_cast<size_t>((destY + j) * width_ + destX + i),
                  src[static_cast<size_t>((sy + j) * rt->width() + sx + i)]);
}

bool Texture2D::LoadImage(std::span<const uint8_t> data, bool markNonReadable) {
    auto img = DecodeImage(data);
    if (!img) return false;
    // Taken before Reinitialize, which counts the levels anew for the decoded size.
    const bool mips = mipmapCount_ > 1;
    Reinitialize(img->width, img->height, img->jpeg ? TextureFormat::RGB24 : TextureFormat::RGBA32, mips);
    // Files store the top row first; textures the bottom row.
    const size_t row = static_cast<size_t>(img->width) * img->channels;
    // Whole rows are copied as bytes, so img->channels has to equal the bytes per pixel of the
    // format chosen above. In an image 3 rows high, texture row 0 takes file row 2.
    for (int y = 0; y < img->height; ++y)
        std::copy_n(img->pixels.data() + (img->height - 1 - y) * row, row, data_.data() + y * row);
    readable_ = !markNonReadable;
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    RequireReadable();
    const int ch = format_ == TextureFormat::RGB24 ? 3 : 4;
    // Blocks are decoded once up front; for other formats the vector stays empty, which tells the
    // loop to use Read.
    const auto decoded = IsCompressed(format_) ? DecodeBlockPixels(format_, data_, width_, height_) : std::vector<Color32>{};
    std::vector<uint8_t> top(static_cast<size_t>(width_) * height_ * ch);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const size_t i = static_cast<size_t>(y) * width_ + x;
            Color32 c = decoded.empty() ? Read(i) : decoded[i];
            uint8_t* p = top.data() + (static_cast<size_t>(height_ - 1 - y) * width_ + x) * ch;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            if (ch == 4) p[3] = c.a;
        }
    return EncodePng(top.data(), width_, height_, ch);
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    // Built on the first call and then shared, so a change made through the returned pointer is
    // seen by every user of it.
    static const std::shared_ptr<Texture2D> white = [] {
        auto t = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32, false);
        t->name = "WhiteTexture";
        std::vector<Color32> px(16, Color32{255, 255, 255, 255});
        t->SetPixels32(px);
        return t;
    }();
    return white;
}

void Texture2D::OnDestroyObject() {
    data_.clear();
    data_.shrink_to_fit();
    readable_ = false;
}

}  // namespace engine
