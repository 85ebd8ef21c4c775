/*
 * Turns private-use characters in a text into pad-button pictures, and names the input of a
 * control action for such texts. The font's hooks reduce a character to an icon code, find that
 * icon's tile, then measure or draw it. They share the tile indices filled after the icon
 * container is loaded; until then no code resolves and the font is left to its own glyphs. The
 * hooks can therefore be installed before or after the load.
 */
#include "game/frontend/BH_ButtonGlyphs.h"

#include <cmath>
#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/files/text/Kovan_FontTable.h"
#include "engine/render/Kovan_Font.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/render/Kovan_TextureTile.h"
#include "game/frontend/BH_FrontEndState.h"
#include "game/options/BH_KeyBindings.h"
#include "platform/files/Kovan_PlatformPath.h"

namespace {

constexpr const char* kIconContainer = "graphics/btn_pc.kvr";
constexpr int32_t kPermanentPool = 1;
constexpr char16_t kFirstIcon = 0xE800, kFirstAlias = 0xE900, kLastAlias = 0xE916;
constexpr char16_t kSpacingGlyph = 14;
constexpr float kAtlasInset = 0.0019f;
constexpr int32_t kControlActions = 21;

struct Icon {
  char16_t m_uCode;
  const char* m_pcFile;
};
// The codes are neither in order nor without gaps (0xE808 stands before 0xE807, and 0xE827 and
// 0xE82C are absent), so an icon is found by searching for its code, never by subtracting the
// first one. The position in this table is also the position in g_aiTiles.
constexpr Icon kIcons[kBHButtonIcons] = {{0xE802, "xbuttonup.tga"},
                                         {0xE801, "abuttonup.tga"},
                                         {0xE803, "ybuttonup.tga"},
                                         {0xE804, "bbuttonup.tga"},
                                         {0xE805, "dpad.tga"},
                                         {0xE806, "dpad_up.tga"},
                                         {0xE808, "dpad_down.tga"},
                                         {0xE809, "dpad_left.tga"},
                                         {0xE807, "dpad_right.tga"},
                                         {0xE80A, "startbutton.tga"},
                                         {0xE80B, "backbutton.tga"},
                                         {0xE80C, "lbbutton.tga"},
                                         {0xE80D, "ltbutton.tga"},
                                         {0xE80E, "rbbutton.tga"},
                                         {0xE80F, "rtbutton.tga"},
                                         {0xE810, "lstickleftandright.tga"},
                                         {0xE811, "lstickupanddown.tga"},
                                         {0xE812, "lstickleft.tga"},
                                         {0xE813, "lstickright.tga"},
                                         {0xE814, "lstickup.tga"},
                                         {0xE815, "lstickdown.tga"},
                                         {0xE816, "lstickclick.tga"},
                                         {0xE817, "rstickleftandright.tga"},
                                         {0xE818, "rstickupanddown.tga"},
                                         {0xE819, "rstickleft.tga"},
                                         {0xE81A, "rstickright.tga"},
                                         {0xE81B, "rstickup.tga"},
                                         {0xE81C, "rstickdown.tga"},
                                         {0xE81D, "rstickclick.tga"},
                                         {0xE820, "lstick.tga"},
                                         {0xE821, "rstick.tga"},
                                         {0xE81E, "tick.tga"},
                                         {0xE81F, "cross.tga"},
                                         {0xE822, "mouse.tga"},
                                         {0xE823, "cursor_left.tga"},
                                         {0xE824, "cursor_right.tga"},
                                         {0xE825, "cursor_up.tga"},
                                         {0xE826, "cursor_down.tga"},
                                         {0xE828, "mouse_left.tga"},
                                         {0xE829, "mouse_right.tga"},
                                         {0xE82A, "assault_death.tga"},
                                         {0xE82B, "brutal_death.tga"},
                                         {0xE82D, "frag_death.tga"},
                                         {0xE82E, "gl_death.tga"},
                                         {0xE82F, "lmg_death.tga"},
                                         {0xE830, "pistol_death.tga"},
                                         {0xE831, "shotg_death.tga"},
                                         {0xE832, "smg_death.tga"},
                                         {0xE833, "sniper_death.tga"},
                                         {0xE834, "suicide_death.tga"},
                                         {0xE835, "team_death.tga"},
                                         {0xE836, "assisted.tga"}};
// The icon of each action code from 0xE900 on.
constexpr char16_t kAliasIcons[kBHButtonAliases] = {
    0xE801, 0xE801, 0xE801, 0xE801, 0xE801, 0xE801, 0xE801, 0xE801, 0xE801, 0xE804, 0xE802, 0xE816,
    0xE80C, 0xE81D, 0xE801, 0xE804, 0xE801, 0xE801, 0xE809, 0xE807, 0xE806, 0xE808, 0xE805};
// Indexed by action. These are icon codes, not the 0xE900 aliases; actions 11 and 12 hold a plain
// space, which lies below the icon range and so resolves to no button.
constexpr char16_t kPadActionCodes[kControlActions] = {
    0xE806, 0xE808, 0xE809, 0xE807, 0xE816, 0xE80C, 0xE804, 0xE80E, 0xE80F, 0xE80D, 0xE803,
    0x0020, 0x0020, 0xE801, 0xE802, 0xE806, 0xE80B, 0xE801, 0xE801, 0xE801, 0xE801};

// Parallel to kIcons; a negative entry is an icon without a tile. The zeros it starts with would
// pass for tile 0, which is why g_bTilesFound must be asked first.
int32_t g_aiTiles[kBHButtonIcons] = {};
bool g_bTilesFound = false;
// The one glyph handed out by SubstituteGlyph. Each successful call overwrites it, so a returned
// pointer describes only the latest code.
Kovan_Font_Glyph g_xGlyph;

// The tile is fetched by index at each call and not kept as a pointer. An icon with no index or no
// tile gives null, which callers treat as not a button.
const Kovan_TextureTile* TileOf(char16_t icon) {
  if (!g_bTilesFound) return nullptr;
  for (int32_t i = 0; i < kBHButtonIcons; ++i) {
    if (kIcons[i].m_uCode != icon || g_aiTiles[i] < 0) continue;
    if (const Kovan_TextureTile* tile = Kovan_TextureTile_Get(g_aiTiles[i])) return tile;
  }
  return nullptr;
}

const Kovan_Font_Glyph* SubstituteGlyph(char16_t code, uint32_t) {
  const char16_t icon = BH_ButtonGlyph_Resolve(code);
  const Kovan_TextureTile* tile = icon != 0 ? TileOf(icon) : nullptr;
  if (tile == nullptr) return nullptr;
  g_xGlyph = Kovan_Font_Glyph{};
  // The glyph keeps the code from the text, alias or icon, so DrawIcon can resolve the same
  // character again when it is drawn.
  g_xGlyph.m_uCharacter = code;
  // The width at size 1: a tile from U 0.25 to 0.5 of a texture 256 wide gives 64. DrawIcon uses
  // the same product times the size, so the measured and the drawn width agree; change both
  // together.
  g_xGlyph.m_fWidth = (tile->m_fEndU - tile->m_fStartU) * tile->m_fTextureWidth;
  return &g_xGlyph;
}

// False means nothing was drawn and the character is no loaded button; true means the quad has
// been drawn here.
bool DrawIcon(const Kovan_Font_Glyph* glyph, float x, float y, float size, uint32_t colour, uint32_t) {
  const char16_t icon = glyph != nullptr ? BH_ButtonGlyph_Resolve(glyph->m_uCharacter) : 0;
  const Kovan_TextureTile* tile = icon != 0 ? TileOf(icon) : nullptr;
  if (tile == nullptr) return false;
  const float width = (tile->m_fEndU - tile->m_fStartU) * tile->m_fTextureWidth * size;
  const float height = (tile->m_fEndV - tile->m_fStartV) * tile->m_fTextureHeight * size;
  Kovan_Render_ScreenQuad& quad = Kovan_Render_GetSharedScreenQuad();
  // Centres the picture in the text line, rounded down to a whole unit: a line of 32 and a picture
  // 25 high give 3.5, so it moves down by 3. A picture 40 high gives -4 and stands out equally
  // above and below.
  quad.SetRect(x, y + std::floor((size * Kovan_Font_GetLineHeight() - height) * 0.5f), width, height);
  // The start corner stays exact and only the extent shrinks, so sampling stops just short of the
  // right and bottom edges, where texture filtering could mix in a neighbouring tile.
  quad.SetUVRect(tile->m_fStartU, tile->m_fStartV, tile->m_fEndU - tile->m_fStartU - kAtlasInset,
                 tile->m_fEndV - tile->m_fStartV - kAtlasInset);
  // The icon takes only the text's alpha.
  quad.SetCornerColours(colour | 0x00FFFFFFu, colour | 0x00FFFFFFu, colour | 0x00FFFFFFu,
                        colour | 0x00FFFFFFu);
  quad.textureSlot = tile->m_iSlot;
  quad.Draw(true);
  return true;
}

// A font's glyph 14 sets a uniform letter spacing.
float ExtraKerning(char16_t, char16_t second, float size, uint32_t flags) {
  const Kovan_Font* font = Kovan_Font_GetCurrent();
  // A second character of 0 has nothing after the first to be spaced from.
  if (font == nullptr || second == 0) return 0.0f;
  const Kovan_Font_Glyph* spacing = Kovan_Font_FindGlyph(font, kSpacingGlyph, flags, nullptr);
  // The character is compared as well, so a glyph found under another code adds no spacing.
  return spacing != nullptr && spacing->m_uCharacter == kSpacingGlyph ? spacing->m_fWidth * size : 0.0f;
}

}  // namespace

