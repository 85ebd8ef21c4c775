#pragma once
// The console view's real canvas: the back buffer's size, the font table's fonts, the
// texture registry and the shared screen quad. Installing it wraps the console's view
// hook so that the top view it creates draws here.

#include "engine/app/console/Kovan_ConsoleCanvas.h"

class Kovan_RenderConsoleCanvas final : public Kovan_ConsoleCanvas {
 public:
  float ScreenWidth() const override;
  float ScreenHeight() const override;
  bool FontExists(int32_t font) const override;
  int32_t FindFont(const char* name) const override;
  void SelectFont(int32_t font) override;
  float LineHeight(int32_t font) const override;
  float TextWidth(int32_t font, const char16_t* text, int32_t count, float scale) const override;
  int32_t FindLineBreak(int32_t font, const char16_t* text, float width, float scale) const override;
  void DrawText(const char16_t* text, float x, float y, uint32_t argb, uint32_t flags, float scale) override;
  int32_t RegisterTexture(const char* name, bool* outIsNew) override;
  void LoadPendingTextures() override;
  void DrawQuad(uint32_t argb, int32_t texture, const Kovan_ConsoleRect& rect,
                const Kovan_ConsoleRect& textureRect) override;
  void FlushBatches() override;
};

Kovan_RenderConsoleCanvas& Kovan_RenderConsoleCanvas_Get();
// Wraps the console's createView hook (the game's or the default); Remove puts it back.
void Kovan_RenderConsoleCanvas_Install();
void Kovan_RenderConsoleCanvas_Remove();
