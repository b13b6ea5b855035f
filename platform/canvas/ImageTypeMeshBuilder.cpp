/*
 * Turns a sprite graphic's rectangle, borders and texture coordinates into geometry for the
 * Simple, Sliced, Tiled and Filled image types. Populate picks a generator from the source's type;
 * the generator works out positions with matching texture coordinates and passes them to the
 * writer, which decides the vertex channels. Radial fills first lay out a rectangular piece with
 * SubQuad, then trim it with RadialCut. The sliced and filled paths work in scratch arrays owned
 * by the builder, so one builder must not build two meshes at once.
 */
#include "platform/canvas/ImageTypeMeshBuilder.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/canvas/Graphic.h"
#include "platform/canvas/ImageQuadWriter.h"
#include "platform/canvas/MeshMath.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

namespace engine::ui {

namespace {

// The clamp on t keeps a cut vertex between the two ends even when rounding pushes a fraction
// slightly outside 0..1.
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// The ends stay exact; halves are interpolated.
float Frac(float a, float b, float f) { return f == 0.0f ? a : (f == 1.0f ? b : Lerp(a, b, f)); }

// A tile count from a double: floor, 0 for NaN or below, capped far below int64's range.
int64_t FloorCount(double v) {
    const double f = std::floor(v);
    if (!(f > 0.0)) return 0;
    // The cap comes before the cast because converting a double outside int64's range, infinity
    // included, is undefined.
    return f >= 1e15 ? static_cast<int64_t>(1e15) : static_cast<int64_t>(f);
}

// Counts above this can never be drawn; they only feed the cap's estimate.
constexpr int64_t kCountLimit = int64_t{1} << 40;

// Trims a quad along a ray from vertex i0, the pivot corner. The larger of cos and sin is scaled
// to 1, where the ray meets the far edge, and the other becomes the fraction along that edge.
// Parity matters because i1 lies beside i0 horizontally for odd corners and vertically for even
// ones. For corner 0, inverted, at 67.5 degrees, cos becomes 0.414: vertices 2 and 3 both land at
// 0.414 along the top edge, leaving a thin triangle.
void CutAxes(Vector3 (&xy)[4], float cos, float sin, bool invert, int corner) {
    const int i0 = corner, i1 = (corner + 1) % 4, i2 = (corner + 2) % 4, i3 = (corner + 3) % 4;
    if ((corner & 1) == 1) {
        if (sin > cos) {
            cos /= sin;
            sin = 1.0f;
            if (invert) {
                xy[i1].x = Lerp(xy[i0].x, xy[i2].x, cos);
                xy[i2].x = xy[i1].x;
            }
        } else if (cos > sin) {
            sin /= cos;
            cos = 1.0f;
            if (!invert) {
                xy[i2].y = Lerp(xy[i0].y, xy[i2].y, sin);
                xy[i3].y = xy[i2].y;
            }
        } else {
            // On the diagonal the ray ends exactly in the opposite corner, so the moved neighbour
            // lands on i2 and the quad becomes a triangle.
            cos = 1.0f;
            sin = 1.0f;
        }
        if (!invert) xy[i3].x = Lerp(xy[i0].x, xy[i2].x, cos);
        else xy[i1].y = Lerp(xy[i0].y, xy[i2].y, sin);
    } else {
        if (cos > sin) {
            sin /= cos;
            cos = 1.0f;
            if (!invert) {
                xy[i1].y = Lerp(xy[i0].y, xy[i2].y, sin);
                xy[i2].y = xy[i1].y;
            }
        } else if (sin > cos) {
            cos /= sin;
            sin = 1.0f;
            if (invert) {
                xy[i2].x = Lerp(xy[i0].x, xy[i2].x, cos);
                xy[i3].x = xy[i2].x;
            }
        } else {
            cos = 1.0f;
            sin = 1.0f;
        }
        if (invert) xy[i3].y = Lerp(xy[i0].y, xy[i2].y, sin);
        else xy[i1].x = Lerp(xy[i0].x, xy[i2].x, cos);
    }
}

// The quad over fractions (fx0..fx1, fy0..fy1) of v (positions) and t (texture), corner order.
void SubQuad(Vector3 (&xy)[4], Vector3 (&uv)[4], const Vector4& v, const Vector4& t, float fx0, float fx1, float fy0,
             float fy1) {
    // Vector4 holds the minimum corner in x, y and the maximum in z, w. Vertices run lower left,
    // upper left, upper right, lower right; the corner numbers used by RadialCut rely on this
    // order.
    xy[0].x = xy[1].x = Frac(v.x, v.z, fx0);
    xy[2].x = xy[3].x = Frac(v.x, v.z, fx1);
    xy[0].y = xy[3].y = Frac(v.y, v.w, fy0);
    xy[1].y = xy[2].y = Frac(v.y, v.w, fy1);
    uv[0].x = uv[1].x = Frac(t.x, t.z, fx0);
    uv[2].x = uv[3].x = Frac(t.x, t.z, fx1);
    uv[0].y = uv[3].y = Frac(t.y, t.w, fy0);
    uv[1].y = uv[2].y = Frac(t.y, t.w, fy1);
    for (int i = 0; i < 4; ++i) xy[i].z = uv[i].z = 0.0f;
}

}  // namespace

// Trims a piece in place to the part swept around one of its corners and returns false when there
// is nothing to draw. Positions and texture coordinates get the same cut, so the picture is
// uncovered without being distorted.
bool ImageTypeMeshBuilder::RadialCut(Vector3 (&xy)[4], Vector3 (&uv)[4], float fill, bool clockwise, int corner) {
    if (fill < 0.001f) return false;
    // The angle is measured from the horizontal edge at the corner. When the sweep starts at the
    // vertical edge the cut is inverted: corner 0, clockwise, with fill 0.25 uses 0.75 of a
    // quarter turn, 67.5 degrees, and keeps what lies above the ray.
    const bool invert = clockwise != ((corner & 1) == 1);
    if (!invert && fill > 0.999f) return true;
    float angle = Clamp01(fill);
    if (invert) angle = 1.0f - angle;
    angle *= 1.5707964f;
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    CutAxes(xy, c, s, invert, corner);
    CutAxes(uv, c, s, invert, corner);
    return true;
}

// One nonzero side is enough. A null sprite has no border, which Image::hasBorder relies on.
bool ImageTypeMeshBuilder::HasBorder(const Sprite* s) { return s && s->border().sqrMagnitude() > 0.0f; }

Rect ImageTypeMeshBuilder::FitToAspect(const Graphic& g, Rect r, float a) {
    RectTransform* rt = g.rectTransform();
    return FitRectToAspect(r, a, rt ? rt->pivot() : Vector2{0.5f, 0.5f});
}

// Returns the edges (x min, y min, x max, y max) of the area the sprite covers once its padding is
// taken off, or nothing when there is no area to work with.
std::optional<Vector4> ImageTypeMeshBuilder::DrawingDimensions(const Graphic& g, const Sprite* s, bool preserveAspect) {
    if (!s) return std::nullopt;
    const Vector4 m = s->padding();
    const Vector2 size = s->rect().size();
    Rect r = g.GetPixelAdjustedRect();
    const auto W = RoundToInt32(size.x), H = RoundToInt32(size.y);
    // A sprite rect that rounds to no texels has no visible area to divide.
    if (!W || !H || *W <= 0 || *H <= 0) return std::nullopt;
    const float fw = static_cast<float>(*W), fh = static_cast<float>(*H);
    // Padding as fractions of the sprite: 100 texels with 10 padded left and 20 right give 0.1 and
    // 0.8, so a rectangle from 0 to 200 is drawn from 20 to 160.
    const Vector4 f{m.x / fw, m.y / fh, (fw - m.z) / fw, (fh - m.w) / fh};
    // Fitting comes before the fractions are applied, so the padding shrinks along with the fitted
    // rectangle.
    if (preserveAspect && size.sqrMagnitude() > 0.0f) r = FitToAspect(g, r, size.x / size.y);
    return Vector4{r.x + r.width * f.x, r.y + r.height * f.y, r.x + r.width * f.z, r.y + r.height * f.w};
}

// Fits borders (left, bottom, right, top) to the pixel-adjusted rectangle, one axis at a time.
Vector4 ImageTypeMeshBuilder::AdjustedBorders(const Graphic& g, Vector4 border, const Rect& adjustedRect) {
    RectTransform* rt = g.rectTransform();
    const Rect o = rt ? rt->rect() : adjustedRect;
    for (int axis = 0; axis <= 1; ++axis) {
        const float rs = axis == 0 ? adjustedRect.width : adjustedRect.height;
        const float os = axis == 0 ? o.width : o.height;
        float& lo = axis == 0 ? border.x : border.y;
        float& hi = axis == 0 ? border.z : border.w;
        // First the borders follow the change in size that pixel adjustment made. Without a rect
        // transform both sizes are equal and the factor is 1.
        if (os != 0.0f) {
            const float k = rs / os;
            lo *= k;
            hi *= k;
        }
        const float sum = lo + hi;
        // Borders wider than the rectangle shrink by a common factor until they just meet: 20 and
        // 20 in a width of 30 become 15 and 15. Otherwise the inner edges would cross and the
        // centre would turn inside out.
        if (sum != 0.0f && rs < sum) {
            const float k = rs / sum;
            lo *= k;
            hi *= k;
        }
    }
    return border;
}

void ImageTypeMeshBuilder::Populate(ImageMeshSource& src, VertexHelper& vh, ImageQuadWriter& w) {
    // This test has to come first: the sprite-mesh and tiled generators dereference the sprite
    // without checking it.
    if (!src.activeSprite()) {
        src.PopulatePlainQuad(vh);
        return;
    }
    switch (src.type()) {
        case ImageType::Simple:
            if (src.useSpriteMesh()) GenerateSpriteMesh(src, vh, w, src.preserveAspect());
            else src.GenerateSimpleSprite(vh, src.preserveAspect());
            break;
        case ImageType::Sliced: GenerateSlicedSprite(src, vh, w); break;
        case ImageType::Tiled: GenerateTiledSprite(src, vh, w); break;
        case ImageType::Filled: GenerateFilledSprite(src, vh, w, src.preserveAspect()); break;
    }
}

void ImageTypeMeshBuilder::GenerateSpriteMesh(ImageMeshSource& src, VertexHelper& vh, ImageQuadWriter& w,
                                              bool preserveAspect) {
    vh.Clear();
    const Sprite* s = src.activeSprite();
    const Graphic& g = src.sourceGraphic();
    const Vector2 size = s->rect().size();
    const Vector3 B = s->bounds().size;
    // Zero sizes have no proportions to keep: nothing is drawn rather than NaN.
    if (!UsableDivisor(size.x) || !UsableDivisor(size.y) || !UsableDivisor(B.x) || !UsableDivisor(B.y)) return;
    // The sprite pivot becomes a fraction of the sprite's size, comparable with the rect
    // transform's pivot.
    const Vector2 spritePivot{s->pivot().x / size.x, s->pivot().y / size.y};
    RectTransform* rt = g.rectTransform();
    const Vector2 rectPivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
    Rect r = g.GetPixelAdjustedRect();
    if (preserveAspect && size.sqrMagnitude() > 0.0f) r = FitToAspect(g, r, size.x / size.y);
    const float rw = r.width, rh = r.height;
    const auto& verts = s->vertices();
    const auto& uvs = s->uv();
    // Vertices are scaled from the sprite's bounds to the rectangle, then shifted by the
    // difference of the pivots. With width 100, bounds 2, sprite pivot 0.5 and rect pivot 0, a
    // vertex at 1 lands at 50 + 50 = 100, the right edge. There must be a texture coordinate for
    // each vertex.
    for (size_t i = 0; i < verts.size(); ++i)
        w.AddMeshVertex(vh,
                        {rw * verts[i].x / B.x - (rectPivot.x - spritePivot.x) * rw,
                         rh * verts[i].y / B.y - (rectPivot.y - spritePivot.y) * rh},
                        uvs[i]);
    const auto& tris = s->triangles();
    // Sprite indices are used unchanged, which works because vh was cleared and these vertices
    // come first. One or two leftover indices are ignored.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) vh.AddTriangle(tris[i], tris[i + 1], tris[i + 2]);
}

void ImageTypeMeshBuilder::GenerateSlicedSprite(ImageMeshSource& src, VertexHelper& vh, ImageQuadWriter& w) {
    const Sprite* s = src.activeSprite();
    // Without a border there is nothing to slice, and the single quad is stretched over the whole
    // rectangle whatever preserveAspect says.
    if (!HasBorder(s)) {
        src.GenerateSimpleSprite(vh, false);
        return;
    }
    vh.Clear();
    const Graphic& g = src.sourceGraphic();
    const float ppu = src.multipliedPixelsPerUnit();
    if (!UsableDivisor(ppu)) return;
    const Vector4 outer = s->outerUV(), inner = s->innerUV(), pad = s->padding(), b = s->border();
    const Rect r = g.GetPixelAdjustedRect();
    const Vector4 a = AdjustedBorders(g, {b.x / ppu, b.y / ppu, b.z / ppu, b.w / ppu}, r);
    const Vector4 m{pad.x / ppu, pad.y / ppu, pad.z / ppu, pad.w / ppu};
    Vector2(&E)[4] = vertScratch_;
    Vector2(&U)[4] = uvScratch_;
    E[0] = {m.x, m.y};
    E[1] = {a.x, a.y};
    E[2] = {r.width - a.z, r.height - a.w};
    E[3] = {r.width - m.z, r.height - m.w};
    for (Vector2& e : E) e = {e.x + r.x, e.y + r.y};
    // U pairs a texture line with each grid line, so corners keep their proportions while the
    // middle strips stretch.
    U[0] = {outer.x, outer.y};
    U[1] = {inner.x, inner.y};
    U[2] = {inner.z, inner.w};
    U[3] = {outer.z, outer.w};
    const Color32 c = g.color32();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Leaving out the centre cell gives eight quads in place of nine.
            if (!src.fillCenter() && i == 1 && j == 1) continue;
            w.AddCornerQuad(vh, {E[i].x, E[j].y}, {E[i + 1].x, E[j + 1].y}, c, {U[i].x, U[j].y}, {U[i + 1].x, U[j + 1].y});
        }
}

