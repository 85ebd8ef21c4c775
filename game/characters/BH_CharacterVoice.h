#pragma once
// BH_CharacterVoice: the two cries a client character gives, each named by its resource
// (the pain sound and the death sound). A hit cries out only while the last cry of pain
// has ended, so a burst of hits is one cry; a death stops the death cry it may still be
// giving and starts it again. Each cry plays at the character's place and is released
// once it has ended; the voice stops both when it goes.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

class Kovan_PropertySet;
class Kovan_SoundEvent;

// The resource's keys naming the two sound events.
inline constexpr uint32_t kBHPainSoundKey = 0x003462d6;
inline constexpr uint32_t kBHDeathSoundKey = 0x05b09274;

class BH_CharacterVoice {
 public:
  BH_CharacterVoice() = default;
  ~BH_CharacterVoice();
  BH_CharacterVoice(const BH_CharacterVoice&) = delete;
  BH_CharacterVoice& operator=(const BH_CharacterVoice&) = delete;

  // The sound events the resource names (a name with no loaded event gives no cry).
  void Bind(const Kovan_PropertySet& resource);
  // True when a cry started.
  bool CryInPain(const Kovan_Vector3& at, uint32_t ownerGuid);
  bool CryInDeath(const Kovan_Vector3& at, uint32_t ownerGuid);
  // Once a frame: the cries that have ended give their instances back.
  void ReleaseEnded();
  uint32_t GetSoundName(int32_t cry) const { return m_auNames[cry]; }
  int32_t GetHandle(int32_t cry) const { return m_aiHandles[cry]; }

  static constexpr int32_t kPain = 0;
  static constexpr int32_t kDeath = 1;

 private:
  bool Cry(int32_t cry, const Kovan_Vector3& at, uint32_t ownerGuid);

  Kovan_SoundEvent* m_apxEvents[2] = {nullptr, nullptr};
  uint32_t m_auNames[2] = {0, 0};
  int32_t m_aiHandles[2] = {-1, -1};
};
