/*
 * Fills the corners of a 2D quad and passes it to Kovan_PC_DrawScreenQuad. Positions and texture
 * coordinates are set independently, except that SetRectClipped derives its mapping from the
 * coordinates already in the corners, so SetUVRect has to come before it. The shared quad keeps
 * its state between callers, and a resetting Draw restores only the colour flag and the combine
 * preset.
 */
#include "engine/render/Kovan_Render_ScreenQuad.h"

#include <cmath>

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

// Each corner offset is turned about the centre and then added to it. With width 4, height 2 and a
// quarter turn, corner 0's offset (-2, -1) becomes (1, -2).
void Kovan_Render_ScreenQuad::SetRotatedRect(float centreX, float centreY, float width, float height,
                                             float angle) {
  const float cosine = std::cos(angle), sine = std::sin(angle);
  const float dxs[4] = {-width / 2, width / 2, width / 2, -width / 2};
  const float dys[4] = {-height / 2, -height / 2, height / 2, height / 2};
  for (int i = 0; i < 4; ++i) {
    corners[i].x = centreX + dxs[i] * cosine - dys[i] * sine;
    corners[i].y = centreY + dxs[i] * sine + dys[i] * cosine;
  }
}

// With x 0, width 100, u from 0 to 1 and a clip from 25 to 80, left becomes 25 and the width 75,
// then 55; du is 0.01, so u runs from 0.25 to 0.8. The cut mapping replaces the old one, so set
// the full mapping again before another clipped call.
void Kovan_Render_ScreenQuad::SetRectClipped(float x, float y, float width, float height, float clipLeft,
                                             float clipTop, float clipRight, float clipBottom) {
  float left = x, top = y, clippedWidth = width, clippedHeight = height;
  if (x < clipLeft) {
    left = clipLeft;
    clippedWidth = width - (clipLeft - x);
  }
  if (y < clipTop) {
    top = clipTop;
    clippedHeight = height - (clipTop - y);
  }
  if (left + clippedWidth > clipRight) clippedWidth = clipRight - left;
  if (top + clippedHeight > clipBottom) clippedHeight = clipBottom - top;
  // Leaving here also keeps a zero width or height from reaching the divisions below.
  if (clippedWidth <= 0.0f || clippedHeight <= 0.0f) {
    for (Kovan_Render_ScreenQuadCorner& corner : corners) corner.x = corner.y = corner.u = corner.v = 0.0f;
    return;
  }
  // Texture units per pixel; a zero-wide texture area keeps a tiny step so nothing divides by 0.
  float du = (corners[1].u - corners[0].u) / width, dv = (corners[3].v - corners[0].v) / height;
  if (du == 0.0f) du = 1e-9f;
  if (dv == 0.0f) dv = 1e-9f;
  const float u = corners[0].u + (left - x) * du, v = corners[0].v + (top - y) * dv;
  SetUVRect(u, v, du * clippedWidth, dv * clippedHeight);
  SetRect(left, top, clippedWidth, clippedHeight);
}

void Kovan_Render_ScreenQuad::SetCornerColours(uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft,
                                               uint32_t bottomRight) {
  corners[0].colour = topLeft;
  corners[1].colour = topRight;
  corners[2].colour = bottomRight;
  corners[3].colour = bottomLeft;
  perCornerColour = true;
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

void Kovan_Render_DrawFlatRect(float x, float y, float width, float height, uint32_t colour) {
  constexpr int32_t kAlphaBlend = 1;
  Kovan_Render_ScreenQuad& quad = Kovan_Render_GetSharedScreenQuad();
  quad.textureSlot = -1;
  quad.blendPreset = kAlphaBlend;
  quad.SetUVRect(0.0f, 0.0f, 1.0f, 1.0f);
  quad.SetRect(x, y, width, height);
  quad.corners[0].colour = colour;
  quad.Draw(true);
  // Draw's reset leaves colours alone, so white is put back for the next user of the shared quad.
  quad.corners[0].colour = 0xFFFFFFFFu;
}
