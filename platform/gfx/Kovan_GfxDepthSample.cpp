/*
 * Turns the texture bound to a stage into a plain pointer to the floats of one face's level 0 and
 * its size, so that later samples only index an array. Every check that fails returns the view as
 * constructed, whose null depths sample as 1.
 */
#include "platform/gfx/Kovan_GfxDepthSample.h"

#include "platform/gfx/Kovan_D3D9Resources.h"

Kovan_GfxDepthView Kovan_Gfx_DepthViewOfStage(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage,
                                              uint32_t face) {
  Kovan_GfxDepthView view;
  if (stage >= pipeline.textures.size() || pipeline.textures[stage] == nullptr) return view;
  IDirect3DBaseTexture9* texture = pipeline.textures[stage];
  // Any other resource type counts as zero faces, so even face 0 is refused.
  const uint32_t faces = texture->GetType() == D3DRTYPE_CUBETEXTURE ? Kovan_Gfx_CubeFaces
                         : texture->GetType() == D3DRTYPE_TEXTURE   ? 1
                                                                    : 0;
  if (face >= faces) return view;
  IDirect3DSurface9* level = texture->Level(face, 0);
  if (level == nullptr) return view;
  // An R32F level holds its floats in its rows (tight: four bytes a texel), a depth-stencil
  // level beside its bits.
  if (level->Format() == D3DFMT_R32F) {
    view.depths = reinterpret_cast<const float*>(level->ReadBits());
  } else if (!level->Depth().empty()) {
    view.depths = level->Depth().data();
  } else {
    return view;
  }
  view.width = level->Width();
  view.height = level->Height();
  return view;
}
