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

Kovan_GfxDepthView Kovan_Gfx_DepthViewOfStage(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage) {
  Kovan_GfxDepthView view;
  if (stage >= pipeline.textures.size() || pipeline.textures[stage] == nullptr) return view;
  IDirect3DBaseTexture9* texture = pipeline.textures[stage];
  if (texture->GetType() != D3DRTYPE_TEXTURE) return view;
  IDirect3DSurface9* level = texture->Level(0, 0);
  if (level == nullptr || level->Depth().empty()) return view;
  view.depths = level->Depth().data();
  view.width = level->Width();
  view.height = level->Height();
  return view;
}

float Kovan_Gfx_SampleDepthView(const Kovan_GfxDepthView& view, float u, float v) {
  if (view.depths == nullptr) return 1.0f;
  const int32_t x = TexelHolding(u, view.width);
  const int32_t y = TexelHolding(v, view.height);
  return view.depths[static_cast<size_t>(y) * view.width + static_cast<size_t>(x)];
}
