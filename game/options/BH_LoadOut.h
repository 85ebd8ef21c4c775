#pragma once
// The in-level load-out page (a pistol, a secondary and a primary weapon) and the HUD's
// helper texts, whose pad-button glyphs name the keys bound on the PC. The console
// entries exist while a level is played outside the front end.
//
// Main thread only.

#include <cstdint>

inline constexpr int32_t kBHWeaponCount = 24;
inline constexpr uint32_t kBHLoadOutPage = 0x1410F8A8u;

// The weapon table and the equipping of a confirmed load-out. The default knows the 24
// weapon indices and equips nothing (it records "Weapons.EquipLoadOut").
class BH_LoadOutWeapons {
 public:
  virtual ~BH_LoadOutWeapons() = default;
  virtual bool IsWeapon(int32_t index);
  virtual void Equip(int32_t pistol, int32_t secondary, int32_t primary);
};
void BH_LoadOut_SetWeapons(BH_LoadOutWeapons* weapons);  // null: the default

// The local player's current hint (text key and table hashes), from its player record;
// false without a record. The default has none.
using BH_HelperHintSource = bool (*)(uint32_t* keyHash, uint32_t* tableHash);
void BH_LoadOut_SetHintSource(BH_HelperHintSource source);  // null: the default

struct BH_LoadOutState {
  int32_t m_aiSlots[3] = {20, 12, 0};
  int32_t m_iHighlightedWeapon = kBHWeaponCount;
  int32_t m_iHighlightedClass = 0;
  bool m_bAutoBack = false;
  int32_t m_iSlot = 0;
  bool m_bRequestAllowed = true;
  bool m_bRegistered = false;
  // The page's opening stopped the game clock; its closing starts it again.
  bool m_bPaused = false;
};
const BH_LoadOutState& BH_LoadOut_GetState();

void BH_LoadOut_Init();
void BH_LoadOut_Shutdown();

// The hint's text with each glyph of its actions replaced by that action's key name;
// out holds at most `capacity` characters with the terminator.
void BH_LoadOut_ReplaceGlyphs(const char16_t* text, int32_t firstAction, int32_t secondAction, char16_t* out,
                              int32_t capacity);