void ImageTypeMeshBuilder::GenerateTiledSprite(ImageMeshSource& src, VertexHelper& vh, ImageQuadWriter& w) {
    vh.Clear();
    const Sprite* s = src.activeSprite();
    Graphic& g = src.sourceGraphic();
    // Tiling uses the plain pixels per unit; the multiplier that scales nine-slice borders has no
    // effect here.
    const float ppu = src.pixelsPerUnit();
    if (!UsableDivisor(ppu)) return;
    const Vector4 outer = s->outerUV(), inner = s->innerUV(), b = s->border();
    const Vector2 size = s->rect().size();
    const Rect r = g.GetPixelAdjustedRect();
    // The tile is what lies between the borders: a 64 pixel sprite with 8 pixel borders at 1 pixel
    // per unit repeats every 48 units.
    float tileW = (size.x - b.x - b.z) / ppu;
    float tileH = (size.y - b.y - b.w) / ppu;
    const Vector4 a = AdjustedBorders(g, {b.x / ppu, b.y / ppu, b.z / ppu, b.w / ppu}, r);
    const Vector2 uvMin{inner.x, inner.y}, uvMax{inner.z, inner.w};
    const float xMin = a.x, xMax = r.width - a.z, yMin = a.y, yMax = r.height - a.w;
    // When the borders leave no centre in the sprite, one tile spans the whole inner area.
    if (tileW <= 0) tileW = xMax - xMin;
    if (tileH <= 0) tileH = yMax - yMin;
    const bool border = HasBorder(s);
    const bool fillCenter = src.fillCenter();
    const Color32 c = g.color32();
    const Vector2 at{r.x, r.y};
    // The layout below is relative to the rectangle's lower left corner; this adds its position.
    auto quad = [&](float x1, float y1, float x2, float y2, Vector2 u0, Vector2 u1) {
        w.AddCornerQuad(vh, {x1 + at.x, y1 + at.y}, {x2 + at.x, y2 + at.y}, c, u0, u1);
    };

    const Texture2D* tex = s->texture();
    // Wrapping repeats the whole texture, so it cannot serve a sprite that shares a packed texture
    // or one whose borders must stay out of the repeat.
    if (!border && !s->packed() && tex && tex->wrapMode == TextureWrapMode::Repeat) {
        // The texture repeats by itself: one quad, no cap.
        if (!fillCenter || !(tileW > 0) || !(tileH > 0)) return;
        const Vector2 k{(xMax - xMin) / tileW, (yMax - yMin) / tileH};
        // With an inner width of 250 and tiles of 100 the far coordinate is multiplied by 2.5, and
        // the sampler repeats the picture two and a half times.
        quad(xMin, yMin, xMax, yMax, {uvMin.x * k.x, uvMin.y * k.y}, {uvMax.x * k.x, uvMax.y * k.y});
        return;
    }

    int64_t nW = 0, nH = 0;
    // Held as a double because two counts at the limit multiply to 2^80, beyond int64.
    double estimate = 0;
    if (fillCenter || border) {
        nW = CeilCount((xMax - xMin) / tileW, kCountLimit);
        nH = CeilCount((yMax - yMin) / tileH, kCountLimit);
        // Four vertices per quad. For 3 by 2 tiles: centre alone 24, centre with border 5 * 4 * 4
        // = 80, border alone (3 + 2 + 2) * 2 * 4 = 56.
        if (fillCenter)
            estimate = border ? (nW + 2.0) * (nH + 2.0) * 4.0 : static_cast<double>(nW) * static_cast<double>(nH) * 4.0;
        else
            estimate = (static_cast<double>(nW) + static_cast<double>(nH) + 2.0) * 2.0 * 4.0;
    }
    if (estimate > kMaxTiledVertices) {
        GameObject* go = g.gameObject();
        Debug::LogError(std::string("Too many sprite tiles on ") + src.meshErrorLabel() + " \"" +
                                    (go ? go->name : std::string()) +
                                    "\". The tile size will be increased. To remove the limit on the number of tiles, "
                                    "convert the Sprite to an Advanced texture, remove the borders, clear the Packing "
                                    "tag and set the Wrap mode to Repeat.",
                                &g);
        double tW, tH;
        if (fillCenter) {
            const double q = border ? (nW + 2.0) / (nH + 2.0) : static_cast<double>(nW) / static_cast<double>(nH);
            // The two counts multiply to 16250 quads, which is 65000 vertices. With a border, the
            // two columns and two rows it adds are then taken off.
            tW = std::sqrt(16250.0 / q);
            tH = tW * q;
            if (border) {
                tW -= 2;
                tH -= 2;
            }
        } else {
            const double q = static_cast<double>(nW) / static_cast<double>(nH);
            // Here tW + tH comes to 8123; adding 2 for the corners and doubling for opposite sides
            // gives 16250 quads again.
            tW = 16246.0 / (2.0 * (1.0 + q));
            tH = tW * q;
        }
        // Rounding down keeps the result within the budget. The tiles are then enlarged so that
        // the smaller number still covers the area, and a count of zero is kept out of the
        // division.
        nW = FloorCount(tW);
        nH = FloorCount(tH);
        if (nW > 0) tileW = (xMax - xMin) / static_cast<float>(nW);
        if (nH > 0) tileH = (yMax - yMin) / static_cast<float>(nH);
    }

    // Tile k of a row or column from lo in steps of size, cut at hi; a cut tile's far
    // texture coordinate moves in proportion (and stays for the tiles after it).
    auto span = [](int64_t k, float lo, float size, float hi, float uvLo, float uvHi, float& uvFar) {
        // Both ends are computed from the index, not by adding up sizes, so a tile's end is the
        // same value as the next tile's start and no seam opens.
        const float a = lo + static_cast<float>(k) * size;
        float b = lo + static_cast<float>(k + 1) * size;
        if (b > hi) {
            // Must run before b is cut, since it needs the full tile length. With size 100 and hi
            // 250, tile 2 runs from 200 to 300, is cut at 250 and gets half the texture span.
            uvFar = uvLo + (uvHi - uvLo) * (hi - a) / (b - a);
            b = hi;
        }
        return std::pair{a, b};
    };
    if (fillCenter) {
        Vector2 clipped = uvMax;
        for (int64_t j = 0; j < nH; ++j) {
            const auto [y1, y2] = span(j, yMin, tileH, yMax, uvMin.y, uvMax.y, clipped.y);
            // The last tile of the previous row may have cut x, so it starts whole again for this
            // row. The y cut needs no reset, as it belongs to the top row.
            clipped.x = uvMax.x;
            for (int64_t i = 0; i < nW; ++i) {
                const auto [x1, x2] = span(i, xMin, tileW, xMax, uvMin.x, uvMax.x, clipped.x);
                quad(x1, y1, x2, y2, uvMin, clipped);
            }
        }
    }
    if (!border) return;
    // The side strips repeat along the height and keep their border width; they start from uncut
    // texture coordinates again.
    Vector2 clipped = uvMax;
    for (int64_t j = 0; j < nH; ++j) {
        const auto [y1, y2] = span(j, yMin, tileH, yMax, uvMin.y, uvMax.y, clipped.y);
        quad(0, y1, xMin, y2, {outer.x, uvMin.y}, {uvMin.x, clipped.y});
        quad(xMax, y1, r.width, y2, {uvMax.x, uvMin.y}, {outer.z, clipped.y});
    }
    clipped = uvMax;
    for (int64_t i = 0; i < nW; ++i) {
        const auto [x1, x2] = span(i, xMin, tileW, xMax, uvMin.x, uvMax.x, clipped.x);
        quad(x1, 0, x2, yMin, {uvMin.x, outer.y}, {clipped.x, uvMin.y});
        quad(x1, yMax, x2, r.height, {uvMin.x, uvMax.y}, {clipped.x, outer.w});
    }
    // The corners are drawn once and never repeated.
    quad(0, 0, xMin, yMin, {outer.x, outer.y}, {uvMin.x, uvMin.y});
    quad(xMax, 0, r.width, yMin, {uvMax.x, outer.y}, {outer.z, uvMin.y});
    quad(0, yMax, xMin, r.height, {outer.x, uvMax.y}, {uvMin.x, outer.w});
    quad(xMax, yMax, r.width, r.height, {uvMax.x, uvMax.y}, {outer.z, outer.w});
}

