#pragma once
// A weapon's animation record: built from the weapon's item set on first request and kept
// by weapon key until the level ends. It holds the locomotion sets by stance and speed
// (table 0 for the local player's character; table 1, only in multiplayer, for everyone
// else), the cover table the cover moves play (116 entries) and the turret table of
// mounted weapons (7 entries). An entry is the animation's name hash, 0 for none; it is
// looked up under the table's prefix ("Cover", "Turret") and then under its name alone.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/characters/BH_CharacterAnimSet.h"

class Kovan_PropertySet;

inline constexpr uint32_t kBHItemsCategory = 0xfe9347e4;
inline constexpr uint32_t kBHAnimationCategory = 0x4e65e1c1;
// Keys of a weapon's item set naming its animation sets.
inline constexpr uint32_t kBHWeaponLocomotionKey = 0x46a79329;
inline constexpr uint32_t kBHWeaponOthersLocomotionKey = 0xe3c6e3ae;
inline constexpr uint32_t kBHWeaponCoverKey = 0x3ac68d69;
inline constexpr uint32_t kBHWeaponTurretKey = 0x3b606d7e;

inline constexpr int32_t kBHLocomotionTables = 2;
inline constexpr int32_t kBHLocomotionStances = 5;  // standing, crouching, falling, aiming, aiming crouched
inline constexpr int32_t kBHLocomotionSpeeds = 4;   // idle, slow, medium, fast

