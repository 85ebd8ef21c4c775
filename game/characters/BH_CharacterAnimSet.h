#pragma once
// Character animation sets: the animations a character plays in one posture or weapon
// context, read once from a property set under keys made of the context's prefix and a
// role's suffix. A key missing under the full prefix is looked up under ever shorter
// prefixes ("Crouch:Rifle:Posture", then "Crouch:Posture", then ":Posture"); a prefix
// holding "->" falls back to the bare suffix at once. Lists take the unnumbered key and
// then the numbered ones, 01 to 10 at most. The move set adds locomotion and turns.

#include <cstdint>
#include <string>
#include <vector>

class Kovan_PropertySet;

inline constexpr size_t kBHMostAnimPrefixLength = 255;
inline constexpr int32_t kBHMostAnimListEntries = 10;

// The value under prefix + suffix (+ the number as two digits when it is not 0), with the
// fallbacks above; false when no prefix finds it.
bool BH_LookupAnimKey(const Kovan_PropertySet& set, const std::string& prefix, const char* suffix, int32_t number,
                      uint32_t* value);
// The unnumbered key first when present, then suffix01, suffix02, ... up to 10.
std::vector<uint32_t> BH_ReadAnimList(const Kovan_PropertySet& set, const std::string& prefix, const char* suffix);
// A random entry by the global generator; 0 for an empty list.
uint32_t BH_RandomListEntry(const std::vector<uint32_t>& list);

enum BH_AnimRole : int32_t {
  kBHAnimPosture,
  kBHAnimSecondary,
  kBHAnimAimDownToUp,
  kBHAnimAimRightToLeft,
  kBHAnimStimWeapon,
  kBHAnimFidget,
  kBHAnimDuck,
  kBHAnimCrouchDuck,
  kBHAnimRevive,
  kBHAnimDeath,
  kBHAnimRoleCount
};
enum BH_AnimListRole : int32_t { kBHAnimHitReactions, kBHAnimPanic, kBHAnimShockIdle, kBHAnimListRoleCount };

class BH_CharacterAnimSet {
 public:
  BH_CharacterAnimSet(const Kovan_PropertySet& set, const std::string& prefix);
  virtual ~BH_CharacterAnimSet() = default;

  virtual uint32_t GetRandomLocomotion() const { return 0; }
  virtual int32_t GetRegionCount() const { return 0; }

  uint32_t Get(BH_AnimRole role) const { return m_auRoles[role]; }
  const std::vector<uint32_t>& GetList(BH_AnimListRole role) const { return m_axLists[role]; }
  float GetRootTravel() const { return m_fRootTravel; }

 protected:
  float m_fRootTravel = 0.0f;

 private:
  uint32_t m_auRoles[kBHAnimRoleCount] = {};
  std::vector<uint32_t> m_axLists[kBHAnimListRoleCount];
};

enum BH_AnimTurn : int32_t { kBHTurnLeft45, kBHTurnRight45, kBHTurnLeft90, kBHTurnRight90, kBHTurnLeft180, kBHTurnRight180 };

class BH_CharacterMoveAnimSet : public BH_CharacterAnimSet {
 public:
  BH_CharacterMoveAnimSet(const Kovan_PropertySet& set, const std::string& prefix);

  uint32_t GetRandomLocomotion() const override { return BH_RandomListEntry(m_auLocomotion); }
  uint32_t GetTurn(BH_AnimTurn turn) const { return m_auTurns[turn]; }
  const std::vector<uint32_t>& GetLocomotion() const { return m_auLocomotion; }

 private:
  std::vector<uint32_t> m_auLocomotion;
  uint32_t m_auTurns[6] = {};
};
