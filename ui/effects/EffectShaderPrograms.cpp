#include "ui/effects/EffectShaderPrograms.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/Resources.h"
#include "platform/render/ComputeKernelRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "ui/effects/InnerShadow.h"
#include "ui/effects/SDFSoftMask.h"

namespace Corvina {

namespace {
constexpr const char* kGeneratorShader = "SDFSoftMask/SDFGenerator";

// Far enough to stand for "no target texel" while staying finite.
constexpr double kFar = 1e20;

// Squared distance transform of one line: the lower envelope of the parabolas
// rooted at each texel (Felzenszwalb and Huttenlocher).
void Edt1D(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v, std::vector<double>& z, int n) {
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<double>::infinity();
    z[1] = std::numeric_limits<double>::infinity();
    auto cross = [&](int q, int p) { return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p)); };
    for (int q = 1; q < n; ++q) {
        double s = cross(q, v[k]);
        while (s <= z[k]) {
            --k;
            s = cross(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = std::numeric_limits<double>::infinity();
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) ++k;
        d[q] = double(q - v[k]) * (q - v[k]) + f[v[k]];
    }
}

// Squared distance of every texel of a w x h grid to the nearest texel with target set.
std::vector<double> SquaredDistance(const std::vector<uint8_t>& target, int w, int h) {
    std::vector<double> grid(target.size());
    for (size_t i = 0; i < target.size(); ++i) grid[i] = target[i] ? 0.0 : kFar;
    const int n = std::max(w, h);
    std::vector<double> f(n), d(n), z(n + 1);
    std::vector<int> v(n);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[y] = grid[static_cast<size_t>(y) * w + x];
        Edt1D(f, d, v, z, h);
        for (int y = 0; y < h; ++y) grid[static_cast<size_t>(y) * w + x] = d[y];
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) f[x] = grid[static_cast<size_t>(y) * w + x];
        Edt1D(f, d, v, z, w);
        for (int x = 0; x < w; ++x) grid[static_cast<size_t>(y) * w + x] = d[x];
    }
    return grid;
}

// SDFSoftMask/SDFGenerator, its only pass: the signed distance of each destination
// texel to the edge of the source's alpha shape (inside: alpha >= 0.5), measured in
// source texels and mapped to 0.5 + distance / softness ("_Param".x; a softness of
// 0 or less gives a hard edge), times the mask alpha ("_Param".y, 0..1), into red.
void GenerateDistanceField(const engine::Texture& source, engine::RenderTexture& dest, const engine::Material& material) {
    const int w = dest.width(), h = dest.height();
    std::vector<uint8_t> inside(static_cast<size_t>(w) * h), outside(inside.size());
    for (int y = 0; y < h; ++y) {
        const int sy = static_cast<int>((2LL * y + 1) * source.height() / (2LL * h));
        for (int x = 0; x < w; ++x) {
            const int sx = static_cast<int>((2LL * x + 1) * source.width() / (2LL * w));
            const bool in = source.SampleTexel(sx, sy).a >= 128;
            inside[static_cast<size_t>(y) * w + x] = in;
            outside[static_cast<size_t>(y) * w + x] = !in;
        }
    }
    const std::vector<double> toInside = SquaredDistance(inside, w, h);
    const std::vector<double> toOutside = SquaredDistance(outside, w, h);
    const engine::Vector4 param = material.GetVector("_Param");
    const float texelScale = static_cast<float>(source.width()) / static_cast<float>(w);
    const float softness = std::isfinite(param.x) ? param.x : 0.0f;
    const float alpha = std::isfinite(param.y) ? std::clamp(param.y, 0.0f, 1.0f) : 1.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            float value;
            if (softness <= 0.0f) {
                value = inside[i] ? 1.0f : 0.0f;
            } else {
                // Half a texel either side of the edge, where inside meets outside.
                const float d = static_cast<float>(inside[i] ? std::sqrt(toOutside[i]) - 0.5 : 0.5 - std::sqrt(toInside[i]));
                value = std::clamp(0.5f + d * texelScale / softness, 0.0f, 1.0f);
            }
            const auto r = static_cast<uint8_t>(std::nearbyint(value * alpha * 255.0f));
            dest.WriteTexel(x, y, engine::Color32{r, 0, 0, 255});
        }
}

// What the mask-aware UI shaders take besides the default UI shader's values.
engine::ShaderDeclaration MaskableDeclaration() {
    return {{"_MainTex", "_Color", "_StencilComp", "_Stencil", "_StencilOp", "_StencilWriteMask", "_StencilReadMask",
             "_ColorMask", "_ClipRect", "_UseUIAlphaClip", "_MaskTex", "_Dimension", "_Param", "_Alpha"},
            {"UNITY_UI_CLIP_RECT", "UNITY_UI_ALPHACLIP"},
            3000};
}
}  // namespace

void InstallEffectShaderPrograms() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    auto generator = engine::Shader::RegisterBuiltin(kGeneratorShader, {{"_MainTex", "_Param"}, {}, 2000});
    engine::ComputeKernelRegistry::RegisterBlitPass(kGeneratorShader, 0, GenerateDistanceField);
    auto material = std::make_shared<engine::Material>(generator);
    material->name = "SDFGenerator";
    engine::Resources::Register(SDFSoftMask::kGeneratorPath, material);

    // The mask-aware default UI shader and the variant of the default UI shader.
    engine::Shader::RegisterBuiltin("UI/Default-SDFSoftMaskable", MaskableDeclaration());
    engine::Shader::RegisterBuiltin("Hidden/UI/Default (SDFSoftMaskable)", MaskableDeclaration());
    // The inner shadow: the UV bounds arrive in UV1 and UV2.
    engine::Shader::RegisterBuiltin(
        InnerShadow::kShaderName,
        {{"_MainTex", "_Color", "_ShadowColor", "_ShadowAngle", "_ShadowDistance", "_ShadowSampleA", "_ShadowSampleB",
          "_ShadowSampleLenA", "_ShadowSampleLenB"},
         {"UNITY_UI_CLIP_RECT"},
         3000});
}

}  // namespace Corvina
