/*
 * Resolves a weapon key to the animations a character plays with that weapon. The first
 * BH_WeaponAnims_Get for a key builds a record from the property database and caches it in one
 * shared map; later calls return the same record until BH_WeaponAnims_FreeAll. A record holds
 * locomotion sets by table, stance and speed, plus optional cover and turret tables whose entries
 * are looked up by name at build time. The cover accessors then turn posture, side and similar
 * flags into an entry index.
 */
#include "game/characters/BH_WeaponAnims.h"

#include "engine/core/containers/Kovan_TreeMap.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_CharacterRegionAnimSet.h"

namespace {

// The position of a name is its BH_CoverEntry value, so a name added, removed or moved here needs
// the same change in that enum. Too few names would still compile and leave null pointers at the
// end of the array, which the table constructor would pass to the lookup.
constexpr const char* kCoverNames[kBHCoverEntryCount] = {
    "Stand: Aim",
    "Stand: Idle Right",
    "Stand: Idle Left",
    "Stand: Idle Pose",
    "Stand: Step Out",
    "Stand: Step Into Cover",
    "Stand: StepInToCrouched",
    "Stand: Move Right: Step",
    "Stand: Move Right: Walk",
    "Stand: Move Right: Jog",
    "Stand: Move Left: Step",
    "Stand: Move Left: Walk",
    "Stand: Move Left: Jog",
    "Stand: Enter Peek Right",
    "Stand: Enter Peek Left",
    "Stand: Peek Right Pose",
    "Stand: Peek Left Pose",
    "Stand: Exit Peek Right",
    "Stand: Exit Peek Left",
    "Stand: Enter BlindFire Right",
    "Stand: Enter BlindFire Left",
    "Stand: BlindFire Right Pose",
    "Stand: BlindFire Left Pose",
    "Stand: Aim Tilt",
    "Stand: Aim Turn",
    "Idle Head Tilt",
    "Idle Head Turn",
    "Stand: Peek Left Tilt",
    "Stand: Peek Left Turn",
    "Stand: Peek Right Tilt",
    "Stand: Peek Right Turn",
    "Crouch: Aim",
    "Crouch: Idle Right",
    "Crouch: Idle Left",
    "Crouch: Idle Pose",
    "Crouch: Step Out",
    "Crouch: Step Into Cover",
    "Crouch: Move Right: Step",
    "Crouch: Move Right: Walk",
    "Crouch: Move Right: Jog",
    "Crouch: Move Left: Step",
    "Crouch: Move Left: Walk",
    "Crouch: Move Left: Jog",
    "Crouch: Enter Peek Right",
    "Crouch: Enter Peek Left",
    "Crouch: Enter Peek Top Right",
    "Crouch: Enter Peek Top Left",
    "Crouch: Peek Right Pose",
    "Crouch: Peek Left Pose",
    "Crouch: Peek Top Pose",
    "Crouch: Exit Peek Right",
    "Crouch: Exit Peek Left",
    "Crouch: Exit Peek Top Right",
    "Crouch: Exit Peek Top Left",
    "Crouch: Enter BlindFire Right",
    "Crouch: Enter BlindFire Left",
    "Crouch: Enter BlindFire Top",
    "Crouch: BlindFire Right Pose",
    "Crouch: BlindFire Left Pose",
    "Crouch: BlindFire Top Pose",
    "Crouch: Aim Tilt",
    "Crouch: Aim Turn",
    "Crouch: Peek Left Tilt",
    "Crouch: Peek Left Turn",
    "Crouch: Peek Right Tilt",
    "Crouch: Peek Right Turn",
    "Crouch: Peek Top Tilt",
    "Crouch: Peek Top Turn",
    "Crouch: Idle Head Tilt",
    "Crouch: Idle Head Turn",
    "Stand: Grenade Blind Left",
    "Stand: Grenade Blind Right",
    "Crouch: Grenade Blind Left",
    "Crouch: Grenade Blind Right",
    "Crouch: Grenade Blind Top",
    "Stand: Grenade Left",
    "Stand: Grenade Right",
    "Crouch: Grenade Top",
    "Crouch: Grenade Left",
    "Crouch: Grenade Right",
    "Stand: Grenade Back To Cover",
    "Crouch: Grenade Back To Cover",
    "Stand: Use Detonator Idle",
    "Stand: Use Detonator Left",
    "Stand: Use Detonator Right",
    "Crouch: Use Detonator Idle",
    "Crouch: Use Detonator Left",
    "Crouch: Use Detonator Right",
    "Crouch: Use Detonator Top",
    "Stand: BlindFire Left Turn",
    "Stand: BlindFire Left Tilt",
    "Stand: BlindFire Right Turn",
    "Stand: BlindFire Right Tilt",
    "Crouch: BlindFire Left Turn",
    "Crouch: BlindFire Left Tilt",
    "Crouch: BlindFire Right Turn",
    "Crouch: BlindFire Right Tilt",
    "Crouch: BlindFire Top Turn",
    "Crouch: BlindFire Top Tilt",
    "Stand: Exit BlindFire Left",
    "Stand: Exit BlindFire Right",
    "Crouch: Exit BlindFire Top",
    "Crouch: Exit BlindFire Left",
    "Crouch: Exit BlindFire Right",
    "Crouch: Reload Idle",
    "Crouch: Reload Short Idle",
    "Crouch: Reload Weapon Idle",
    "Crouch: Reload Short Weapon Idle",
    "Stand: Reload Idle",
    "Stand: Reload Short Idle",
    "Stand: Reload Weapon Idle",
    "Stand: Reload Short Weapon Idle",
    "Stand: NightVision",
    "Crouch: NightVision",
    "Crouch: Swap Weapon Idle",
    "Stand: Swap Weapon Idle",
};

constexpr const char* kTurretNames[kBHTurretEntryCount] = {
    "Turret: Aim Tilt",     "Turret: Aim Turn",        "Turret: Rifle Mount", "Turret: Rifle Dismount",
    "Turret: Pistol Mount", "Turret: Pistol Dismount", "Turret: Still"};

// Indexed by the stance BH_WeaponAnims_LocomotionSlot gives: 1 crouching, 2 falling, 3 aiming, 4
// aiming while crouched. The last two must stay three places after their unaimed counterparts,
// because that function adds 3.
constexpr const char* kStancePrefixes[kBHLocomotionStances] = {"", "Crouch", "Fall", "Ironsights",
                                                               "Ironsights.Crouch"};
constexpr const char* kSpeedNames[kBHLocomotionSpeeds] = {"Idle", "Slow", "Medium", "Fast"};
// Table 0 serves the local player and table 1 everyone else, as BH_WeaponAnims_GetLocomotion
// indexes them.
constexpr uint32_t kTableKeys[kBHLocomotionTables] = {kBHWeaponLocomotionKey, kBHWeaponOthersLocomotionKey};

// Built on first use, so another static object's constructor cannot reach it too early. The
// unique_ptr keeps a record at one address however the map stores its nodes, so callers can hold
// the raw pointer.
Kovan_TreeMap<std::unique_ptr<BH_WeaponAnimRecord>>& Records() {
  static Kovan_TreeMap<std::unique_ptr<BH_WeaponAnimRecord>> records;
  return records;
}

// The animation set a key of the weapon's item set names; null without one.
const Kovan_PropertySet* NamedAnimSet(const Kovan_PropertySet& item, uint32_t key) {
  return Kovan_PropertySet_Find(kBHAnimationCategory, item.GetHash(key, 0));
}

// Speed 0 gets a plain set and the moving speeds get a region set, all owned through base
// pointers. That ownership relies on BH_CharacterAnimSet having a virtual destructor.
void BuildLocomotion(const Kovan_PropertySet& set, std::unique_ptr<BH_CharacterAnimSet> (
                                                       &table)[kBHLocomotionStances][kBHLocomotionSpeeds]) {
  for (int32_t stance = 0; stance < kBHLocomotionStances; ++stance) {
    table[stance][0] = std::make_unique<BH_CharacterAnimSet>(set, BH_WeaponAnims_LocomotionName(stance, 0));
    for (int32_t speed = 1; speed < kBHLocomotionSpeeds; ++speed) {
      table[stance][speed] = std::make_unique<BH_CharacterRegionAnimSet>(
          kBHAnimationCategory, set, BH_WeaponAnims_LocomotionName(stance, speed), true);
    }
  }
}

// Fills what the weapon's item set names and leaves the rest null: an unknown weapon leaves the
// whole record empty, and a missing animation set leaves out just its own part.
void Build(uint32_t weaponKey, BH_WeaponAnimRecord& record) {
  const Kovan_PropertySet* item = Kovan_PropertySet_Find(kBHItemsCategory, weaponKey);
  if (item == nullptr) return;
  // Outside multiplayer only table 0 is built, so a lookup for a non-local player finds null. The
  // mode is read once per record; a record built before a mode change keeps its tables until
  // BH_WeaponAnims_FreeAll.
  const int32_t tables = BH_ActorRules_Get().IsMultiplayer() ? kBHLocomotionTables : 1;
  for (int32_t t = 0; t < tables; ++t) {
    if (const Kovan_PropertySet* set = NamedAnimSet(*item, kTableKeys[t]))
      BuildLocomotion(*set, record.m_axLocomotion[t]);
  }
  if (const Kovan_PropertySet* set = NamedAnimSet(*item, kBHWeaponCoverKey)) {
    record.m_pxCover = std::make_unique<BH_CoverAnimTable>(*set);
  }
  if (const Kovan_PropertySet* set = NamedAnimSet(*item, kBHWeaponTurretKey)) {
    record.m_pxTurret = std::make_unique<BH_TurretAnimTable>(*set);
  }
}

// Both entries have the same type, so swapping them still compiles: standing comes first, and in
// Side left does.
BH_CoverEntry Posture(bool standing, BH_CoverEntry stand, BH_CoverEntry crouch) {
  return standing ? stand : crouch;
}
BH_CoverEntry Side(bool left, BH_CoverEntry whenLeft, BH_CoverEntry whenRight) {
  return left ? whenLeft : whenRight;
}

}  // namespace

