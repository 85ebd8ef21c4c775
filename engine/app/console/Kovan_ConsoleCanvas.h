#pragma once
// What the console view needs of the renderer: the screen size, fonts (metrics, line
// breaks, text), textures and screen quads. The renderer provides the real one; tests
// provide one that records every draw.

#include <cstdint>

struct Kovan_ConsoleRect {
  float x;
  float y;
  float width;
  float height;
};

class Kovan_ConsoleCanvas {
 public:
  virtual ~Kovan_ConsoleCanvas() = default;

  virtual float ScreenWidth() const = 0;
  virtual float ScreenHeight() const = 0;

  // Fonts are small indices; -1 is none.
  virtual bool FontExists(int32_t font) const = 0;
  // The font of that name, or -1.
  virtual int32_t FindFont(const char* name) const = 0;
  virtual void SelectFont(int32_t font) = 0;
  virtual float LineHeight(int32_t font) const = 0;
  // Width of the first `count` characters of the text at the scale.
  virtual float TextWidth(int32_t font, const char16_t* text, int32_t count, float scale) const = 0;
  // Where the text must be cut to fit `width` at the scale, or -1 when it fits.
  virtual int32_t FindLineBreak(int32_t font, const char16_t* text, float width, float scale) const = 0;
  // Draws with the selected font.
  virtual void DrawText(const char16_t* text, float x, float y, uint32_t argb, uint32_t flags,
                        float scale) = 0;

  // The texture slot of the name in the current pool; `outIsNew` tells whether it was
  // registered just now.
  virtual int32_t RegisterTexture(const char* name, bool* outIsNew) = 0;
  virtual void LoadPendingTextures() = 0;
  virtual void DrawQuad(uint32_t argb, int32_t texture, const Kovan_ConsoleRect& rect,
                        const Kovan_ConsoleRect& textureRect) = 0;
  virtual void FlushBatches() = 0;
};