enum BH_CoverEntry : int32_t {
  kBHCoverStandAim,
  kBHCoverStandIdleRight,
  kBHCoverStandIdleLeft,
  kBHCoverStandIdlePose,
  kBHCoverStandStepOut,
  kBHCoverStandStepIntoCover,
  kBHCoverStandStepInToCrouched,
  kBHCoverStandMoveRightStep,
  kBHCoverStandMoveRightWalk,
  kBHCoverStandMoveRightJog,
  kBHCoverStandMoveLeftStep,
  kBHCoverStandMoveLeftWalk,
  kBHCoverStandMoveLeftJog,
  kBHCoverStandEnterPeekRight,
  kBHCoverStandEnterPeekLeft,
  kBHCoverStandPeekRightPose,
  kBHCoverStandPeekLeftPose,
  kBHCoverStandExitPeekRight,
  kBHCoverStandExitPeekLeft,
  kBHCoverStandEnterBlindFireRight,
  kBHCoverStandEnterBlindFireLeft,
  kBHCoverStandBlindFireRightPose,
  kBHCoverStandBlindFireLeftPose,
  kBHCoverStandAimTilt,
  kBHCoverStandAimTurn,
  kBHCoverIdleHeadTilt,
  kBHCoverIdleHeadTurn,
  kBHCoverStandPeekLeftTilt,
  kBHCoverStandPeekLeftTurn,
  kBHCoverStandPeekRightTilt,
  kBHCoverStandPeekRightTurn,
  kBHCoverCrouchAim,
  kBHCoverCrouchIdleRight,
  kBHCoverCrouchIdleLeft,
  kBHCoverCrouchIdlePose,
  kBHCoverCrouchStepOut,
  kBHCoverCrouchStepIntoCover,
  kBHCoverCrouchMoveRightStep,
  kBHCoverCrouchMoveRightWalk,
  kBHCoverCrouchMoveRightJog,
  kBHCoverCrouchMoveLeftStep,
  kBHCoverCrouchMoveLeftWalk,
  kBHCoverCrouchMoveLeftJog,
  kBHCoverCrouchEnterPeekRight,
  kBHCoverCrouchEnterPeekLeft,
  kBHCoverCrouchEnterPeekTopRight,
  kBHCoverCrouchEnterPeekTopLeft,
  kBHCoverCrouchPeekRightPose,
  kBHCoverCrouchPeekLeftPose,
  kBHCoverCrouchPeekTopPose,
  kBHCoverCrouchExitPeekRight,
  kBHCoverCrouchExitPeekLeft,
  kBHCoverCrouchExitPeekTopRight,
  kBHCoverCrouchExitPeekTopLeft,
  kBHCoverCrouchEnterBlindFireRight,
  kBHCoverCrouchEnterBlindFireLeft,
  kBHCoverCrouchEnterBlindFireTop,
  kBHCoverCrouchBlindFireRightPose,
  kBHCoverCrouchBlindFireLeftPose,
  kBHCoverCrouchBlindFireTopPose,
  kBHCoverCrouchAimTilt,
  kBHCoverCrouchAimTurn,
  kBHCoverCrouchPeekLeftTilt,
  kBHCoverCrouchPeekLeftTurn,
  kBHCoverCrouchPeekRightTilt,
  kBHCoverCrouchPeekRightTurn,
  kBHCoverCrouchPeekTopTilt,
  kBHCoverCrouchPeekTopTurn,
  kBHCoverCrouchIdleHeadTilt,
  kBHCoverCrouchIdleHeadTurn,
  kBHCoverStandGrenadeBlindLeft,
  kBHCoverStandGrenadeBlindRight,
  kBHCoverCrouchGrenadeBlindLeft,
  kBHCoverCrouchGrenadeBlindRight,
  kBHCoverCrouchGrenadeBlindTop,
  kBHCoverStandGrenadeLeft,
  kBHCoverStandGrenadeRight,
  kBHCoverCrouchGrenadeTop,
  kBHCoverCrouchGrenadeLeft,
  kBHCoverCrouchGrenadeRight,
  kBHCoverStandGrenadeBackToCover,
  kBHCoverCrouchGrenadeBackToCover,
  kBHCoverStandUseDetonatorIdle,
  kBHCoverStandUseDetonatorLeft,
  kBHCoverStandUseDetonatorRight,
  kBHCoverCrouchUseDetonatorIdle,
  kBHCoverCrouchUseDetonatorLeft,
  kBHCoverCrouchUseDetonatorRight,
  kBHCoverCrouchUseDetonatorTop,
  kBHCoverStandBlindFireLeftTurn,
  kBHCoverStandBlindFireLeftTilt,
  kBHCoverStandBlindFireRightTurn,
  kBHCoverStandBlindFireRightTilt,
  kBHCoverCrouchBlindFireLeftTurn,
  kBHCoverCrouchBlindFireLeftTilt,
  kBHCoverCrouchBlindFireRightTurn,
  kBHCoverCrouchBlindFireRightTilt,
  kBHCoverCrouchBlindFireTopTurn,
  kBHCoverCrouchBlindFireTopTilt,
  kBHCoverStandExitBlindFireLeft,
  kBHCoverStandExitBlindFireRight,
  kBHCoverCrouchExitBlindFireTop,
  kBHCoverCrouchExitBlindFireLeft,
  kBHCoverCrouchExitBlindFireRight,
  kBHCoverCrouchReloadIdle,
  kBHCoverCrouchReloadShortIdle,
  kBHCoverCrouchReloadWeaponIdle,
  kBHCoverCrouchReloadShortWeaponIdle,
  kBHCoverStandReloadIdle,
  kBHCoverStandReloadShortIdle,
  kBHCoverStandReloadWeaponIdle,
  kBHCoverStandReloadShortWeaponIdle,
  kBHCoverStandNightVision,
  kBHCoverCrouchNightVision,
  kBHCoverCrouchSwapWeaponIdle,
  kBHCoverStandSwapWeaponIdle,
  kBHCoverEntryCount
};

enum BH_TurretEntry : int32_t {
  kBHTurretAimTilt,
  kBHTurretAimTurn,
  kBHTurretRifleMount,
  kBHTurretRifleDismount,
  kBHTurretPistolMount,
  kBHTurretPistolDismount,
  kBHTurretStill,
  kBHTurretEntryCount
};

// A fixed list of named entries read from one animation set.
class BH_WeaponAnimTable {
 public:
  BH_WeaponAnimTable(const Kovan_PropertySet& set, const char* prefix, const char* const* names,
                     int32_t count);
  virtual ~BH_WeaponAnimTable() = default;

  uint32_t Get(int32_t entry) const { return entry >= 0 && entry < Count() ? m_auEntries[entry] : 0; }
  int32_t Count() const { return static_cast<int32_t>(m_auEntries.size()); }

 private:
  std::vector<uint32_t> m_auEntries;
};

// The cover table and the choices the cover moves make in it; "standing" false means
// crouching.
class BH_CoverAnimTable : public BH_WeaponAnimTable {
 public:
  explicit BH_CoverAnimTable(const Kovan_PropertySet& set);

