#pragma once
// One textured screen-space quad of the 2D layer: four corners in the shared 2D space
// (pixels of the heads' rectangles), their texture coordinates and colours, and the
// texture slot, blend preset and texture-combine preset it is drawn with.

#include <cstdint>

struct Kovan_Render_ScreenQuadCorner {
  float x = 0.0f, y = 0.0f;
  float u = 0.0f, v = 0.0f;
  uint32_t colour = 0xFFFFFFFF;  // ARGB
};

struct Kovan_Render_ScreenQuad {
  Kovan_Render_ScreenQuadCorner corners[4];
  bool perCornerColour = false;  // off: every corner takes corner 0's colour
  int32_t textureSlot = -1;      // -2 leaves the bound texture alone, -1 the default texture
  int32_t blendPreset = 0;
  int32_t combinePreset = 0;
};
