/*
 * Turns a table of game modes into property sets and adds them to the "Multiplayer" category. Each
 * row yields two sets, its rules and its scores, filed under separate names; the map's spawn tags
 * follow them. Names become hashes on the way, while the score keys are hashes from the start.
 */
#include "tools/sample/Kovan_SampleMultiplayer.h"

#include <cstdint>
#include <string>

#include "engine/core/Kovan_Hash.h"
#include "tools/sample/Kovan_SampleMultiplayerMap.h"

namespace {

// The score keys the game knows by hash alone: kill, assist, team kill, suicide, brutal.
constexpr uint32_t kScoreKeys[] = {0x802158E7u, 0x7D8324EAu, 0xDBEAD923u, 0x16B93440u, 0x35040510u};

uint32_t MultiplayerHash(const char* name) { return Kovan_Hash_NameNoCase(name); }

// Rows of kRuleSets fill these fields by position, so a field added or moved here must change in
// every row.
struct RuleSet {
  const char* m_pcName;
  const char* m_pcScoreName;
  bool m_bTeam;
  int32_t m_iTimeLimit;
  int32_t m_iFragLimit;
  float m_fRespawnDelay;
  bool m_bExplosives;
  int32_t m_iKill;
  int32_t m_iBrutal;
};

constexpr RuleSet kRuleSets[] = {
    {"DeathMatch", "Score-DeathMatch", false, 10, 50, 5.0f, true, 10, 15},
    {"DoomOnYou", "Score-DeathMatch-DoomOnYou", false, 10, 30, 5.0f, true, 10, 20},
    {"FastDeathMatch", "Score-DeathMatch-Fast", false, 5, 25, 2.0f, true, 10, 15},
    {"HeavyWeapon", "Score-DeathMatch-HeavyWeapon", false, 10, 50, 5.0f, true, 5, 15},
    {"NoExplosives", "Score-DeathMatch-NoExplosives", false, 10, 50, 5.0f, false, 10, 15},
    {"Team-DeathMatch", "Score-Team-DeathMatch", true, 15, 100, 8.0f, true, 10, 15},
    {"Team-DoomOnYou", "Score-Team-DeathMatch-DoomOnYou", true, 15, 60, 8.0f, true, 10, 20},
    {"Fast-Team-DeathMatch", "Score-Team-DeathMatch-Fast", true, 5, 50, 3.0f, true, 10, 15},
    {"Team-HeavyWeapon", "Score-Team-DeathMatch-HeavyWeapon", true, 15, 100, 8.0f, true, 5, 15},
    {"Team-NoExplosives", "Score-Team-DeathMatch-NoExplosives", true, 15, 100, 8.0f, false, 10, 15},
};

Kovan_PropertyEntryDesc Bool(const char* key, bool value) {
  return Kovan_PropertyEntry_Make(MultiplayerHash(key), Kovan_PropertyVariant::FromBool(value));
}
// Takes a ready hash, unlike Bool and Float, because the score keys have no name to hash; callers
// with a name hash it first.
Kovan_PropertyEntryDesc Int(uint32_t key, int32_t value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromInt(value));
}
Kovan_PropertyEntryDesc Float(const char* key, float value) {
  return Kovan_PropertyEntry_Make(MultiplayerHash(key), Kovan_PropertyVariant::FromFloat(value));
}

// Keeps the readable name beside the hash made from it.
Kovan_PropertySetDesc Set(const char* name, std::vector<Kovan_PropertyEntryDesc> entries) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = MultiplayerHash(name);
  set.m_sName = name;
  set.m_axEntries = std::move(entries);
  return set;
}

// A team game respawns its players near their team (type 0), a free-for-all one far from
// everyone (type 2); both show names within 30 m for 2 s.
Kovan_PropertySetDesc Rules(const RuleSet& r) {
  // A team kill costs twice the usual respawn wait: Team-DeathMatch's 8 seconds become 16, while a
  // suicide keeps the plain delay.
  return Set(
      r.m_pcName,
      {Bool("TeamBasedGame", r.m_bTeam), Int(MultiplayerHash("TimeLimit"), r.m_iTimeLimit),
       Int(MultiplayerHash("FragLimit"), r.m_iFragLimit), Bool("AllowExplosives", r.m_bExplosives),
       Bool("AllowRadar", true), Bool("AllowFriendlyFire", false), Float("DisplayNameDistance", 30.0f),
       Float("DisplayNameTimeout", 2.0f), Float("Respawn Delay", r.m_fRespawnDelay),
       Float("Respawn TeamKill", r.m_fRespawnDelay * 2.0f), Float("Respawn Suicide", r.m_fRespawnDelay),
       Int(MultiplayerHash("Respawn Type"), r.m_bTeam ? 0 : 2), Float("DroppedWeaponTimeout", 30.0f)});
}

Kovan_PropertySetDesc Scores(const RuleSet& r) {
  // The order must match kScoreKeys, as the two arrays are paired by index. A kill worth 10 gives
  // 10, 5, -10, -5 and 15 in DeathMatch; HeavyWeapon's 5 gives an assist of 2, since the integer
  // division drops the half.
  const int32_t values[] = {r.m_iKill, r.m_iKill / 2, -r.m_iKill, -5, r.m_iBrutal};
  std::vector<Kovan_PropertyEntryDesc> entries;
  for (size_t i = 0; i < std::size(kScoreKeys); ++i) entries.push_back(Int(kScoreKeys[i], values[i]));
  return Set(r.m_pcScoreName, std::move(entries));
}

}  // namespace

// Extends the first category whose hash matches, keeping its existing sets ahead of the new ones,
// or appends a new category when none matches.
void Kovan_SampleMultiplayer_AddProperties(std::vector<Kovan_PropertyCategoryDesc>& categories) {
  std::vector<Kovan_PropertySetDesc> sets;
  for (const RuleSet& rules : kRuleSets) {
    sets.push_back(Rules(rules));
    sets.push_back(Scores(rules));
  }
  for (Kovan_PropertySetDesc& tag : Kovan_SampleMultiplayerMap_SpawnTags()) sets.push_back(std::move(tag));
  // The category may hold other multiplayer tuning already.
  for (Kovan_PropertyCategoryDesc& category : categories) {
    if (category.m_uHash != MultiplayerHash("Multiplayer")) continue;
    category.m_axSets.insert(category.m_axSets.end(), sets.begin(), sets.end());
    // Returning here keeps the code below from adding a second category under the same hash.
    return;
  }
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = MultiplayerHash("Multiplayer");
  category.m_sName = "Multiplayer";
  category.m_axSets = std::move(sets);
  categories.push_back(std::move(category));
}
