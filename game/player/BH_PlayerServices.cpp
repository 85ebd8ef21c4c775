/*
 * Keeps one process-wide services pointer, with a default object standing in while none is
 * installed, and draws screen text through the font module.
 */
#include "game/player/BH_PlayerServices.h"

#include "engine/files/text/Kovan_FontTable.h"
#include "engine/render/Kovan_Font.h"

namespace {

BH_PlayerServices g_xDefaults;
BH_PlayerServices* g_pxInstalled = nullptr;

}  // namespace

// The font is the only service already here: its drawing is the default.
void BH_PlayerServices::DrawScreenText(uint32_t fontHash, const float rectangle[4], uint32_t colour, uint32_t flags,
                                       const char* text) {
  // Selecting returns the font that was current, which is put back after printing so later text
  // keeps its font.
  const int32_t previous = Kovan_Font_Select(Kovan_Font_FindByHash(fontHash));
  const Kovan_FontRect clip = {rectangle[0], rectangle[1], rectangle[2], rectangle[3]};
  Kovan_Font_PrintInRectA(&clip, 0.0f, 0.0f, 1.0f, 1.0f, colour, flags, text);
  Kovan_Font_Select(previous);
}

// Only the pointer is kept, so the caller's object must outlive its installation.
void BH_PlayerServices_Install(BH_PlayerServices* services) { g_pxInstalled = services; }

BH_PlayerServices& BH_PlayerServices_Get() { return g_pxInstalled != nullptr ? *g_pxInstalled : g_xDefaults; }
