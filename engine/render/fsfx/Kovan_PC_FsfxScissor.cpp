/*
 * Turns a region given in screen fractions into pixels and hands it to the device, the arithmetic
 * being kept apart from the device call.
 */
#include "engine/render/fsfx/Kovan_PC_FsfxScissor.h"

#include "engine/render/Kovan_PC_Device.h"

// On 1280 pixels with half 640, x 0.25 and width 0.5 give left -320 + 640 = 320 and right 320 +
// 640 = 960. An odd width still starts at 0: for 1281, -640.5 is cut to -640 and the half 640.5 to
// 640.
RECT Kovan_PC_Fsfx_ScissorRect(float x, float y, float width, float height, int32_t widthPixels,
                               int32_t heightPixels, float halfWidth, float halfHeight) {
  const float w = static_cast<float>(widthPixels);
  const float h = static_cast<float>(heightPixels);
  RECT rect;
  // Cut before adding: a region's edge just left of the centre lands on the centre column,
  // not the one before it.
  rect.left = static_cast<int32_t>((x - 0.5f) * w) + static_cast<int32_t>(halfWidth);
  rect.top = static_cast<int32_t>((y - 0.5f) * h) + static_cast<int32_t>(halfHeight);
  rect.right = rect.left + static_cast<int32_t>(w * width);
  rect.bottom = rect.top + static_cast<int32_t>(h * height);
  return rect;
}

void Kovan_PC_Fsfx_SetScissor(float x, float y, float width, float height) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  const RECT rect = Kovan_PC_Fsfx_ScissorRect(x, y, width, height, Kovan_PC_GetBackBufferWidth(),
                                              Kovan_PC_GetBackBufferHeight(), Kovan_PC_GetHalfWidth(),
                                              Kovan_PC_GetHalfHeight());
  device->SetScissorRect(&rect);
  // The full region (0, 0, 1, 1) turns the test off, though its rectangle is still set.
  const bool partial = x > 0.0f || y > 0.0f || width < 1.0f || height < 1.0f;
  device->SetRenderState(D3DRS_SCISSORTESTENABLE, partial ? 1 : 0);
}
