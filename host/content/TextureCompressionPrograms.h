#pragma once
// The device programs of the web texture compressor, registered by name with the
// engine (ComputeKernelRegistry), as the art's shaders declare them:
//
// Compute kernels of Compress.compute, each reading texture "SrcTex", writing
// render texture "rt" (four 32-bit unsigned channels, random write) and reading
// vector "DestRect" = (0.5, 0.5, W + 0.5, H + 0.5) for a W x H target:
//   CSMainETC2_8, CSMainETC2_4, CSMainETC2_2, CSMainETC2_1   ETC2 RGBA8 with EAC alpha
//   CSMainASTC_8, CSMainASTC_4, CSMainASTC_2, CSMainASTC_1   ASTC 4 x 4, alpha ignored
// The suffix is the threads per group side (the shader's numthreads). Thread (i, j)
// of group (gx, gy) encodes block (gx * n + i, gy * n + j): the 4 x 4 pixels of the
// target at that block, sampled from SrcTex at the pixel centres scaled to the
// target, into texel (gx * n + i, gy * n + j) of rt. Blocks outside DestRect or rt
// are left alone.
//
// Blit passes of the shader kCompressShaderName (Compress.shader), with vector
// "DestRectS" in place of "DestRect" and the blit source as the picture; every texel
// of the destination is one block:
//   pass 1  ETC2 RGBA8 with EAC alpha
//   pass 2  ASTC 4 x 4
namespace Corvina::WebDownloadImage {

inline constexpr const char* kCompressShaderName = "Hidden/TextureCompression/Compress";

// Registers the kernels and passes above (once per process; later calls do nothing).
void RegisterTextureCompressionPrograms();

}  // namespace Corvina::WebDownloadImage
