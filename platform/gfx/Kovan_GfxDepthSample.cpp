#include "platform/gfx/Kovan_GfxDepthSample.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Kovan_D3D9Resources.h"

namespace {

// The coordinate in texels is held to 16 fraction bits first, as the samplers hold it, so a
// quad's coordinate interpolated onto a texel's edge reads that texel and not the one before.
int32_t NearestTexel(float coordinate, UINT size) {
  const double fixed = std::nearbyint(static_cast<double>(coordinate) * size * 65536.0);
  const double texel = std::floor(fixed / 65536.0);
  // NaN fails both comparisons and lands on texel 0.
  if (!(texel > 0.0)) return 0;
  return static_cast<int32_t>(std::min(texel, static_cast<double>(size - 1)));
}

}  // namespace

float Kovan_Gfx_SampleDepth(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, float u, float v) {
  if (stage >= pipeline.textures.size() || pipeline.textures[stage] == nullptr) return 1.0f;
  IDirect3DBaseTexture9* texture = pipeline.textures[stage];
  if (texture->GetType() != D3DRTYPE_TEXTURE) return 1.0f;
  IDirect3DSurface9* level = texture->Level(0, 0);
  if (level == nullptr || level->Depth().empty()) return 1.0f;
  const int32_t x = NearestTexel(u, level->Width());
  const int32_t y = NearestTexel(v, level->Height());
  return level->Depth()[static_cast<size_t>(y) * level->Width() + static_cast<size_t>(x)];
}
