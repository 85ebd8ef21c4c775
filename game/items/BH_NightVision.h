#pragma once
// BH_NightVision: the night-vision goggles of a character's "PermanentlyActive" group,
// always out (use state 3). A use switches them, 3 -> 5 -> 6 -> 7 -> back to 3: out of
// cover the holder's animation raises the switch flag (0x8000000) in 5; in cover the
// cover move switches them on 0.95 s into 5, or off 0.44 s into it. The holder is told
// the new view as it switches.

#include <cstdint>

#include "game/items/BH_Item.h"

inline constexpr uint32_t kBHNightVisionKey = 0xCF134E00;  // "NightVision"
inline constexpr uint32_t kBHNightVisionSwitchFlag = 0x8000000;
inline constexpr float kBHNightVisionOnInCover = 0.95f;
inline constexpr float kBHNightVisionOffInCover = 0.44f;

class BH_NightVision : public BH_Item {
 public:
  // normalView: the view setting of the holder while the goggles are off.
  BH_NightVision(BH_ItemGroup* group, uint32_t definition, int32_t normalView);

  // Starts a switch from rest; false while one is under way.
  bool Switch();
  bool Toggle();
  bool IsOn() const { return m_bOn; }
  int32_t GetNormalView() const { return m_iNormalView; }

 protected:
  void UpdateClient(BH_ItemHolder& holder, float dt) override;
  void UpdateServer(BH_ItemHolder& holder, float dt) override;

 private:
  void StepStart(BH_ItemHolder& holder);
  void SwitchNow(BH_ItemHolder& holder);

  int32_t m_iNormalView = 0;
  bool m_bOn = false;
};
