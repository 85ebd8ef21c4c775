#include "engine/render/Kovan_Render_ScreenQuad.h"

#include "engine/render/Kovan_PC_Render.h"

void Kovan_Render_ScreenQuad::SetRect(float x, float y, float width, float height) {
  const float xs[4] = {x, x + width, x + width, x};
  const float ys[4] = {y, y, y + height, y + height};
  for (int i = 0; i < 4; ++i) {
    corners[i].x = xs[i];
    corners[i].y = ys[i];
  }
}

void Kovan_Render_ScreenQuad::SetUVRect(float u, float v, float width, float height) {
  const float us[4] = {u, u + width, u + width, u};
  const float vs[4] = {v, v, v + height, v + height};
  for (int i = 0; i < 4; ++i) {
    corners[i].u = us[i];
    corners[i].v = vs[i];
  }
}

void Kovan_Render_ScreenQuad::Draw(bool reset) {
  Kovan_PC_DrawScreenQuad(*this);
  if (!reset) return;
  perCornerColour = false;
  combinePreset = 0;
}

Kovan_Render_ScreenQuad& Kovan_Render_GetSharedScreenQuad() {
  static Kovan_Render_ScreenQuad quad;
  return quad;
}
