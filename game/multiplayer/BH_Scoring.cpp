/*
 * Turns character deaths into points, player stats, team totals and kill feed lines. On the host a
 * death is scored against the values of the current game type, and the result goes out as one
 * record with the team totals after the kill. A machine that receives the record takes over those
 * totals and writes the feed lines. Engine lookups go through a replaceable services object, which
 * is how the scoring can run on other data. The score values must be built or set before deaths
 * arrive, or kills score nothing.
 */
#include "game/multiplayer/BH_Scoring.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_Actor.h"
#include "game/multiplayer/BH_KillFeed.h"
#include "game/multiplayer/BH_MatchCore.h"
#include "game/net/BH_GameMessageChecks.h"
#include "game/objects/BH_PlayerEntity.h"

namespace {

constexpr uint32_t kScoreNobody = 999;
constexpr int32_t kScoreGameTypes = 10;
constexpr uint32_t kProtectedFlag = 1u << 12;
// Indexed by game type, so the order is fixed: 0 to 4 are the free-for-all games and 5 to 9 the
// team games.
constexpr const char* kScoreSetNames[kScoreGameTypes] = {
    "Score-DeathMatch",
    "Score-DeathMatch-DoomOnYou",
    "Score-DeathMatch-Fast",
    "Score-DeathMatch-HeavyWeapon",
    "Score-DeathMatch-NoExplosives",
    "Score-Team-DeathMatch",
    "Score-Team-DeathMatch-DoomOnYou",
    "Score-Team-DeathMatch-Fast",
    "Score-Team-DeathMatch-HeavyWeapon",
    "Score-Team-DeathMatch-NoExplosives",
};
constexpr uint32_t kKeyKill = 0x802158E7;
constexpr uint32_t kKeyAssist = 0x7D8324EA;
constexpr uint32_t kKeyTeamKill = 0xDBEAD923;
constexpr uint32_t kKeySuicide = 0x16B93440;
constexpr uint32_t kKeyBrutalKill = 0x35040510;

BH_ScoringServices g_xDefaultScoringServices;
// Stays non-null, since BH_Scoring_SetServices puts the default back for null.
BH_ScoringServices* g_pxScoringServices = &g_xDefaultScoringServices;
// Both teams score alike: one set a game type, when built.
std::array<std::optional<BH_ScoreValues>, kScoreGameTypes> g_axScoreValues;
// Indexed by team number; entry 0 belongs to no team and stays 0.
std::array<int32_t, 3> g_aiTeamScores{};
std::vector<int32_t> g_aiTeams;
// The kills each character made since it came into play.
std::map<uint32_t, int32_t> g_xStreaks;

BH_ScoringServices& Scoring() { return *g_pxScoringServices; }

// Reads, adds and writes back; a player without stats is skipped.
void AddStat(uint32_t player, BH_PlayerStat stat, int32_t amount) {
  if (Scoring().HasStats(player)) Scoring().SetStat(player, stat, Scoring().Stat(player, stat) + amount);
}

// Does nothing in a free-for-all game or for a team other than 1 and 2, so callers need not check
// first.
void AddTeamScore(int32_t team, int32_t points) {
  if (BH_Multiplayer_IsTeamGame() && team >= 1 && team <= 2)
    g_aiTeamScores[static_cast<size_t>(team)] += points;
}

// A value the set does not hold counts as 0 points.
int32_t ReadScoreValue(const Kovan_PropertySet& set, uint32_t key) {
  Kovan_PropertyVariant value;
  return set.Lookup(key, &value) ? value.AsInt() : 0;
}

// The player the kill is credited to: the one named by the death, else the killer
// character's.
uint32_t KillerPlayer(const BH_DeathInfo& death, uint32_t killerCharacter) {
  uint32_t player = death.m_uAttackerPlayer;
  // A named player equal to the killer's character id is taken as a character, not a player, and
  // is looked up like a missing one.
  if (player == kScoreNobody || player == killerCharacter)
    player = Scoring().PlayerOfCharacter(killerCharacter);
  return player;
}

// A weapon icon of 0 means the weapon has none, and the kill falls through to the ordinary icon.
uint16_t KillIcon(uint32_t damageKind, uint32_t killerCharacter) {
  if (damageKind == kBHDeathExplosion) return kBHIconFragDeath;
  if (damageKind == kBHDeathWeaponFire) {
    const uint16_t weapon = Scoring().WeaponKillIcon(killerCharacter);
    if (weapon != 0) return weapon;
  }
  return kBHIconDefaultDeath;
}

// Points and the kill count are separate: a suicide, a team kill or a shared kill can carry points
// without counting as a kill.
struct KillScore {
  int32_t m_iPoints = 0;
  bool m_bCountsAsKill = false;
  bool m_bSilent = false;  // no record at all
};

// The other player that dealt the victim damage shares the kill.
KillScore ShareWithAssister(BH_KillRecord& record, const BH_ScoreValues& values, uint32_t victim,
                            int32_t team) {
  // Without another damager the killer gets the full kill. Otherwise both players get an assist
  // and the assist points, and no kill is counted. The assister's part is booked here and the
  // killer's points by ScoreKiller: with an assist worth 5, each player gets 5 and the killer's
  // team 10.
  const uint32_t assister = Scoring().TopOtherDamager(victim, record.m_uKiller);
  if (assister == kScoreNobody) return {values.m_iKill, true, false};
  record.m_uAssister = assister;
  record.m_iAssistPoints = values.m_iAssist;
  AddStat(assister, kBHStatAssists, 1);
  AddStat(assister, kBHStatScore, values.m_iAssist);
  AddTeamScore(team, values.m_iAssist);
  AddStat(record.m_uKiller, kBHStatAssists, 1);
  return {values.m_iAssist, false, false};
}

// The order of the cases decides. Suicide comes before the team check because a character is on
// its own team and would otherwise be a team kill. A brutal kill comes before the protection
// check, so it scores on a protected victim, where an ordinary kill is silent.
KillScore ScoreOfKill(BH_KillRecord& record, const BH_ScoreValues& values, uint32_t victim,
                      uint32_t killerCharacter, bool brutal) {
  const int32_t killerTeam = Scoring().TeamOfCharacter(killerCharacter);
  const bool isProtected = Scoring().IsProtected(victim);
  if (victim == killerCharacter) {
    record.m_uIcon = kBHIconSuicide;
    return {values.m_iSuicide, false, isProtected};
  }
  if (BH_Multiplayer_IsTeamGame() && killerTeam == Scoring().TeamOfCharacter(victim)) {
    record.m_uIcon = kBHIconTeamKill;
    return {values.m_iTeamKill, false, false};
  }
  if (brutal) {
    record.m_uIcon = kBHIconBrutalDeath;
    return {values.m_iBrutalKill, true, false};
  }
  if (isProtected) return {0, false, true};
  return ShareWithAssister(record, values, victim, killerTeam);
}

// The streak belongs to the character and the best streak to the player, so the best outlives a
// respawn. A streak of 3 leaves a best of 4 alone; a streak of 5 raises it.
void CountKill(uint32_t player, uint32_t killerCharacter, bool brutal) {
  AddStat(player, kBHStatKills, 1);
  if (brutal) AddStat(player, kBHStatBrutalKills, 1);
  const int32_t streak = ++g_xStreaks[killerCharacter];
  if (Scoring().HasStats(player))
    Scoring().SetStat(player, kBHStatBestStreak, std::max(Scoring().Stat(player, kBHStatBestStreak), streak));
}

// Fills in the killer's part; false when the death goes unannounced.
bool ScoreKiller(BH_KillRecord& record, uint32_t victim, uint32_t killerCharacter,
                 const BH_DeathInfo& death) {
  const uint32_t killer = KillerPlayer(death, killerCharacter);
  // No player to credit is not a silent death: true lets the record go out with the killer's
  // fields untouched.
  if (killer == kScoreNobody || !Scoring().HasStats(killer)) return true;
  const bool brutal = death.m_uDamageKind == kBHDeathBrutal;
  record.m_uKiller = killer;
  // A first choice of icon, which ScoreOfKill replaces for a suicide, a team kill or a brutal
  // kill.
  record.m_uIcon = KillIcon(death.m_uDamageKind, killerCharacter);
  const int32_t team = Scoring().TeamOfCharacter(killerCharacter);
  const BH_ScoreValues* values = BH_ScoreValues_Get(team, BH_Multiplayer_GetGameType());
  // A killer outside both teams has no values: its kills score nothing.
  const BH_ScoreValues none;
  const KillScore score =
      ScoreOfKill(record, values != nullptr ? *values : none, victim, killerCharacter, brutal);
  // Leaves before points or kills are booked for the killer. The victim's death was already
  // counted by the caller.
  if (score.m_bSilent) return false;
  record.m_iKillerPoints = score.m_iPoints;
  AddStat(killer, kBHStatScore, score.m_iPoints);
  AddTeamScore(team, score.m_iPoints);
  if (score.m_bCountsAsKill) CountKill(killer, killerCharacter, brutal);
  return true;
}

std::u16string Widen(const char* text) {
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

// 10 gives "(+10) ", -5 gives "(-5) " with the number's own sign, and 0 gives no prefix at all.
std::u16string PointsPrefix(int32_t points) {
  if (points == 0) return {};
  char prefix[24];
  std::snprintf(prefix, sizeof(prefix), points > 0 ? "(+%d) " : "(%d) ", points);
  return Widen(prefix);
}

std::u16string NameOf(uint32_t player) {
  std::u16string name;
  Scoring().DisplayName(player, &name);
  return name;
}

// Each kill line also goes to the program's log, where two machines' feeds compare.
void AddKillLine(const std::u16string& line) {
  BH_KillFeed_Add(line, kBHKillFeedKillSeconds);
  std::printf("Kill feed: %s\n", BH_KillFeed_Narrow(line).c_str());
  std::fflush(stdout);
}

// The kill records shown this session, which scripted matches wait on.
int32_t g_iKillRecordsShown = 0;
// Each victim's last killer (player guids), for the death view.
std::map<uint32_t, uint32_t> g_xLastKillers;

// The last killer is stored for deaths of each sort: a suicide names the victim itself and a death
// no player caused stores 999, the same answer as for a victim not in the map.
void ShowKillRecord(const BH_KillRecord& record) {
  ++g_iKillRecordsShown;
  g_xLastKillers[record.m_uVictim] = record.m_uKiller;
  const std::u16string victim = NameOf(record.m_uVictim);
  if (record.m_uKiller == record.m_uVictim) {
    AddKillLine(victim + u' ' + static_cast<char16_t>(kBHIconSuicide));
    return;
  }
  // A death no player caused shows the victim with the ordinary kill icon: it was no
  // suicide.
  if (record.m_uKiller == kScoreNobody) {
    AddKillLine(victim + u' ' + static_cast<char16_t>(kBHIconDefaultDeath));
    return;
  }
  // A shared kill makes two lines, the assister's first and then the killer's, each with its own
  // points.
  if (record.m_uAssister != kScoreNobody) {
    AddKillLine(PointsPrefix(record.m_iAssistPoints) + NameOf(record.m_uAssister) + u' ' +
                static_cast<char16_t>(kBHIconAssisted));
  }
  const std::u16string killer = NameOf(record.m_uKiller);
  // The icon is a single UTF-16 unit placed between the names. Icon 0 has no character to show, so
  // the line is spelled out in words.
  const std::u16string line = record.m_uIcon == 0
                                  ? killer + u" killed " + victim
                                  : killer + u' ' + static_cast<char16_t>(record.m_uIcon) + u' ' + victim;
  AddKillLine(PointsPrefix(record.m_iKillerPoints) + line);
}

}  // namespace

// --- the kill record ---

void BH_KillRecord::Store(uint8_t* out) const {
  // Fixed little-endian layout that Load mirrors, so a change here must be made there too. Seven
  // 4-byte groups are followed by three team scores from byte 28, ending at byte 40.
  Kovan_StoreLittleEndian32(m_uKind, out);
  Kovan_StoreLittleEndian32(m_uVictim, out + 4);
  Kovan_StoreLittleEndian32(m_uKiller, out + 8);
  Kovan_StoreLittleEndian32(m_uAssister, out + 12);
  Kovan_StoreLittleEndian32(static_cast<uint32_t>(m_iKillerPoints), out + 16);
  Kovan_StoreLittleEndian32(static_cast<uint32_t>(m_iAssistPoints), out + 20);
  // The icon goes low byte first: 0x1234 is stored as 0x34, 0x12.
  out[24] = static_cast<uint8_t>(m_uIcon & 0xFF);
  out[25] = static_cast<uint8_t>(m_uIcon >> 8);
  out[26] = m_bTeamScoresValid ? 1 : 0;
  // The spare byte is written as well, so the whole payload has defined contents; Load does not
  // read it.
  out[27] = 0;
  for (size_t i = 0; i < m_aiTeamScores.size(); ++i)
    Kovan_StoreLittleEndian32(static_cast<uint32_t>(m_aiTeamScores[i]), out + 28 + 4 * i);
}

bool BH_KillRecord::Load(const uint8_t* payload, uint32_t length) {
  // The exact length is checked before a byte is read, and a refused payload leaves the record as
  // it was.
  if (payload == nullptr || length != kBHKillRecordPayloadBytes) return false;
  m_uKind = Kovan_LoadLittleEndian32(payload);
  m_uVictim = Kovan_LoadLittleEndian32(payload + 4);
  m_uKiller = Kovan_LoadLittleEndian32(payload + 8);
  m_uAssister = Kovan_LoadLittleEndian32(payload + 12);
  m_iKillerPoints = static_cast<int32_t>(Kovan_LoadLittleEndian32(payload + 16));
  m_iAssistPoints = static_cast<int32_t>(Kovan_LoadLittleEndian32(payload + 20));
  m_uIcon = static_cast<uint16_t>(payload[24] | (payload[25] << 8));
  m_bTeamScoresValid = payload[26] != 0;
  for (size_t i = 0; i < m_aiTeamScores.size(); ++i)
    m_aiTeamScores[i] = static_cast<int32_t>(Kovan_LoadLittleEndian32(payload + 28 + 4 * i));
  return true;
}

// --- the program's services ---

bool BH_ScoringServices::IsHost() { return Kovan_Net_IsHost(); }

// A character that is gone, or is not controlled by a player, belongs to nobody. OnCharacterDeath
// relies on this to pass over the deaths of other characters.
uint32_t BH_ScoringServices::PlayerOfCharacter(uint32_t character) {
  const BH_Actor* actor = BH_ServerActor_Find(character);
  if (actor == nullptr || !actor->IsPlayerControlled()) return kScoreNobody;
  return BH_PlayerEntity_GetGuidByCharacter(character);
}

// The team the character was made for, which its player's entity carries: in a free-for-all
// game the player's record names no team (0, which has no score values).
int32_t BH_ScoringServices::TeamOfCharacter(uint32_t character) {
  const BH_PlayerEntity* entity = BH_PlayerEntity_Find(PlayerOfCharacter(character));
  const uint32_t team = entity != nullptr ? entity->GetValue() : 0;
  return team == 1 || team == 2 ? static_cast<int32_t>(team) : 0;
}

bool BH_ScoringServices::IsProtected(uint32_t character) {
  const BH_Actor* actor = BH_ServerActor_Find(character);
  return actor != nullptr && (actor->GetActorFlags() & kProtectedFlag) != 0;
}

uint32_t BH_ScoringServices::TopOtherDamager(uint32_t character, uint32_t excluded) {
  const BH_Actor* actor = BH_ServerActor_Find(character);
  return actor != nullptr ? actor->GetTopDamager(excluded) : kScoreNobody;
}

// By default no weapon has an icon of its own, so weapon kills show the ordinary one.
uint16_t BH_ScoringServices::WeaponKillIcon(uint32_t) { return 0; }
bool BH_ScoringServices::HasStats(uint32_t player) { return BH_PlayerEntity_Find(player) != nullptr; }

int32_t BH_ScoringServices::Stat(uint32_t player, BH_PlayerStat stat) {
  const BH_PlayerEntity* entity = BH_PlayerEntity_Find(player);
  return entity != nullptr ? entity->GetCounter(stat) : 0;
}

void BH_ScoringServices::SetStat(uint32_t player, BH_PlayerStat stat, int32_t value) {
  if (BH_PlayerEntity* entity = BH_PlayerEntity_Find(player)) entity->SetCounter(stat, value);
}

bool BH_ScoringServices::DisplayName(uint32_t player, std::u16string* name) {
  // The player entities' own table: the local player's guid in the client table may name
  // this machine's player object instead.
  BH_PlayerEntityClient* entity = BH_PlayerEntityClient_Find(player);
  if (entity == nullptr) return false;
  entity->ResolveName();
  *name = entity->GetName();
  return true;
}

// The payload is filled before the message is sent. When no message can be had, the record is
// dropped and the stats already booked stay.
void BH_ScoringServices::SendKillRecord(const BH_KillRecord& record) {
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgKillRecord, kBHKillRecordPayloadBytes, 0, nullptr);
  if (message == nullptr) return;
  record.Store(message->m_pPayload);
  message->m_uDestination = kKovanRouteAllMachines;
  message->m_uSource = 0;
  Kovan_Message_Send(message, true, true);
}