  uint32_t GetAim(bool standing) const;
  uint32_t GetIdle(bool standing, bool left, bool sided, bool swapping) const;
  uint32_t GetStepIn(bool standing, bool toStanding) const;
  uint32_t GetStepOut(bool standing) const;
  // pace: 0 step, 1 walk, anything else jog.
  uint32_t GetMove(bool standing, bool left, int32_t pace) const;
  uint32_t GetEnterPeek(bool standing, bool left, bool top) const;
  uint32_t GetPeekPose(bool standing, bool left, bool top) const;
  uint32_t GetExitPeek(bool standing, bool left, bool top) const;
  uint32_t GetEnterBlindFire(bool standing, bool left, bool top) const;
  uint32_t GetExitBlindFire(bool standing, bool left, bool top) const;
  uint32_t GetBlindFirePose(bool standing, bool left, bool top) const;
  uint32_t GetAimTilt(bool standing, bool top) const;
  uint32_t GetAimTurn(bool standing, bool top) const;
  uint32_t GetPeekTilt(bool standing, bool left) const;
  uint32_t GetPeekTurn(bool standing, bool left) const;
  // 0 with `none`.
  uint32_t GetHeadTilt(bool standing, bool none) const;
  uint32_t GetHeadTurn(bool standing, bool none) const;
  uint32_t GetGrenadeBlind(bool standing, bool left, bool blind, bool top) const;
  uint32_t GetGrenade(bool standing, bool left, bool top) const;
  uint32_t GetDetonatorIdle(bool standing) const;
  uint32_t GetDetonator(bool standing, bool left, bool top) const;
  uint32_t GetBlindFireTurn(bool standing, bool left, bool top) const;
  uint32_t GetBlindFireTilt(bool standing, bool left, bool top) const;
  uint32_t GetReloadIdle(bool standing, bool shortReload) const;
  uint32_t GetReloadWeaponIdle(bool standing, bool shortReload) const;
  uint32_t GetNightVision(bool standing) const;

  static const char* GetEntryName(int32_t entry);

 private:
  // Standing, crouching-sided and crouching-top choices of the blind-fire family.
  uint32_t Sided(bool standing, bool left, bool top, BH_CoverEntry standLeft, BH_CoverEntry standRight,
                 BH_CoverEntry crouchLeft, BH_CoverEntry crouchRight, BH_CoverEntry crouchTop) const;
};

class BH_TurretAnimTable : public BH_WeaponAnimTable {
 public:
  explicit BH_TurretAnimTable(const Kovan_PropertySet& set);
  static const char* GetEntryName(int32_t entry);
};

struct BH_WeaponAnimRecord {
  // [table][stance][speed]: speed 0 a base set, 1-3 mirrored region sets; all null for a
  // table the weapon does not name.
  std::unique_ptr<BH_CharacterAnimSet> m_axLocomotion[kBHLocomotionTables][kBHLocomotionStances]
                                                     [kBHLocomotionSpeeds];
  std::unique_ptr<BH_CoverAnimTable> m_pxCover;
  std::unique_ptr<BH_TurretAnimTable> m_pxTurret;
};

// The locomotion set's name: "Idle", "Move.Slow", "Crouch.Idle", "Ironsights.Crouch.Move.Fast".
std::string BH_WeaponAnims_LocomotionName(int32_t stance, int32_t speed);

// Find or build; null for key 0 or when the record map takes no insertion (it is being
// walked). A weapon without an item set gets an empty record.
const BH_WeaponAnimRecord* BH_WeaponAnims_Get(uint32_t weaponKey);
const BH_CoverAnimTable* BH_WeaponAnims_GetCover(uint32_t weaponKey);
const BH_TurretAnimTable* BH_WeaponAnims_GetTurret(uint32_t weaponKey);
// Crouching, aiming or falling make any moving speed the slow one; falling wins over
// aiming. Null when the set is missing.
const BH_CharacterAnimSet* BH_WeaponAnims_GetLocomotion(uint32_t weaponKey, bool localPlayer, bool aiming,
                                                        bool crouching, bool falling, int32_t speed);
// The stance and speed GetLocomotion reads for those flags.
void BH_WeaponAnims_LocomotionSlot(bool aiming, bool crouching, bool falling, int32_t speed, int32_t* stance,
                                   int32_t* slot);
int32_t BH_WeaponAnims_Count();
// Every record goes (the level's end).
void BH_WeaponAnims_FreeAll();