// The entries are sized before the loop because the lookup writes through a pointer to each slot.
// The names array must hold at least count strings.
BH_WeaponAnimTable::BH_WeaponAnimTable(const Kovan_PropertySet& set, const char* prefix,
                                       const char* const* names, int32_t count)
    : m_auEntries(count, 0) {
  for (int32_t entry = 0; entry < count; ++entry)
    BH_LookupAnimKey(set, prefix, names[entry], 0, &m_auEntries[entry]);
}

BH_CoverAnimTable::BH_CoverAnimTable(const Kovan_PropertySet& set)
    : BH_WeaponAnimTable(set, "Cover", kCoverNames, kBHCoverEntryCount) {}

const char* BH_CoverAnimTable::GetEntryName(int32_t entry) {
  return entry >= 0 && entry < kBHCoverEntryCount ? kCoverNames[entry] : nullptr;
}

// The shared choice for actions with five variants. Standing ignores top; crouched, top wins over
// left. With left and top both true, a crouched caller gets crouchTop and a standing one
// standLeft.
uint32_t BH_CoverAnimTable::Sided(bool standing, bool left, bool top, BH_CoverEntry standLeft,
                                  BH_CoverEntry standRight, BH_CoverEntry crouchLeft,
                                  BH_CoverEntry crouchRight, BH_CoverEntry crouchTop) const {
  if (standing) return Get(Side(left, standLeft, standRight));
  return Get(top ? crouchTop : Side(left, crouchLeft, crouchRight));
}

