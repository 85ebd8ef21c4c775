#pragma once
// BH_Torch: the torch of a character's "PermanentlyActive" group, always out (use state 3).
// A use lights it: it is lit exactly from leaving 3 for 6 until it leaves 6 for 3, the
// holder's light (its projector at the "light" marker) made and switched on then, and
// switched off and freed at the end. A hit makes a lit torch flicker: dark at once, then
// for a second one frame lit after each 0.2 s dark, then lit again.

#include <cstdint>
#include <optional>

#include "game/items/BH_Item.h"

inline constexpr uint32_t kBHTorchKey = 0x0696D3FC;  // "Torch"
inline constexpr float kBHTorchFlickerSeconds = 1.0f;
inline constexpr float kBHTorchFlickerGap = 0.2f;

// The torch's projector as its definition set ("InventoryItems") gives it; a value the set
// leaves out keeps the projector's own. Textures are name hashes.
struct BH_TorchProjectorValues {
  std::optional<float> m_fAngle;  // the field of view, radians
  std::optional<uint32_t> m_uColour;  // packed 0xAARRGGBB
  std::optional<float> m_fNear;
  std::optional<float> m_fFar;
  // The projector casts its own shadow (flags 0x12 at strength 1.0).
  bool m_bShadowed = false;
  std::optional<float> m_fFadeStart;
  std::optional<float> m_fFadeRange;
  std::optional<float> m_fIntensity;
  std::optional<uint32_t> m_uTexture;
  std::optional<uint32_t> m_uFalloffTexture;
};

inline constexpr uint32_t kBHTorchAngleKey = 0x88CA3CE6;
inline constexpr uint32_t kBHTorchColourKey = 0xF8CA0DF9;
inline constexpr uint32_t kBHTorchNearKey = 0xF5A2F3C0;
inline constexpr uint32_t kBHTorchFarKey = 0x19667F7D;
inline constexpr uint32_t kBHTorchShadowKey = 0xF04E43B8;
inline constexpr uint32_t kBHTorchFadeStartKey = 0x3E2906D4;
inline constexpr uint32_t kBHTorchFadeRangeKey = 0x3E2905E6;
inline constexpr uint32_t kBHTorchIntensityKey = 0x86F4863A;
inline constexpr uint32_t kBHTorchTextureKey = 0x03048CB4;
inline constexpr uint32_t kBHTorchFalloffTextureKey = 0x9F6F7A18;

// The values of a torch definition; all left out without its set.
BH_TorchProjectorValues BH_Torch_ReadProjector(uint32_t definition);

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
