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

  // Corners 0 (x, y), 1 (x + width, y), 2 (x + width, y + height), 3 (x, y + height).
  void SetRect(float x, float y, float width, float height);
  // Texture coordinates in the same corner pattern.
  void SetUVRect(float u, float v, float width, float height);
  // A width x height rectangle centred on (x, y), turned by the angle in radians.
  void SetRotatedRect(float centreX, float centreY, float width, float height, float angle);
  // SetRect cut to the clip rectangle, keeping the texture mapping already set for the
  // whole rectangle; a rectangle with nothing inside becomes all zeros (draws nothing).
  void SetRectClipped(float x, float y, float width, float height, float clipLeft, float clipTop, float clipRight,
                      float clipBottom);
  // Note the order: the third colour goes to corner 3 (bottom left), the fourth to
  // corner 2 (bottom right). Sets the per-corner flag.
  void SetCornerColours(uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight);
  // Adds the quad to the quad batches; with `reset`, clears the per-corner colours and
  // sets the combine preset back to 0 (texture, blend preset and colours stay).
  void Draw(bool reset);
};

// The one quad that nearly every 2D caller fills, draws and resets.
Kovan_Render_ScreenQuad& Kovan_Render_GetSharedScreenQuad();

// A rectangle of one colour blended by its alpha, through the shared quad: the texture,
// coordinates and blend the last caller left there are replaced, so a fade or a bar never
// shows someone else's texture stretched over it.
void Kovan_Render_DrawFlatRect(float x, float y, float width, float height, uint32_t colour);