uint32_t BH_CoverAnimTable::GetAim(bool standing) const {
  return Get(Posture(standing, kBHCoverStandAim, kBHCoverCrouchAim));
}

// The flags are tested in order of priority: a weapon swap hides the side, and left counts only
// when sided is true.
uint32_t BH_CoverAnimTable::GetIdle(bool standing, bool left, bool sided, bool swapping) const {
  if (swapping) return Get(Posture(standing, kBHCoverStandSwapWeaponIdle, kBHCoverCrouchSwapWeaponIdle));
  if (!sided) return Get(Posture(standing, kBHCoverStandIdlePose, kBHCoverCrouchIdlePose));
  if (standing) return Get(Side(left, kBHCoverStandIdleLeft, kBHCoverStandIdleRight));
  return Get(Side(left, kBHCoverCrouchIdleLeft, kBHCoverCrouchIdleRight));
}

uint32_t BH_CoverAnimTable::GetStepIn(bool standing, bool toStanding) const {
  if (!standing) return Get(kBHCoverCrouchStepIntoCover);
  return Get(toStanding ? kBHCoverStandStepIntoCover : kBHCoverStandStepInToCrouched);
}

uint32_t BH_CoverAnimTable::GetStepOut(bool standing) const {
  return Get(Posture(standing, kBHCoverStandStepOut, kBHCoverCrouchStepOut));
}