// An alias is replaced once and then looked up like an icon: 0xE909 is entry 9 of kAliasIcons,
// 0xE804, the picture "bbuttonup.tga". A code in the range but not in the table, such as 0xE800,
// gives 0.
char16_t BH_ButtonGlyph_Resolve(char16_t code) {
  // Ordinary text leaves here, before the search through the table.
  if (code < kFirstIcon) return 0;
  if (code >= kFirstAlias && code <= kLastAlias) code = kAliasIcons[code - kFirstAlias];
  for (const Icon& icon : kIcons)
    if (icon.m_uCode == code) return TileOf(code) != nullptr ? code : 0;
  return 0;
}

// Can be called again after the tile table changes, as every entry is overwritten. The flag is set
// even if some names were not found; those icons stay negative and fail one by one.
void BH_ButtonGlyph_FindTiles() {
  for (int32_t i = 0; i < kBHButtonIcons; ++i)
    g_aiTiles[i] = Kovan_TextureTile_FindIndex(Kovan_Hash_NameNoCase(kIcons[i].m_pcFile));
  g_bTilesFound = true;
}

// Gives the code whether or not its picture is loaded, unlike BH_ButtonGlyph_Resolve.
char16_t BH_Controls_GetActionGlyph(int32_t action) {
  return action >= 0 && action < kControlActions ? kPadActionCodes[action] : 0;
}

