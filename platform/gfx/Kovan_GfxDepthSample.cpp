#include "platform/gfx/Kovan_GfxDepthSample.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Kovan_D3D9Resources.h"

namespace {

int32_t TexelHolding(float coordinate, UINT size) {
  const float texel = std::floor(coordinate * static_cast<float>(size));
  // NaN fails both comparisons and lands on texel 0.
  if (!(texel > 0.0f)) return 0;
  return static_cast<int32_t>(std::min(texel, static_cast<float>(size - 1)));
}

}  // namespace

float Kovan_Gfx_SampleDepth(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, float u, float v) {
  if (stage >= pipeline.textures.size() || pipeline.textures[stage] == nullptr) return 1.0f;
  IDirect3DBaseTexture9* texture = pipeline.textures[stage];
  if (texture->GetType() != D3DRTYPE_TEXTURE) return 1.0f;
  IDirect3DSurface9* level = texture->Level(0, 0);
  if (level == nullptr || level->Depth().empty()) return 1.0f;
  const int32_t x = TexelHolding(u, level->Width());
  const int32_t y = TexelHolding(v, level->Height());
  return level->Depth()[static_cast<size_t>(y) * level->Width() + static_cast<size_t>(x)];
}