// Adds the pace to the first entry of a run of three, so step, walk and jog must stay adjacent in
// BH_CoverEntry for each side and posture.
uint32_t BH_CoverAnimTable::GetMove(bool standing, bool left, int32_t pace) const {
  // Left and right moves keep the same step, walk, jog order in both postures.
  const BH_CoverEntry first = standing ? (left ? kBHCoverStandMoveLeftStep : kBHCoverStandMoveRightStep)
                                       : (left ? kBHCoverCrouchMoveLeftStep : kBHCoverCrouchMoveRightStep);
  // Every pace other than 0 and 1 counts as jog. Without this limit a pace of 3 would leave the
  // group: from the standing right step it would land on the standing left step.
  const int32_t step = pace == 0 ? 0 : (pace == 1 ? 1 : 2);
  return Get(first + step);
}

// Here top is tested before standing, unlike in Sided, so a top peek gives a crouch entry even
// when standing is true. The left flag still picks between the two top entries.
uint32_t BH_CoverAnimTable::GetEnterPeek(bool standing, bool left, bool top) const {
  if (top) return Get(Side(left, kBHCoverCrouchEnterPeekTopLeft, kBHCoverCrouchEnterPeekTopRight));
  if (standing) return Get(Side(left, kBHCoverStandEnterPeekLeft, kBHCoverStandEnterPeekRight));
  return Get(Side(left, kBHCoverCrouchEnterPeekLeft, kBHCoverCrouchEnterPeekRight));
}

// Entering and leaving a top peek have a left and a right entry, but the pose between them is
// shared, so left is ignored when top is set.
uint32_t BH_CoverAnimTable::GetPeekPose(bool standing, bool left, bool top) const {
  if (top) return Get(kBHCoverCrouchPeekTopPose);
  if (standing) return Get(Side(left, kBHCoverStandPeekLeftPose, kBHCoverStandPeekRightPose));
  return Get(Side(left, kBHCoverCrouchPeekLeftPose, kBHCoverCrouchPeekRightPose));
}

uint32_t BH_CoverAnimTable::GetExitPeek(bool standing, bool left, bool top) const {
  if (top) return Get(Side(left, kBHCoverCrouchExitPeekTopLeft, kBHCoverCrouchExitPeekTopRight));
  if (standing) return Get(Side(left, kBHCoverStandExitPeekLeft, kBHCoverStandExitPeekRight));
  return Get(Side(left, kBHCoverCrouchExitPeekLeft, kBHCoverCrouchExitPeekRight));
}

uint32_t BH_CoverAnimTable::GetEnterBlindFire(bool standing, bool left, bool top) const {
  return Sided(standing, left, top, kBHCoverStandEnterBlindFireLeft, kBHCoverStandEnterBlindFireRight,
               kBHCoverCrouchEnterBlindFireLeft, kBHCoverCrouchEnterBlindFireRight,
               kBHCoverCrouchEnterBlindFireTop);
}

uint32_t BH_CoverAnimTable::GetExitBlindFire(bool standing, bool left, bool top) const {
  return Sided(standing, left, top, kBHCoverStandExitBlindFireLeft, kBHCoverStandExitBlindFireRight,
               kBHCoverCrouchExitBlindFireLeft, kBHCoverCrouchExitBlindFireRight,
               kBHCoverCrouchExitBlindFireTop);
}

uint32_t BH_CoverAnimTable::GetBlindFirePose(bool standing, bool left, bool top) const {
  return Sided(standing, left, top, kBHCoverStandBlindFireLeftPose, kBHCoverStandBlindFireRightPose,
               kBHCoverCrouchBlindFireLeftPose, kBHCoverCrouchBlindFireRightPose,
               kBHCoverCrouchBlindFireTopPose);
}

// A top peek takes its tilt here, from the crouch entry whatever the posture, because GetPeekTilt
// has no top case.
uint32_t BH_CoverAnimTable::GetAimTilt(bool standing, bool top) const {
  if (top) return Get(kBHCoverCrouchPeekTopTilt);
  return Get(Posture(standing, kBHCoverStandAimTilt, kBHCoverCrouchAimTilt));
}

uint32_t BH_CoverAnimTable::GetAimTurn(bool standing, bool top) const {
  if (top) return Get(kBHCoverCrouchPeekTopTurn);
  return Get(Posture(standing, kBHCoverStandAimTurn, kBHCoverCrouchAimTurn));
}

