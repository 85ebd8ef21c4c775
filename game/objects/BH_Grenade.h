#pragma once
// The two thrown types: 0x8022 BH_ThrownProjectile (from 0x8076), whose template decides
// whether it sticks, detonates on impact or times out, and 0x8043 BH_Grenade (from
// 0x8079 and the grenade dispenser), a projectile that notes its landing (announcing it
// once) and explodes through the explosion templates when its fuse ends. Neither is
// placed in levels nor saved. Their clients are BH_ThrownProjectileClient.h's.
//
// The launch payload (72 bytes, from the thrower): position (0), rotation (12, x y z w),
// the thrower's velocity (28), the launch vector in the rotation's frame (40, used when
// byte 66 is set, else (0, 0, the template's launch speed)), the fuse (52, used when
// byte 67 is set, else the template's), the strength (56), the template hash (60), then
// the bytes throw (64), attach to the thrower (65, when 64 is clear), 66, 67 and one kept
// on a grenade (68).

#include <cstdint>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/objects/BH_ThrowMessages.h"
#include "game/objects/BH_ThrownObject.h"
#include "game/objects/BH_ThrownProjectileClient.h"

struct Kovan_Message;

struct BH_LaunchPayload {
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xRotation;
  Kovan_Vector3 m_xBaseVelocity;
  Kovan_Vector3 m_xLaunchVector;
  float m_fFuse = 0.0f;
  float m_fStrength = 1.0f;
  uint32_t m_uTemplate = 0;
  bool m_bThrow = false;
  bool m_bAttach = false;
  bool m_bUseLaunchVector = false;
  bool m_bUseFuse = false;
  uint8_t m_uKept = 0;

  // False for a payload shorter than 72 bytes.
  static bool FromPayload(const uint8_t* payload, uint32_t length, BH_LaunchPayload* out);
  // The 72 bytes of this launch (the padding zero).
  void ToPayload(uint8_t (&payload)[kBHLaunchPayloadBytes]) const;
  // The velocity and fuse a template gives this launch.
  Kovan_Vector3 LaunchVelocity(const BH_ThrownObjectTemplate& t) const;
  float LaunchFuse(const BH_ThrownObjectTemplate& t) const { return m_bUseFuse ? m_fFuse : t.m_fFuse; }
};

class BH_ThrownProjectile : public BH_ThrownObject {
 public:
  explicit BH_ThrownProjectile(uint32_t guid);
  ~BH_ThrownProjectile() override;
};

class BH_Grenade : public BH_ThrownProjectile {
 public:
  explicit BH_Grenade(uint32_t guid);
  ~BH_Grenade() override;

  void Launch(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, const Kovan_Vector3& velocity,
              const Kovan_Vector3& angular, float fuse, uint32_t owner, float strength) override;
  void FrameUpdate() override;
  void Detonate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;

  bool IsAtRest() const { return m_bAtRest; }
  bool HasLanded() const { return IsLanded(); }
  int32_t GetLandedAnnouncements() const { return m_iLandedAnnouncements; }
  uint8_t GetKeptByte() const { return m_uKept; }
  void SetKeptByte(uint8_t value) { m_uKept = value; }
  void SetExplosion(uint32_t templateHash) { m_uExplosion = templateHash; }

 private:
  bool m_bAtRest = true;
  uint32_t m_uExplosion = 0;
  uint8_t m_uKept = 0;
  int32_t m_iLandedAnnouncements = 0;
};

// The object a launch message makes: null without a payload of 72 bytes, and for a
// projectile whose template has no property set (a grenade then takes the defaults). A
// grenade gets a new guid.
BH_ThrownProjectile* BH_SpawnThrownProjectile(const Kovan_Message& message, uint32_t guid);
BH_Grenade* BH_SpawnGrenade(const Kovan_Message& message);
// The same for a launch payload made here (a dispenser's), in the name of `thrower`.
BH_Grenade* BH_SpawnGrenadeFromPayload(const uint8_t* payload, uint32_t length, uint32_t thrower);
