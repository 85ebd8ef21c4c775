#pragma once
// BH_Torch: the torch of a character's "PermanentlyActive" group, always out (use state 3).
// A use lights it: it is lit exactly from leaving 3 for 6 until it leaves 6 for 3, the
// holder's light (its projector at the "light" marker) made and switched on then, and
// switched off and freed at the end. A hit makes a lit torch flicker: dark at once, then
// for a second one frame lit after each 0.2 s dark, then lit again.

#include <cstdint>

#include "game/items/BH_Item.h"

inline constexpr uint32_t kBHTorchKey = 0x0696D3FC;  // "Torch"
inline constexpr float kBHTorchFlickerSeconds = 1.0f;
inline constexpr float kBHTorchFlickerGap = 0.2f;

class BH_Torch : public BH_Item {
 public:
  // The torch of the character's torch definition.
  BH_Torch(BH_ItemGroup* group, uint32_t definition);

  void Flicker();
  // A torch at rest is lit, a lit one put out; false while it is between the two.
  bool Switch();
  bool IsLit() const { return m_bLit; }
  float GetFlickerTime() const { return m_fFlickerTime; }

 protected:
  void OnStateChanged(uint32_t from, uint32_t to) override;
  void UpdateClient(BH_ItemHolder& holder, float dt) override;
  void UpdateServer(BH_ItemHolder& holder, float dt) override;

 private:
  void SetLight(bool lit);
  void StepFlicker(float dt);

  float m_fFlickerTime = 0.0f;
  float m_fFlickerGap = 0.0f;
  bool m_bLit = false;
};
