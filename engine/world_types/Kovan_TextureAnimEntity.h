#pragma once
// Kovan_TextureAnimEntity (engine type 43): lets a level switch and speed up a texture
// animation through trigger messages. Whenever its animation, index or speed changes
// (and once shortly after it is made) it broadcasts message 151 to every machine, where
// the engine dispatcher hands it to the texture-animation table.
//
// Record (version 1): version word; from version 1 the server entity record; the
// animation's name hash (0: nothing to control), the state index, the speed factor.
// Message 26 {mask, index, speed}: mask bit 0 sets the index, bit 1 the speed.

#include <cstdint>

#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr uint16_t kKovanTypeTextureAnim = 43;
inline constexpr uint16_t kKovanMsgTextureAnimControl = 26;
inline constexpr uint16_t kKovanMsgTextureAnimState = 151;
// The index travels as one byte, so larger ones are refused rather than cut.
inline constexpr uint32_t kKovanTextureAnimMaxIndex = 255;

class Kovan_TextureAnimEntity : public Kovan_ServerEntity {
 public:
  explicit Kovan_TextureAnimEntity(uint32_t guid);

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void PostLoad() override;
  void Update() override;
  bool IsNetworked() const override { return false; }
  bool IsSaveable() const override { return true; }

  uint32_t GetAnimationHash() const { return m_uAnimationHash; }
  uint32_t GetIndex() const { return m_uIndex; }
  float GetSpeed() const { return m_fSpeed; }

 private:
  void SetIndex(uint32_t index);

  uint32_t m_uAnimationHash = 0;
  uint32_t m_uIndex = 0;
  float m_fSpeed = 1.0f;
};

// The level's creator: the entity with its record read (guid 999 takes a run-time guid);
// nothing when it cannot be allocated.
void Kovan_TextureAnimEntity_Create(uint32_t guid, Kovan_Stream& record);

// Message 151's speed: the factor x 100, to the nearest value, halves to the even one.
int16_t Kovan_TextureAnim_SpeedPercent(float speed);
