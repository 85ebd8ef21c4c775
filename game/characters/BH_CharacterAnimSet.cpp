/*
 * Resolves animation keys to hash values once, at construction, so that later readers only touch
 * plain members. Both constructors go through BH_LookupAnimKey, directly for single roles and by
 * way of BH_ReadAnimList for lists; it joins prefix and suffix and shortens the prefix until the
 * set answers. A role that no prefix finds reads as 0, a list as empty. The property set is not
 * kept afterwards.
 */
#include "game/characters/BH_CharacterAnimSet.h"

#include <cctype>
#include <cstdio>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertySet.h"

namespace {

// Indexed by BH_AnimRole: the order here must follow that enum.
constexpr const char* kRoleSuffixes[kBHAnimRoleCount] = {
    ":Posture", ":Secondary", ":AimDownToUp",     ":AimRightToLeft", ":StimWeaponAnim",
    ":Fidget",  ":DuckActor", ":CrouchDuckActor", ":ReviveAnim",     ":DeathAnim"};
constexpr const char* kListSuffixes[kBHAnimListRoleCount] = {":HitReactionAnim", ":PanicAnim",
                                                             ":ShockIdleAnim"};
constexpr const char* kTurnSuffixes[6] = {":TurnLeft45",  ":TurnRight45", ":TurnLeft90",
                                          ":TurnRight90", ":TurnLeft180", ":TurnRight180"};

bool Find(const Kovan_PropertySet& set, const std::string& key, uint32_t* value) {
  Kovan_PropertyVariant found;
  if (!set.Lookup(Kovan_Hash_NameNoCase(key.c_str()), &found)) return false;
  *value = found.AsHash();
  return true;
}

// The next shorter prefix: none after "->", else cut at the last character that is not
// a letter or digit.
void Shorten(std::string& prefix) {
  // Each call on a non-empty prefix removes at least one character, the separator included, so the
  // search loop must end.
  if (prefix.find("->") != std::string::npos) {
    prefix.clear();
    return;
  }
  size_t cut = prefix.size();
  while (cut > 0 && std::isalnum(static_cast<unsigned char>(prefix[cut - 1])) != 0) --cut;
  prefix.resize(cut > 0 ? cut - 1 : 0);
}

uint32_t LookupOrZero(const Kovan_PropertySet& set, const std::string& prefix, const char* suffix) {
  uint32_t value = 0;
  return BH_LookupAnimKey(set, prefix, suffix, 0, &value) ? value : 0;
}

}  // namespace

bool BH_LookupAnimKey(const Kovan_PropertySet& set, const std::string& prefix, const char* suffix,
                      int32_t number, uint32_t* value) {
  std::string tail = suffix;
  // Number 0 adds nothing; 3 turns ":PanicAnim" into ":PanicAnim03".
  if (number != 0) {
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%02d", number);
    tail += digits;
  }
  std::string p = prefix.substr(0, kBHMostAnimPrefixLength);
  // The empty prefix is still tried once, as the bare suffix, before the search gives up.
  while (true) {
    if (Find(set, p + tail, value)) return true;
    if (p.empty()) return false;
    Shorten(p);
  }
}

std::vector<uint32_t> BH_ReadAnimList(const Kovan_PropertySet& set, const std::string& prefix,
                                      const char* suffix) {
  std::vector<uint32_t> list;
  uint32_t value = 0;
  if (BH_LookupAnimKey(set, prefix, suffix, 0, &value)) list.push_back(value);
  // The first missing number ends the list: with 01, 02 and 04 present, 04 is not read. Each
  // number falls back by itself, so one list can mix entries of several prefixes.
  for (int32_t n = 1; n <= kBHMostAnimListEntries && BH_LookupAnimKey(set, prefix, suffix, n, &value); ++n) {
    list.push_back(value);
  }
  return list;
}

uint32_t BH_RandomListEntry(const std::vector<uint32_t>& list) {
  if (list.empty()) return 0;
  return list[(Kovan_Random_Global().Step() >> 1) % list.size()];
}

BH_CharacterAnimSet::BH_CharacterAnimSet(const Kovan_PropertySet& set, const std::string& prefix) {
  for (int32_t role = 0; role < kBHAnimRoleCount; ++role)
    m_auRoles[role] = LookupOrZero(set, prefix, kRoleSuffixes[role]);
  for (int32_t role = 0; role < kBHAnimListRoleCount; ++role)
    m_axLists[role] = BH_ReadAnimList(set, prefix, kListSuffixes[role]);
}

// With an empty suffix the locomotion keys are the prefix itself, then the prefix with 01, 02 and
// so on.
BH_CharacterMoveAnimSet::BH_CharacterMoveAnimSet(const Kovan_PropertySet& set, const std::string& prefix)
    : BH_CharacterAnimSet(set, prefix), m_auLocomotion(BH_ReadAnimList(set, prefix, "")) {
  for (int32_t turn = 0; turn < 6; ++turn) m_auTurns[turn] = LookupOrZero(set, prefix, kTurnSuffixes[turn]);
}
