/*
 * Draws the storage icon for prompts 1 to 4 out of a few textured quads, choosing them by the
 * prompt number in the storage state. BH_Storage_LoadIcons has to find both textures first; until
 * then their slots are -1 and nothing is drawn. All pieces go through one shared quad, so each is
 * filled and drawn before the next is begun.
 */
#include "game/persistence/BH_StorageIcon.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_QuadBatch.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "engine/render/Kovan_Texture.h"
#include "game/persistence/BH_Storage.h"

namespace {

constexpr float kStorageIconDegrees = 3.14159265f / 180.0f;
constexpr float kStoppedDiscAngle = 170.0f;
// A turn of the disc every 1.08 s.
constexpr float kDegreesPerMillisecond = 0.33333334f;
constexpr float kDiscSide = 32.0f;

int32_t g_iSaveIcon = -1;
int32_t g_iFullIcon = -1;
// The prompt the icon was last drawn for, so the log names each showing once.
int32_t g_iShownPrompt = 0;

// One quadrant of the save icon's atlas, by its top left texture coordinate.
struct Quadrant {
  float u, v;
};
constexpr Quadrant kBackground{0.0f, 0.5f};
constexpr Quadrant kDisc{0.0f, 0.0f};
constexpr Quadrant kWarning{0.5f, 0.5f};
constexpr Quadrant kError{0.5f, 0.0f};

int32_t FindTexture(const char* name) { return Kovan_Texture_FindByHash(Kovan_Hash_NameNoCase(name)); }

// Fills the shared quad and returns a reference to it, so the caller must place and draw it before
// calling this again. A size of 0.5 picks one quadrant, 1 the whole texture.
Kovan_Render_ScreenQuad& WhiteQuad(int32_t texture, float u, float v, float size) {
  Kovan_Render_ScreenQuad& quad = Kovan_Render_GetSharedScreenQuad();
  quad.SetUVRect(u, v, size, size);
  quad.corners[0].colour = 0xFFFFFFFF;
  quad.textureSlot = texture;
  return quad;
}

void DrawQuadrant(Quadrant quadrant, float x, float y, float side) {
  Kovan_Render_ScreenQuad& quad = WhiteQuad(g_iSaveIcon, quadrant.u, quadrant.v, 0.5f);
  quad.SetRect(x, y, side, side);
  quad.Draw(true);
}

void DrawDisc(float centreX, float centreY, float degrees) {
  Kovan_Render_ScreenQuad& quad = WhiteQuad(g_iSaveIcon, kDisc.u, kDisc.v, 0.5f);
  quad.SetRotatedRect(centreX, centreY, kDiscSide, kDiscSide, degrees * kStorageIconDegrees);
  quad.Draw(true);
}

float DiscAngle(uint32_t milliseconds) {
  // Rounded to whole degrees and wrapped: 90 ms gives 30, and 1080 ms gives 360, which wraps to 0.
  return static_cast<float>(std::lround(static_cast<float>(milliseconds) * kDegreesPerMillisecond) % 360);
}

}  // namespace

void BH_Storage_LoadIcons() {
  g_iSaveIcon = FindTexture(kBHSaveIconTexture);
  g_iFullIcon = FindTexture(kBHFullIconTexture);
}

void BH_Storage_DrawIcon(float screenWidth, float screenHeight, uint32_t milliseconds) {
  const int32_t prompt = BH_Storage_Get().m_iPrompt;
  if (g_iSaveIcon < 0 || g_iFullIcon < 0 || prompt < 1 || prompt > 4) {
    // Forgetting the prompt while nothing shows lets the same one be logged again when it returns.
    // Expired prompts, 5 to 7, end up here.
    g_iShownPrompt = 0;
    return;
  }
  if (prompt != g_iShownPrompt) std::printf("storage: the icon of prompt %d shows\n", prompt);
  g_iShownPrompt = prompt;
  // On a 1920 by 1080 screen this is 1728, 108. Only the position follows the screen; the sizes
  // below are fixed.
  const float c = 0.9f * screenWidth, d = 0.1f * screenHeight;
  DrawQuadrant(kBackground, c, d, 42.0f);
  // Drawn before the switch so that the warning or error sign comes after the stopped disc. The
  // offset of 21 is half the background's side of 42, which centres the disc on it vertically.
  if (prompt == 2 || prompt == 3) DrawDisc(c + 4.0f, d + 21.0f, kStoppedDiscAngle);
  switch (prompt) {
    case 1: DrawDisc(c + 4.0f, d + 21.0f, DiscAngle(milliseconds)); break;
    case 2: DrawQuadrant(kWarning, c + 10.0f, d + 4.0f, 32.0f); break;
    case 3: DrawQuadrant(kError, c, d + 2.0f, 38.0f); break;
    default: {
      Kovan_Render_ScreenQuad& quad = WhiteQuad(g_iFullIcon, 0.0f, 0.0f, 1.0f);
      quad.SetRect(c - 2.0f, d - 2.0f, 45.0f, 45.0f);
      quad.Draw(true);
    }
  }
  Kovan_PC_FlushQuadBatches();
}