bool BH_ButtonGlyph_LoadIcons() {
  std::string resolved;
  // The path is resolved only to learn that the container exists; the load itself takes the
  // content name. If either step fails on the first load, g_bTilesFound stays false and every code
  // resolves to 0.
  if (Kovan_Platform_ResolveContentPath(kIconContainer, Kovan_PathKind::kExistingFile, &resolved) !=
          Kovan_PathStatus::kOk ||
      !Kovan_ResourceGroup_LoadFile(kIconContainer, kPermanentPool))
    return false;
  Kovan_TextureTile_ResolveSlots();
  BH_ButtonGlyph_FindTiles();
  return true;
}

void BH_ButtonGlyph_InstallHooks() {
  Kovan_FontTextHooks hooks;
  hooks.replacementCharacter = [](uint32_t) { return u'?'; };
  hooks.substituteGlyph = SubstituteGlyph;
  hooks.drawIcon = DrawIcon;
  hooks.extraKerning = ExtraKerning;
  Kovan_Font_SetTextHooks(hooks);
}

int32_t BH_Controls_GetActionInputText(int32_t action, char16_t* out, int32_t capacity, bool keysOnly) {
  if (action < 0 || action >= kControlActions || capacity < 1) {
    // A bad action still leaves an empty string wherever there is room for the terminator.
    if (capacity >= 1) out[0] = 0;
    return 0;
  }
  if (keysOnly || !BH_FrontEnd_GetState().m_bHas360Pad) {
    // Binding 0 is the primary key. The key's name is written straight into the caller's buffer,
    // and its length is then counted from what was written.
    BH_KeyBindings_GetKeyName(BH_KeyBindings_GetKey(action, 0), out, static_cast<size_t>(capacity));
    return static_cast<int32_t>(std::char_traits<char16_t>::length(out));
  }
  if (capacity < 2) return 0;
  // One character and its terminator, so the pad case always returns 1, also for actions 11 and
  // 12, whose text is a single space.
  out[0] = kPadActionCodes[action];
  out[1] = 0;
  return 1;
}
