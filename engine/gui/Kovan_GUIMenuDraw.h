#pragma once
// How menus reach the 2D layer. Boxes and images go through the renderer's screen
// quads. Text measuring and drawing belong to the fonts, which sit beside the GUI: they
// are reached through this table, installed from above (a null entry measures 0 and
// draws nothing).

#include <cstdint>

#include "engine/gui/Kovan_GUIMenuTypes.h"

class Kovan_TextEffect;

struct Kovan_GUIMenu_TextRequest {
  const char16_t* m_pText = nullptr;
  Kovan_GUIMenu_Rect m_xRect;  // the box the text is laid out in
  float m_fX = 0.0f, m_fY = 0.0f;  // pen offset inside the box
  float m_fLineSpacing = 1.0f;
  float m_fSize = 1.0f;
  uint32_t m_uColour = 0xFFFFFFFF;  // ARGB
  uint32_t m_uFlags = 0;
  int32_t m_iFont = -1;  // -1 the current font
  int32_t m_iBlend = 1;  // the blend preset of the glyph quads
  // Shows only the characters the effect has revealed; null shows the whole text.
  const Kovan_TextEffect* m_pReveal = nullptr;
};

struct Kovan_GUIMenu_TextLink {
  // Width and height of the text laid out in the request's box.
  float (*measureWidth)(const Kovan_GUIMenu_TextRequest& request) = nullptr;
  float (*measureHeight)(const Kovan_GUIMenu_TextRequest& request) = nullptr;
  void (*draw)(const Kovan_GUIMenu_TextRequest& request) = nullptr;
  // The font slot of a name hash, -1 when no loaded font has it.
  int32_t (*findFont)(uint32_t nameHash) = nullptr;
};

// Null removes the table.
void Kovan_GUIMenu_SetTextLink(const Kovan_GUIMenu_TextLink* link);
const Kovan_GUIMenu_TextLink* Kovan_GUIMenu_GetTextLink();
float Kovan_GUIMenu_MeasureTextWidth(const Kovan_GUIMenu_TextRequest& request);
float Kovan_GUIMenu_MeasureTextHeight(const Kovan_GUIMenu_TextRequest& request);
void Kovan_GUIMenu_DrawText(const Kovan_GUIMenu_TextRequest& request);
int32_t Kovan_GUIMenu_FindFont(uint32_t nameHash);

// A filled box (texture slot -1: untextured) through the shared screen quad.
void Kovan_GUIMenu_DrawBox(const Kovan_GUIMenu_Rect& rect, uint32_t argb, int32_t textureSlot, int32_t blendPreset);
// Draws what the 2D batches hold, so later children layer above earlier ones.
void Kovan_GUIMenu_FlushBatches();
