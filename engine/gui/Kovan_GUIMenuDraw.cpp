/*
 * Passes menu text calls on to an installed function table and draws boxes at once through the
 * renderer's shared quad. Each text call checks the table and then its entry, so menus still run
 * before a table is set.
 */
#include "engine/gui/Kovan_GUIMenuDraw.h"

#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"

namespace {

// Only the address is kept, so the table must outlive its use here or be taken out with a null
// SetTextLink.
const Kovan_GUIMenu_TextLink* g_pTextLink = nullptr;

}  // namespace

void Kovan_GUIMenu_SetTextLink(const Kovan_GUIMenu_TextLink* link) { g_pTextLink = link; }
const Kovan_GUIMenu_TextLink* Kovan_GUIMenu_GetTextLink() { return g_pTextLink; }

float Kovan_GUIMenu_MeasureTextWidth(const Kovan_GUIMenu_TextRequest& request) {
  return g_pTextLink != nullptr && g_pTextLink->measureWidth != nullptr ? g_pTextLink->measureWidth(request) : 0.0f;
}

float Kovan_GUIMenu_MeasureTextHeight(const Kovan_GUIMenu_TextRequest& request) {
  return g_pTextLink != nullptr && g_pTextLink->measureHeight != nullptr ? g_pTextLink->measureHeight(request) : 0.0f;
}

void Kovan_GUIMenu_DrawText(const Kovan_GUIMenu_TextRequest& request) {
  if (g_pTextLink != nullptr && g_pTextLink->draw != nullptr) g_pTextLink->draw(request);
}

int32_t Kovan_GUIMenu_FindFont(uint32_t nameHash) {
  return g_pTextLink != nullptr && g_pTextLink->findFont != nullptr ? g_pTextLink->findFont(nameHash) : -1;
}

void Kovan_GUIMenu_DrawBox(const Kovan_GUIMenu_Rect& rect, uint32_t argb, int32_t textureSlot, int32_t blendPreset) {
  // The quad is shared, so the rectangle, UVs, colour, texture slot and blend are set anew before
  // each draw.
  Kovan_Render_ScreenQuad& quad = Kovan_Render_GetSharedScreenQuad();
  quad.SetRect(rect.left, rect.top, rect.Width(), rect.Height());
  quad.SetUVRect(0.0f, 0.0f, 1.0f, 1.0f);
  quad.corners[0].colour = argb;
  quad.textureSlot = textureSlot;
  quad.blendPreset = blendPreset;
  quad.Draw(true);
}

void Kovan_GUIMenu_FlushBatches() { Kovan_PC_FlushBatches(); }