uint32_t BH_CoverAnimTable::GetPeekTilt(bool standing, bool left) const {
  if (standing) return Get(Side(left, kBHCoverStandPeekLeftTilt, kBHCoverStandPeekRightTilt));
  return Get(Side(left, kBHCoverCrouchPeekLeftTilt, kBHCoverCrouchPeekRightTilt));
}

uint32_t BH_CoverAnimTable::GetPeekTurn(bool standing, bool left) const {
  if (standing) return Get(Side(left, kBHCoverStandPeekLeftTurn, kBHCoverStandPeekRightTurn));
  return Get(Side(left, kBHCoverCrouchPeekLeftTurn, kBHCoverCrouchPeekRightTurn));
}

// With none set the result is 0 without touching the table, the same value an entry starts with
// before its lookup.
uint32_t BH_CoverAnimTable::GetHeadTilt(bool standing, bool none) const {
  return none ? 0 : Get(Posture(standing, kBHCoverIdleHeadTilt, kBHCoverCrouchIdleHeadTilt));
}

uint32_t BH_CoverAnimTable::GetHeadTurn(bool standing, bool none) const {
  return none ? 0 : Get(Posture(standing, kBHCoverIdleHeadTurn, kBHCoverCrouchIdleHeadTurn));
}

// With blind false this gives the return to cover, which depends on posture alone; left and top
// are then ignored.
uint32_t BH_CoverAnimTable::GetGrenadeBlind(bool standing, bool left, bool blind, bool top) const {
  if (!blind)
    return Get(Posture(standing, kBHCoverStandGrenadeBackToCover, kBHCoverCrouchGrenadeBackToCover));
  return Sided(standing, left, top, kBHCoverStandGrenadeBlindLeft, kBHCoverStandGrenadeBlindRight,
               kBHCoverCrouchGrenadeBlindLeft, kBHCoverCrouchGrenadeBlindRight,
               kBHCoverCrouchGrenadeBlindTop);
}

// As in the peek accessors, top comes first and gives the crouch entry even for a standing caller.
uint32_t BH_CoverAnimTable::GetGrenade(bool standing, bool left, bool top) const {
  if (top) return Get(kBHCoverCrouchGrenadeTop);
  if (standing) return Get(Side(left, kBHCoverStandGrenadeLeft, kBHCoverStandGrenadeRight));
  return Get(Side(left, kBHCoverCrouchGrenadeLeft, kBHCoverCrouchGrenadeRight));
}

uint32_t BH_CoverAnimTable::GetDetonatorIdle(bool standing) const {
  return Get(Posture(standing, kBHCoverStandUseDetonatorIdle, kBHCoverCrouchUseDetonatorIdle));
}

uint32_t BH_CoverAnimTable::GetDetonator(bool standing, bool left, bool top) const {
  return Sided(standing, left, top, kBHCoverStandUseDetonatorLeft, kBHCoverStandUseDetonatorRight,
               kBHCoverCrouchUseDetonatorLeft, kBHCoverCrouchUseDetonatorRight,
               kBHCoverCrouchUseDetonatorTop);
}

// Blind fire entries list turn before tilt, the reverse of the aim entries, so an offset that
// works for one pair fails for the other.
uint32_t BH_CoverAnimTable::GetBlindFireTurn(bool standing, bool left, bool top) const {
  return Sided(standing, left, top, kBHCoverStandBlindFireLeftTurn, kBHCoverStandBlindFireRightTurn,
               kBHCoverCrouchBlindFireLeftTurn, kBHCoverCrouchBlindFireRightTurn,
               kBHCoverCrouchBlindFireTopTurn);
}

uint32_t BH_CoverAnimTable::GetBlindFireTilt(bool standing, bool left, bool top) const {
  return Sided(standing, left, top, kBHCoverStandBlindFireLeftTilt, kBHCoverStandBlindFireRightTilt,
               kBHCoverCrouchBlindFireLeftTilt, kBHCoverCrouchBlindFireRightTilt,
               kBHCoverCrouchBlindFireTopTilt);
}

uint32_t BH_CoverAnimTable::GetReloadIdle(bool standing, bool shortReload) const {
  if (standing) return Get(shortReload ? kBHCoverStandReloadShortIdle : kBHCoverStandReloadIdle);
  return Get(shortReload ? kBHCoverCrouchReloadShortIdle : kBHCoverCrouchReloadIdle);
}

