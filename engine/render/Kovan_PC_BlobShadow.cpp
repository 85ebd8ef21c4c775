/*
 * Draws one flat textured quad under an object, with corners worked out on the CPU in world space
 * from the object's box and position. The shadow texture is registered and loaded at the first
 * draw, and its slot is kept until it is forgotten or found free. Texture and render states are
 * requested first, then the quad goes straight to the device through the fixed-function pipeline.
 */
#include "engine/render/Kovan_PC_BlobShadow.h"

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_Texture.h"

namespace {

constexpr float kSpread = 1.4f, kMargin = 0.4f, kBelow = 0.01f;

int32_t g_iShadowTexture = -1;

struct ShadowVertex {
  float position[3];
  float normal[3];
  uint32_t colour;
  float uv0[2];
  float uv1[2];
};
static_assert(sizeof(ShadowVertex) == 44, "the shadow's vertex format has 44 bytes");

// The tag check catches a slot freed since the last draw, whose index would still look valid
// because it is not negative.
int32_t ShadowTexture() {
  if (g_iShadowTexture >= 0 && Kovan_Texture_GetPoolTag(g_iShadowTexture) != kKovanTextureTagFree)
    return g_iShadowTexture;
  Kovan_TextureRegistration registration;
  registration.m_pName = "\\graphicnovel\\shadow2.bmp";
  registration.m_iPool = kKovanTexturePoolPermanent;
  g_iShadowTexture = Kovan_Texture_Register(registration);
  Kovan_Texture_LoadPending();
  return g_iShadowTexture;
}

}  // namespace

void Kovan_PC_DrawBlobShadow(const float box[6], const float position[3], const float*) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  const int32_t texture = ShadowTexture();
  // The box is scaled about the object's position, then widened: position x 10 with a box from 9
  // to 11 gives edges at 8.2 and 11.8.
  const float x0 = position[0] + kSpread * (box[0] - position[0]) - kMargin;
  const float x1 = position[0] + kSpread * (box[1] - position[0]) + kMargin;
  const float z0 = position[2] + kSpread * (box[4] - position[2]) - kMargin;
  const float z1 = position[2] + kSpread * (box[5] - position[2]) + kMargin;
  const float y = position[1] - kBelow;
  const ShadowVertex fan[4] = {
      {{x0, y, z0}, {0, 1, 0}, kKovanBlobShadowColour, {0, 0}, {0, 0}},
      {{x1, y, z0}, {0, 1, 0}, kKovanBlobShadowColour, {1, 0}, {1, 0}},
      {{x1, y, z1}, {0, 1, 0}, kKovanBlobShadowColour, {1, 1}, {1, 1}},
      {{x0, y, z1}, {0, 1, 0}, kKovanBlobShadowColour, {0, 1}, {0, 1}},
  };
  Kovan_PC_RequestTexture(0, texture);
  Kovan_PC_RequestBlendMode(2);
  Kovan_PC_RequestTextureCombine(0);
  Kovan_PC_RequestCullMode(0);
  Kovan_PC_RequestDepthWrite(false);
  // The corners are already in world space, so the world matrix must not move them again.
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  device->SetTransform(D3DTS_WORLD, &identity);
  device->SetVertexShader(nullptr);
  device->SetVertexDeclaration(nullptr);
  device->SetFVF(kKovanBlobShadowFVF);
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(ShadowVertex));
  Kovan_PC_RequestDepthWrite(true);
}

int32_t Kovan_PC_GetBlobShadowTexture() { return g_iShadowTexture; }
void Kovan_PC_ForgetBlobShadowTexture() { g_iShadowTexture = -1; }
