/*
 * Draws the tint element by borrowing the screen tint through a table of function pointers.
 * Kovan_Fsfx_SetScreenTintLink stores the table, and Render goes through it to read, replace, draw
 * and restore the settings. Without a complete table Render does nothing.
 */
#include "engine/render/fsfx/Kovan_PC_FsfxTint.h"

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"

namespace {

Kovan_Fsfx_ScreenTintLink g_xLink;

// The draw call is not counted, since it is optional; a table holding only that one counts as
// empty.
int32_t SettingsCallCount(const Kovan_Fsfx_ScreenTintLink& link) {
  return (link.getColour != nullptr) + (link.getStrength != nullptr) + (link.setColour != nullptr) +
         (link.setColourRaw != nullptr) + (link.setStrength != nullptr);
}

void Render(const Kovan_Fsfx_Element& element, float weight) {
  if (!Kovan_Fsfx_HasScreenTintLink()) return;
  const auto& tint = static_cast<const Kovan_Fsfx_Element_Tint&>(element);
  const Kovan_Vector4 colour = g_xLink.getColour();
  const float strength = g_xLink.getStrength();
  // Colours are percentages: a channel of 80 at weight 0.5 becomes 80 * 0.005 = 0.4.
  const float scale = 0.01f * weight;
  g_xLink.setColour(tint.m_afColour[0] * scale, tint.m_afColour[1] * scale, tint.m_afColour[2] * scale, 1.0f);
  g_xLink.setStrength(tint.m_fStrength * 0.01f);
  if (g_xLink.draw != nullptr) g_xLink.draw();
  // Goes through the raw setter because setColour would round the kept channels to 1/255 steps and
  // so alter them.
  g_xLink.setColourRaw(colour.x, colour.y, colour.z);
  g_xLink.setStrength(strength);
  Kovan_PC_InvalidateSceneCaptures();
}

}  // namespace

bool Kovan_Fsfx_SetScreenTintLink(const Kovan_Fsfx_ScreenTintLink& link) {
  const int32_t calls = SettingsCallCount(link);
  // All or none, so that Render can call the five pointers after a single check.
  if (calls != 0 && calls != 5) return false;
  g_xLink = link;
  return true;
}

bool Kovan_Fsfx_HasScreenTintLink() { return SettingsCallCount(g_xLink) == 5; }

void Kovan_PC_Fsfx_InstallTintPass() { Kovan_Fsfx_SetPass(kKovanFsfxTint, Render); }

void Kovan_PC_Fsfx_RemoveTintPass() { Kovan_Fsfx_SetPass(kKovanFsfxTint, nullptr); }