// Keeps the pointer without owning it: the object must live until another one, or null, is set.
void BH_Scoring_SetServices(BH_ScoringServices* services) {
  g_pxScoringServices = services != nullptr ? services : &g_xDefaultScoringServices;
}

// --- score values and teams ---

void BH_ScoreValues_Build() {
  const uint32_t category = Kovan_Hash_NameNoCase("Multiplayer");
  for (int32_t type = 0; type < kScoreGameTypes; ++type) {
    const Kovan_PropertySet* set =
        Kovan_PropertySet_Find(category, Kovan_Hash_NameNoCase(kScoreSetNames[type]));
    BH_ScoreValues values;
    if (set != nullptr) {
      values.m_iKill = ReadScoreValue(*set, kKeyKill);
      values.m_iAssist = ReadScoreValue(*set, kKeyAssist);
      values.m_iTeamKill = ReadScoreValue(*set, kKeyTeamKill);
      values.m_iSuicide = ReadScoreValue(*set, kKeySuicide);
      values.m_iBrutalKill = ReadScoreValue(*set, kKeyBrutalKill);
    }
    // Stored even when the property set is missing, so after a build each game type has an entry
    // and BH_ScoreValues_Get returns null only for arguments out of range.
    g_axScoreValues[static_cast<size_t>(type)] = values;
  }
}

