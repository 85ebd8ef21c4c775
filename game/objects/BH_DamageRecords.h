#pragma once
// The damage request (BH_DamageRecord, the payload of game message 0x8087) and the damage
// outcome (BH_DamageEvent, the payload of 0x808B), each as its 92-byte image: a leading
// word receivers ignore, then the fields at fixed offsets, little-endian.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr uint32_t kBHDamagePayloadBytes = 92;

// Damage type hashes.
inline constexpr uint32_t kBHDamageBullet = 0x3EB9A6F1;
inline constexpr uint32_t kBHDamageExplosive = 0x78D37F94;
inline constexpr uint32_t kBHDamageMelee = 0xDE1331E3;
inline constexpr uint32_t kBHDamageFlame = 0x59ED0862;
inline constexpr uint32_t kBHDamageGeneric = 0xBF252A36;
inline constexpr uint32_t kBHDamageUnreported = 0xE76A5A17;
inline constexpr uint32_t kBHDamageFatal = 0xB7323709;
inline constexpr uint32_t kBHDamageKill = 0xA3966DB2;

// Game messages of the damage model.
inline constexpr uint16_t kBHMsgDamageRequest = 0x8087;
inline constexpr uint16_t kBHMsgShotRequest = 0x8088;
inline constexpr uint16_t kBHMsgBlastRequest = 0x8089;
inline constexpr uint16_t kBHMsgPassiveRequest = 0x808A;
inline constexpr uint16_t kBHMsgDamageEvent = 0x808B;
inline constexpr uint16_t kBHMsgSetHealth = 0x805D;
inline constexpr uint16_t kBHMsgKill = 0x80B2;

struct BH_DamageRecord {
  uint32_t m_uType = kBHDamageGeneric;
  uint32_t m_uAttacker = 0;
  uint32_t m_uSecondId = 999;
  uint32_t m_uThirdId = 999;
  uint32_t m_auWords[2] = {0, 0};
  uint32_t m_uTarget = 999;
  float m_fAmount = 0.0f;
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xDirection;
  Kovan_Vector3 m_xSecond;
  float m_fPush = 0.0f;
  int32_t m_iPassThrough = -1;
  // -1: the hit passed through no surface; otherwise m_uMaterial names its material.
  int32_t m_iSurface = -1;
  uint32_t m_uMaterial = 0;
  uint8_t m_uFlag = 0;

  void ToPayload(uint8_t* out) const;
  // False for a payload shorter than the image.
  static bool FromPayload(const uint8_t* payload, uint32_t length, BH_DamageRecord* out);
};

struct BH_DamageEvent {
  uint32_t m_uType = 0;
  uint32_t m_auIds[3] = {0, 999, 999};
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xDirection;
  Kovan_Vector3 m_xSecond;
  uint32_t m_uVictim = 999;
  float m_fHealth = 0.0f;
  float m_fAmount = 0.0f;
  float m_fPush = 0.0f;
  int32_t m_iPassThrough = -1;
  float m_afOutputs[2] = {0.0f, 0.0f};
  int32_t m_iSurface = -1;
  uint32_t m_uMaterial = 0;

  void ToPayload(uint8_t* out) const;
  static bool FromPayload(const uint8_t* payload, uint32_t length, BH_DamageEvent* out);
};
