#include "engine/render/Kovan_RenderConsoleCanvas.h"

#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleViewTop.h"
#include "engine/render/Kovan_Font.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "engine/render/Kovan_Texture.h"

namespace {

Kovan_ConsoleView* (*g_pPreviousCreateView)() = nullptr;

Kovan_ConsoleView* CreateViewOnCanvas() {
  Kovan_ConsoleView* view = g_pPreviousCreateView != nullptr ? g_pPreviousCreateView() : nullptr;
  if (auto* top = dynamic_cast<Kovan_ConsoleViewTop*>(view)) top->SetCanvas(&Kovan_RenderConsoleCanvas_Get());
  return view;
}

}  // namespace

float Kovan_RenderConsoleCanvas::ScreenWidth() const { return static_cast<float>(Kovan_PC_GetBackBufferWidth()); }
float Kovan_RenderConsoleCanvas::ScreenHeight() const {
  return static_cast<float>(Kovan_PC_GetBackBufferHeight());
}
bool Kovan_RenderConsoleCanvas::FontExists(int32_t font) const { return Kovan_Font_Get(font) != nullptr; }
int32_t Kovan_RenderConsoleCanvas::FindFont(const char* name) const { return Kovan_Font_FindByName(name); }
void Kovan_RenderConsoleCanvas::SelectFont(int32_t font) { Kovan_Font_Select(font); }

float Kovan_RenderConsoleCanvas::LineHeight(int32_t font) const {
  Kovan_Font_Select(font);
  return Kovan_Font_GetLineHeight();
}

float Kovan_RenderConsoleCanvas::TextWidth(int32_t font, const char16_t* text, int32_t count, float scale) const {
  Kovan_Font_Select(font);
  return Kovan_Font_GetTextWidthW(text, scale, count);
}

int32_t Kovan_RenderConsoleCanvas::FindLineBreak(int32_t font, const char16_t* text, float width,
                                                 float scale) const {
  if (text == nullptr) return -1;
  Kovan_Font_Select(font);
  const Kovan_FontLine line = Kovan_Font_BreakLine(text, width, scale * Kovan_Font_GetScale(font));
  return *line.end == 0 ? -1 : static_cast<int32_t>(line.end - text);
}

void Kovan_RenderConsoleCanvas::DrawText(const char16_t* text, float x, float y, uint32_t argb, uint32_t flags,
                                         float scale) {
  Kovan_Font_DrawText({text, nullptr, x, y, 1.0f, scale, argb, flags});
}

int32_t Kovan_RenderConsoleCanvas::RegisterTexture(const char* name, bool* outIsNew) {
  Kovan_TextureRegistration registration;
  registration.m_pName = name;
  registration.m_iPool = Kovan_Texture_GetCurrentPool();
  registration.m_pbIsNew = outIsNew;
  return Kovan_Texture_Register(registration);
}

void Kovan_RenderConsoleCanvas::LoadPendingTextures() { Kovan_Texture_LoadPending(); }

void Kovan_RenderConsoleCanvas::DrawQuad(uint32_t argb, int32_t texture, const Kovan_ConsoleRect& rect,
                                         const Kovan_ConsoleRect& textureRect) {
  Kovan_Render_ScreenQuad& quad = Kovan_Render_GetSharedScreenQuad();
  quad.textureSlot = texture;
  quad.blendPreset = 1;
  quad.corners[0].colour = argb;
  quad.SetRect(rect.x, rect.y, rect.width, rect.height);
  quad.SetUVRect(textureRect.x, textureRect.y, textureRect.width, textureRect.height);
  quad.Draw(true);
}

void Kovan_RenderConsoleCanvas::FlushBatches() { Kovan_PC_FlushBatches(); }

Kovan_RenderConsoleCanvas& Kovan_RenderConsoleCanvas_Get() {
  static Kovan_RenderConsoleCanvas canvas;
  return canvas;
}

void Kovan_RenderConsoleCanvas_Install() {
  Kovan_ConsoleHooks& hooks = Kovan_Console_Hooks();
  if (hooks.createView == CreateViewOnCanvas) return;
  g_pPreviousCreateView = hooks.createView;
  hooks.createView = CreateViewOnCanvas;
}

void Kovan_RenderConsoleCanvas_Remove() {
  Kovan_ConsoleHooks& hooks = Kovan_Console_Hooks();
  if (hooks.createView == CreateViewOnCanvas) hooks.createView = g_pPreviousCreateView;
  g_pPreviousCreateView = nullptr;
}