uint32_t BH_CoverAnimTable::GetReloadWeaponIdle(bool standing, bool shortReload) const {
  if (standing) return Get(shortReload ? kBHCoverStandReloadShortWeaponIdle : kBHCoverStandReloadWeaponIdle);
  return Get(shortReload ? kBHCoverCrouchReloadShortWeaponIdle : kBHCoverCrouchReloadWeaponIdle);
}

uint32_t BH_CoverAnimTable::GetNightVision(bool standing) const {
  return Get(Posture(standing, kBHCoverStandNightVision, kBHCoverCrouchNightVision));
}

BH_TurretAnimTable::BH_TurretAnimTable(const Kovan_PropertySet& set)
    : BH_WeaponAnimTable(set, "Turret", kTurretNames, kBHTurretEntryCount) {}

const char* BH_TurretAnimTable::GetEntryName(int32_t entry) {
  return entry >= 0 && entry < kBHTurretEntryCount ? kTurretNames[entry] : nullptr;
}

// Joins the parts with dots: stance 1 at speed 2 gives Crouch.Move.Medium, and stance 4 at speed 0
// gives Ironsights.Crouch.Idle. An empty prefix adds no leading dot. Neither index is checked, so
// both must lie within their arrays.
std::string BH_WeaponAnims_LocomotionName(int32_t stance, int32_t speed) {
  std::string name = kStancePrefixes[stance];
  if (speed > 0) name += name.empty() ? "Move" : ".Move";
  if (!name.empty()) name += '.';
  return name + kSpeedNames[speed];
}

// Null for key 0 or when the insert yields nothing. An unknown weapon keeps its empty record in
// the map, so later calls for it do not search the database again.
const BH_WeaponAnimRecord* BH_WeaponAnims_Get(uint32_t weaponKey) {
  if (weaponKey == 0) return nullptr;
  if (const auto* found = Records().Find(weaponKey)) return found->get();
  auto* inserted = Records().Insert(weaponKey, std::make_unique<BH_WeaponAnimRecord>());
  if (inserted == nullptr) return nullptr;
  Build(weaponKey, **inserted);
  return inserted->get();
}

// Null means either no record or a record without a cover set.
const BH_CoverAnimTable* BH_WeaponAnims_GetCover(uint32_t weaponKey) {
  const BH_WeaponAnimRecord* record = BH_WeaponAnims_Get(weaponKey);
  return record != nullptr ? record->m_pxCover.get() : nullptr;
}

const BH_TurretAnimTable* BH_WeaponAnims_GetTurret(uint32_t weaponKey) {
  const BH_WeaponAnimRecord* record = BH_WeaponAnims_Get(weaponKey);
  return record != nullptr ? record->m_pxTurret.get() : nullptr;
}

// Falling beats aiming, and aiming shifts the posture's stance by 3. Crouching and aiming at speed
// 3 gives stance 1 + 3 = 4 and slot 1; falling at speed 0 gives stance 2 and slot 0. With all
// three flags false, the speed passes through as the slot.
void BH_WeaponAnims_LocomotionSlot(bool aiming, bool crouching, bool falling, int32_t speed, int32_t* stance,
                                   int32_t* slot) {
  *stance = crouching ? 1 : 0;
  *slot = speed;
  if (!crouching && !aiming && !falling) return;
  // These stances tell only idle from moving, so speeds 1 to 3 share slot 1.
  if (speed != 0) *slot = 1;
  *stance = falling ? 2 : (aiming ? *stance + 3 : *stance);
}

// The result belongs to the cached record and is null when the weapon's table was not built.
const BH_CharacterAnimSet* BH_WeaponAnims_GetLocomotion(uint32_t weaponKey, bool localPlayer, bool aiming,
                                                        bool crouching, bool falling, int32_t speed) {
  if (speed < 0 || speed >= kBHLocomotionSpeeds) return nullptr;
  const BH_WeaponAnimRecord* record = BH_WeaponAnims_Get(weaponKey);
  if (record == nullptr) return nullptr;
  int32_t stance = 0, slot = 0;
  BH_WeaponAnims_LocomotionSlot(aiming, crouching, falling, speed, &stance, &slot);
  return record->m_axLocomotion[localPlayer ? 0 : 1][stance][slot].get();
}

// Includes the empty records kept for unknown weapons.
int32_t BH_WeaponAnims_Count() { return Records().Count(); }

// Destroys every record, so no pointer from the getters may be kept across this call. The next
// request builds afresh and reads the multiplayer rule again.
void BH_WeaponAnims_FreeAll() { Records().Clear(); }