void ImageTypeMeshBuilder::GenerateFilledSprite(ImageMeshSource& src, VertexHelper& vh, ImageQuadWriter& w,
                                                bool preserveAspect) {
    vh.Clear();
    const float amount = src.fillAmount();
    if (amount < 0.001f) return;
    const Graphic& g = src.sourceGraphic();
    const auto dims = DrawingDimensions(g, src.activeSprite(), preserveAspect);
    if (!dims) return;
    Vector4 v = *dims;
    // The outer coordinates cover the whole sprite, so a filled image ignores nine-slice borders.
    Vector4 t = src.activeSprite()->outerUV();
    const FillMethod method = src.fillMethod();
    // An origin outside the four corners or edges would index past the quad: it reads as 0.
    const int origin = src.fillOrigin() >= 0 && src.fillOrigin() <= 3 ? src.fillOrigin() : 0;
    // Position and texture are shortened together, so the fill reveals the picture and does not
    // squeeze it. With origin 1, amount 0.25 of an area from 0 to 100 keeps 75 to 100; other
    // origins keep 0 to 25.
    if (method == FillMethod::Horizontal) {
        if (origin == 1) {
            v.x = v.z - (v.z - v.x) * amount;
            t.x = t.z - (t.z - t.x) * amount;
        } else {
            v.z = v.x + (v.z - v.x) * amount;
            t.z = t.x + (t.z - t.x) * amount;
        }
    } else if (method == FillMethod::Vertical) {
        if (origin == 1) {
            v.y = v.w - (v.w - v.y) * amount;
            t.y = t.w - (t.w - t.y) * amount;
        } else {
            v.w = v.y + (v.w - v.y) * amount;
            t.w = t.y + (t.w - t.y) * amount;
        }
    }
    Vector3(&xy)[4] = xy_;
    Vector3(&uv)[4] = uv_;
    SubQuad(xy, uv, v, t, 0, 1, 0, 1);
    const Color32 c = g.color32();
    const bool clockwise = src.fillClockwise();
    // A full radial fill needs no cutting and falls through to the single quad at the end, as do
    // the linear fills already trimmed above.
    if (amount < 1.0f && method != FillMethod::Horizontal && method != FillMethod::Vertical) {
        if (method == FillMethod::Radial90) {
            // For a quarter sweep the origin is itself the number of the pivot corner.
            if (RadialCut(xy, uv, amount, clockwise, origin)) w.AddPointQuad(vh, xy, c, uv);
            return;
        }
        if (method == FillMethod::Radial180) {
            const int even = origin > 1 ? 1 : 0;
            // Two halves meet at the middle of the origin's edge, and the corner passed to
            // RadialCut is that shared point. The quad is laid out again for each half because the
            // cut moves its vertices in place.
            for (int side = 0; side < 2; ++side) {
                const bool mine = side == even;
                if (origin == 0 || origin == 2) SubQuad(xy, uv, v, t, mine ? 0.0f : 0.5f, mine ? 0.5f : 1.0f, 0, 1);
                else SubQuad(xy, uv, v, t, 0, 1, mine ? 0.5f : 0.0f, mine ? 1.0f : 0.5f);
                // Amount 0.75 clockwise gives 1.5 and 0.5: side 0 is clamped to full and side 1 is
                // half swept. Counterclockwise, side 1 fills first.
                const float val = clockwise ? amount * 2 - static_cast<float>(side) : amount * 2 - static_cast<float>(1 - side);
                if (RadialCut(xy, uv, Clamp01(val), clockwise, (side + origin + 3) % 4)) w.AddPointQuad(vh, xy, c, uv);
            }
            return;
        }
        for (int corner = 0; corner < 4; ++corner) {
            const float fx0 = corner < 2 ? 0.0f : 0.5f, fx1 = corner < 2 ? 0.5f : 1.0f;
            const bool low = corner == 0 || corner == 3;
            SubQuad(xy, uv, v, t, fx0, fx1, low ? 0.0f : 0.5f, low ? 0.5f : 1.0f);
            // Shifts the order in which the quadrants fill so that it starts at the origin. Amount
            // 0.6 clockwise from origin 0 gives 1, 1, 0.4 and 0 for corners 0 to 3; the last draws
            // nothing.
            const int k = (corner + origin) % 4;
            const float val = clockwise ? amount * 4 - static_cast<float>(k) : amount * 4 - static_cast<float>(3 - k);
            // The corner opposite a quadrant's own is the centre of the whole area, the point the
            // sweep turns around.
            if (RadialCut(xy, uv, Clamp01(val), clockwise, (corner + 2) % 4)) w.AddPointQuad(vh, xy, c, uv);
        }
        return;
    }
    w.AddPointQuad(vh, xy, c, uv);
}

}  // namespace engine::ui
