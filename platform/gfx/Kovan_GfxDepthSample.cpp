#include "platform/gfx/Kovan_GfxDepthSample.h"

#include "platform/gfx/Kovan_D3D9Resources.h"

Kovan_GfxDepthView Kovan_Gfx_DepthViewOfStage(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage,
                                              uint32_t face) {
  Kovan_GfxDepthView view;
  if (stage >= pipeline.textures.size() || pipeline.textures[stage] == nullptr) return view;
  IDirect3DBaseTexture9* texture = pipeline.textures[stage];
  const uint32_t faces = texture->GetType() == D3DRTYPE_CUBETEXTURE ? Kovan_Gfx_CubeFaces
                         : texture->GetType() == D3DRTYPE_TEXTURE   ? 1
                                                                    : 0;
  if (face >= faces) return view;
  IDirect3DSurface9* level = texture->Level(face, 0);
  if (level == nullptr || level->Depth().empty()) return view;
  view.depths = level->Depth().data();
  view.width = level->Width();
  view.height = level->Height();
  return view;
}
