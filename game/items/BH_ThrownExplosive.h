#pragma once
// BH_ThrownExplosive: a grenade or the like in the "Explosive" group, thrown by the single
// player's characters. A throw is one use, 3 -> 5 -> 6 -> back to 3: entering 5 takes one
// from the count (the store's of the item's ammunition kind when the item holds none
// itself) and asks for the object in hand (0x8079); in 6 the holder's throw animation
// raises the release flag, and the release hands the spawn request of the thrown object
// (0x8075, type 0x8043) straight to the holder's server object. A release that never
// comes gives the use back after 10 s without a throw.
//
// The 0x8075 record (56 bytes, little-endian): type to create u16 at 0, 0 u16 at 2, owner
// at 4, start position at 8, orientation quaternion (x, y, z, w) at 20, velocity at 36,
// 0 at 48, flags at 52 (bit 1 set: a throw).

#include <cstdint>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/items/BH_Item.h"

class BH_ItemHolder;

inline constexpr uint16_t kBHMsgSpawnRequest = 0x8075;
inline constexpr uint32_t kBHSpawnRequestBytes = 56;
inline constexpr uint16_t kBHSpawnThrownObjectType = 0x8043;
inline constexpr uint32_t kBHSpawnRequestThrow = 1u << 1;
inline constexpr uint32_t kBHThrowProjectileKey = 0x8058C81F;  // "Projectile.Type"
inline constexpr uint32_t kBHThrowMinReadyKey = 0x6791C8D1;
inline constexpr uint32_t kBHThrowReleaseFlag = 0x8000000;
inline constexpr int32_t kBHThrowSpeechLine = 15;

struct BH_ThrowSpawnRequest {
  uint32_t m_uOwner = 0;
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation;
  Kovan_Vector3 m_xVelocity;

  void Encode(uint8_t (&payload)[kBHSpawnRequestBytes]) const;
};

class BH_ThrownExplosive : public BH_Item {
 public:
  BH_ThrownExplosive(BH_ItemGroup* group, uint32_t key, uint32_t definition, const char* name);

  // The thrown object's record: the definition's "Projectile.Type", or the definition
  // itself when it has no item set (a loadout naming the thrown object).
  uint32_t GetProjectile() const { return m_uProjectile; }
  float GetMinReadyTime() const { return m_fMinReadyTime; }
  // What the holder may throw now; CanUse as the controller asks it.
  bool IsThrowable() const { return CanUse(kBHActionFire, 0); }
  // What is left to throw: the item's own count, else the store's of its kind.
  float GetCount() const;
  bool IsSelectable() const override { return GetCount() > 0.0f; }
  // The velocity of a release: along the aim at the projectile's throw speed (the
  // holder's facing when that speed is not above 0) plus the holder's own velocity.
  static Kovan_Vector3 ThrowVelocity(const Kovan_Vector3& aim, const Kovan_Vector3& facing, float speed,
                                     const Kovan_Vector3& own);
  // The local player's aim: the camera's forward axis lifted a little about its up axis,
  // then about its right axis.
  static Kovan_Vector3 PlayerAim(const Kovan_Matrix33& camera);

 protected:
  void OnStateChanged(uint32_t from, uint32_t to) override;
  void UpdateClient(BH_ItemHolder& holder, float dt) override;
  void UpdateServer(BH_ItemHolder& holder, float dt) override;
  bool CanUse(uint32_t action, uint32_t argument) const override;

  // Something to throw, the selected weapon ready or reloading and its group settled,
  // ready long enough: what both kinds ask before a throw.
  bool HasThrowReady() const;
  // Entering 5: one taken, the object in hand asked for, the use advanced.
  virtual void BeginThrow(BH_ItemHolder& holder);
  // The release flag came: the thrown object asked for.
  virtual void Release(BH_ItemHolder& holder) const;
  void UseOneUp();
  // The in-hand request (0x8079), starting at the position given.
  void RequestInHand(const BH_ItemHolder& holder, const Kovan_Vector3& start) const;
  // The thrown object's start velocity along the aim given.
  bool ThrowRequest(const BH_ItemHolder& holder, const Kovan_Vector3& aim, BH_ThrowSpawnRequest* request) const;
  bool IsSpawned() const { return m_bSpawned; }
  void SetSpawned() { m_bSpawned = true; }

 private:
  void Init();
  Kovan_Vector3 AimOf(const BH_ItemHolder& holder) const;
  void EndThrow(BH_ItemHolder& holder);

  uint32_t m_uProjectile = 0;
  float m_fMinReadyTime = 0.0f;
  bool m_bSpawned = false;
  bool m_bResumeAim = false;
};
