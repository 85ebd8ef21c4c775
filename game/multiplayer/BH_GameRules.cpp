/*
 * Fills the one shared BH_MatchRules record from the property set that belongs to a game type. The
 * type picks a set name, the name's hash finds the set, and each key found there replaces one
 * field. Fields whose key is missing keep what an earlier load or the console put there, so the
 * order of loads matters. Registration binds console variables straight to two of those fields and
 * to a player limit held here.
 */
#include "game/multiplayer/BH_GameRules.h"

#include <cfloat>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "game/multiplayer/BH_MatchCore.h"

namespace {

// Indexed by game type, so the order is fixed. Types 5 to 9 are the team forms of 0 to 4 in the
// same order: 2 is the fast death match, 7 its team form.
constexpr const char* kRuleSetNames[] = {
    "DeathMatch",      "DoomOnYou",      "FastDeathMatch",       "HeavyWeapon",      "NoExplosives",
    "Team-DeathMatch", "Team-DoomOnYou", "Fast-Team-DeathMatch", "Team-HeavyWeapon", "Team-NoExplosives",
};
constexpr uint32_t kRule8E3A9FDC = 0x8E3A9FDC;
constexpr uint32_t kRule1D01A7C3 = 0x1D01A7C3;
constexpr int32_t kRulePlayersLeast = 2;
constexpr int32_t kRulePlayersMost = 18;
constexpr int32_t kRuleVarPermanent = 0;
constexpr int32_t kRuleVarDroppedByReset = 1;

// No rule set writes this; loading a game type leaves the limit alone.
int32_t g_iRuleMaxPlayers = 16;

// The three readers touch the value only when the lookup succeeds, which is what lets a set hold
// just the keys it changes.
void ReadRuleBool(const Kovan_PropertySet& set, uint32_t key, bool& value) {
  Kovan_PropertyVariant found;
  if (set.Lookup(key, &found)) value = found.AsBool();
}
void ReadRuleInt(const Kovan_PropertySet& set, uint32_t key, int32_t& value) {
  Kovan_PropertyVariant found;
  if (set.Lookup(key, &found)) value = found.AsInt();
}
void ReadRuleFloat(const Kovan_PropertySet& set, uint32_t key, float& value) {
  Kovan_PropertyVariant found;
  if (set.Lookup(key, &found)) value = found.AsFloat();
}
// Must be the same case-blind hash that the database keys carry, or the lookup finds nothing and
// the rule silently keeps its old value.
uint32_t RuleKey(const char* name) { return Kovan_Hash_NameNoCase(name); }

}  // namespace

uint32_t BH_GameRules_SetForGameType(int32_t gameType) {
  // Out-of-range types fall back to entry 0: both -1 and 10 give "DeathMatch".
  const bool known = gameType >= 0 && gameType < static_cast<int32_t>(std::size(kRuleSetNames));
  return Kovan_Hash_NameNoCase(kRuleSetNames[known ? gameType : 0]);
}

bool BH_GameRules_ReadSet(uint32_t setHash) {
  const Kovan_PropertySet* set = Kovan_PropertySet_Find(Kovan_Hash_NameNoCase("Multiplayer"), setHash);
  if (set == nullptr) return false;
  // A reference to the live rules, so each read below takes effect at once, also on the values the
  // console variables show.
  BH_MatchRules& r = BH_Multiplayer_Rules();
  ReadRuleBool(*set, RuleKey("AllowFriendlyFire"), r.m_bAllowFriendlyFire);
  ReadRuleBool(*set, RuleKey("TeamBasedGame"), r.m_bTeamBasedGame);
  ReadRuleInt(*set, RuleKey("TimeLimit"), r.m_iTimeLimit);
  ReadRuleBool(*set, RuleKey("AllowExplosives"), r.m_bAllowExplosives);
  ReadRuleBool(*set, RuleKey("AllowRadar"), r.m_bAllowRadar);
  ReadRuleBool(*set, kRule8E3A9FDC, r.m_bRule8E3A9FDC);
  ReadRuleInt(*set, RuleKey("FragLimit"), r.m_iFragLimit);
  ReadRuleBool(*set, kRule1D01A7C3, r.m_bRule1D01A7C3);
  ReadRuleFloat(*set, RuleKey("DisplayNameDistance"), r.m_fDisplayNameDistance);
  ReadRuleFloat(*set, RuleKey("DisplayNameTimeout"), r.m_fDisplayNameTimeout);
  ReadRuleFloat(*set, RuleKey("Respawn Delay"), r.m_fRespawnDelay);
  ReadRuleFloat(*set, RuleKey("Respawn TeamKill"), r.m_fRespawnTeamKill);
  ReadRuleFloat(*set, RuleKey("Respawn Suicide"), r.m_fRespawnSuicide);
  ReadRuleInt(*set, RuleKey("Respawn Type"), r.m_iRespawnType);
  ReadRuleFloat(*set, RuleKey("DroppedWeaponTimeout"), r.m_fDroppedWeaponTimeout);
  return true;
}

void BH_GameRules_LoadDefault() { BH_GameRules_ReadSet(BH_GameRules_SetForGameType(0)); }
// A missing set is not reported here; the rules then stay as the previous load left them.
void BH_GameRules_LoadForGameType() {
  BH_GameRules_ReadSet(BH_GameRules_SetForGameType(BH_Multiplayer_GetGameType()));
}

// Each variable is tested by itself because they differ in lifetime: the timeout is registered as
// dropped by a reset, the other two as permanent. The console keeps the addresses, so the rules
// record must stay in place.
void BH_GameRules_Register() {
  BH_MatchRules& r = BH_Multiplayer_Rules();
  if (!Kovan_Console_VarExists(u"BH.GameRules.MaxNumberOfPlayers"))
    Kovan_Console_RegisterIntVar(u"BH.GameRules.MaxNumberOfPlayers", &g_iRuleMaxPlayers, kRulePlayersLeast,
                                 kRulePlayersMost, kRuleVarPermanent, 0);
  if (!Kovan_Console_VarExists(u"BH.GameRules.FriendlyFireOn"))
    Kovan_Console_RegisterBoolVar(u"BH.GameRules.FriendlyFireOn", &r.m_bAllowFriendlyFire, kRuleVarPermanent,
                                  0);
  if (!Kovan_Console_VarExists(u"BH.GameRules.DroppedWeaponTimeout"))
    Kovan_Console_RegisterFloatVar(u"BH.GameRules.DroppedWeaponTimeout", &r.m_fDroppedWeaponTimeout, 0.0f,
                                   FLT_MAX, kRuleVarDroppedByReset, 0);
}