// Also forgets the running streaks; the best streaks are player stats and stay.
void BH_ScoreValues_Free() {
  for (auto& values : g_axScoreValues) values.reset();
  g_xStreaks.clear();
}

// The team is only checked for being 1 or 2 and does not choose the values. The pointer leads into
// the table, so it must not be kept past BH_ScoreValues_Free.
const BH_ScoreValues* BH_ScoreValues_Get(int32_t team, int32_t gameType) {
  if (team < 1 || team > 2 || gameType < 0 || gameType >= kScoreGameTypes) return nullptr;
  const auto& values = g_axScoreValues[static_cast<size_t>(gameType)];
  return values.has_value() ? &*values : nullptr;
}

void BH_ScoreValues_Set(int32_t gameType, const BH_ScoreValues& values) {
  if (gameType >= 0 && gameType < kScoreGameTypes) g_axScoreValues[static_cast<size_t>(gameType)] = values;
}

int32_t BH_Multiplayer_TeamScore(int32_t team) {
  return team >= 0 && team <= 2 ? g_aiTeamScores[static_cast<size_t>(team)] : 0;
}
void BH_Multiplayer_ClearTeamScores() {
  // Clears more than the scores: the count of shown records starts again at 0 and the last killers
  // are forgotten.
  g_aiTeamScores = {};
  g_iKillRecordsShown = 0;
  g_xLastKillers.clear();
}

