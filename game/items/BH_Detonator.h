#pragma once
// BH_Detonator: the detonator of a character's "PermanentlyActive" group, always out (use
// state 3). A use presses it, 3 -> 5 -> 6 -> 7 -> back to 3: in 5 the holder's press
// animation raises its detonate flag (0x4000000), which sets off every armed placed
// charge once, or its done flag (0x200); a holder without the animation presses at once.

#include <cstdint>

#include "game/items/BH_Item.h"

inline constexpr uint32_t kBHDetonatorKey = 0xA28AC988;  // "Detonator"
inline constexpr uint32_t kBHDetonateFlag = 0x4000000;
inline constexpr uint32_t kBHUseDoneFlag = 0x200;

class BH_Detonator : public BH_Item {
 public:
  BH_Detonator(BH_ItemGroup* group, uint32_t definition);

  // Starts a press from rest; false when the detonator may not be used now.
  bool Press();
  // The charges the last press set off.
  int32_t GetLastDetonated() const { return m_iDetonated; }

 protected:
  void OnStateChanged(uint32_t from, uint32_t to) override;
  void UpdateClient(BH_ItemHolder& holder, float dt) override;
  void UpdateServer(BH_ItemHolder& holder, float dt) override;
  bool CanUse(uint32_t action, uint32_t argument) const override;

 private:
  void StepPress(uint32_t flags, bool client);

  bool m_bFired = false;
  int32_t m_iDetonated = 0;
};