int32_t BH_Multiplayer_KillRecordsShown() { return g_iKillRecordsShown; }

uint32_t BH_Multiplayer_LastKillerOf(uint32_t victim) {
  const auto found = g_xLastKillers.find(victim);
  return found != g_xLastKillers.end() ? found->second : kScoreNobody;
}

void BH_Multiplayer_RegisterTeam(int32_t team) {
  // A team registered twice is kept once, in the order of first registration.
  if (std::find(g_aiTeams.begin(), g_aiTeams.end(), team) == g_aiTeams.end()) g_aiTeams.push_back(team);
}
void BH_Multiplayer_ClearTeams() { g_aiTeams.clear(); }

// --- deaths and records ---

void BH_Multiplayer_OnCharacterDeath(uint32_t victim, const BH_DeathInfo& death) {
  // Scores are booked on the host alone and only while the match runs; other machines learn the
  // team totals from the record.
  if (!Scoring().IsHost() || !BH_Multiplayer_GetMatch().m_bMatchInProgress) return;
  const uint32_t victimPlayer = Scoring().PlayerOfCharacter(victim);
  if (victimPlayer == kScoreNobody) return;
  // The attacking entity stands in when the death names no attacking character.
  const uint32_t killerCharacter =
      death.m_uAttackerCharacter != kScoreNobody ? death.m_uAttackerCharacter : death.m_uAttackerEntity;
  // The victim's streak ends here, before scoring, so its next kill starts again at 1.
  g_xStreaks.erase(victim);
  BH_KillRecord record;
  record.m_uKind = kBHKillKind;
  record.m_uVictim = victimPlayer;
  AddStat(victimPlayer, kBHStatDeaths, 1);
  // A killer that is no player's character skips scoring, and the record still goes out. A silent
  // death returns here and sends nothing.
  if (Scoring().PlayerOfCharacter(killerCharacter) != kScoreNobody &&
      !ScoreKiller(record, victim, killerCharacter, death))
    return;
  // Copied after scoring, so the totals include this kill.
  record.m_aiTeamScores = g_aiTeamScores;
  record.m_bTeamScoresValid = true;
  Scoring().SendKillRecord(record);
}

bool BH_Multiplayer_OnKillRecord(const uint8_t* payload, uint32_t length) {
  BH_KillRecord record;
  if (!record.Load(payload, length)) return false;
  if (record.m_bTeamScoresValid) {
    // The totals replace the local ones and are not added to them, so the same record handled
    // twice leaves the scores right. Records of another kind can update the scores without a feed
    // line.
    g_aiTeamScores[1] = record.m_aiTeamScores[1];
    g_aiTeamScores[2] = record.m_aiTeamScores[2];
  }
  if (record.m_uKind == kBHKillKind) ShowKillRecord(record);
  return true;
}
