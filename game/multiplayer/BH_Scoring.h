#pragma once
// Scoring of a match: when a player's character dies the host works out who scores
// what from the game type's score values (kill, assist, team kill, suicide, brutal
// kill), counts it in the players' statistics and the teams' scores and sends every
// machine the kill record 0x80D4, which each machine turns into kill-feed lines. A kill
// where another player also dealt the victim damage is shared: both get the assist
// value and neither a kill; a brutal kill is never shared. A killer that is no player
// shows the victim alone with the ordinary kill icon. Main thread only.

#include <array>
#include <cstdint>
#include <string>

inline constexpr uint32_t kBHKillKind = 3;
inline constexpr uint16_t kBHIconDefaultDeath = 0xE82A;
inline constexpr uint16_t kBHIconBrutalDeath = 0xE82B;
inline constexpr uint16_t kBHIconFragDeath = 0xE82D;
inline constexpr uint16_t kBHIconSuicide = 0xE834;
inline constexpr uint16_t kBHIconTeamKill = 0xE835;
inline constexpr uint16_t kBHIconAssisted = 0xE836;
inline constexpr uint32_t kBHDeathBrutal = 0xA3966DB2;
inline constexpr uint32_t kBHDeathExplosion = 0x78D37F94;
inline constexpr uint32_t kBHDeathWeaponFire = 0x3EB9A6F1;

struct BH_ScoreValues {
  int32_t m_iKill = 0;
  int32_t m_iAssist = 0;
  int32_t m_iTeamKill = 0;
  int32_t m_iSuicide = 0;
  int32_t m_iBrutalKill = 0;
};

// The 40-byte kill record; a fresh one names nobody.
struct BH_KillRecord {
  uint32_t m_uKind = 0;
  uint32_t m_uVictim = 999;
  uint32_t m_uKiller = 999;
  uint32_t m_uAssister = 999;
  int32_t m_iKillerPoints = 0;
  int32_t m_iAssistPoints = 0;
  uint16_t m_uIcon = 0;
  bool m_bTeamScoresValid = false;
  std::array<int32_t, 3> m_aiTeamScores{};

  void Store(uint8_t* out) const;
  // False for another length.
  bool Load(const uint8_t* payload, uint32_t length);
};

// A player's statistics, in the order the player's record carries them.
enum BH_PlayerStat : int32_t {
  kBHStatScore = 0,
  kBHStatKills = 1,
  kBHStatBrutalKills = 2,
  kBHStatAssists = 3,
  kBHStatDeaths = 4,
  kBHStatBestStreak = 5,
};

// The death of a character as its killer is told.
struct BH_DeathInfo {
  uint32_t m_uDamageKind = 0;
  uint32_t m_uAttackerEntity = 999;
  uint32_t m_uAttackerPlayer = 999;
  uint32_t m_uAttackerCharacter = 999;  // 999: the attacker entity
};

// What scoring uses of the world: the characters and their players, the players'
// statistics and names, the network. The default is the program's; tests install a
// double.
class BH_ScoringServices {
 public:
  virtual ~BH_ScoringServices() = default;
  virtual bool IsHost();
  // The player controlling the character; 999 when none does.
  virtual uint32_t PlayerOfCharacter(uint32_t character);
  virtual int32_t TeamOfCharacter(uint32_t character);
  // A victim whose kill by an enemy scores nothing.
  virtual bool IsProtected(uint32_t character);
  // The player other than `excluded` that dealt the character most damage; 999 none.
  virtual uint32_t TopOtherDamager(uint32_t character, uint32_t excluded);
  // The kill icon of the weapon the character holds; 0 none.
  virtual uint16_t WeaponKillIcon(uint32_t character);
  virtual bool HasStats(uint32_t player);
  virtual int32_t Stat(uint32_t player, BH_PlayerStat stat);
  virtual void SetStat(uint32_t player, BH_PlayerStat stat, int32_t value);
  // False when the player has no record here.
  virtual bool DisplayName(uint32_t player, std::u16string* name);
  virtual void SendKillRecord(const BH_KillRecord& record);
};
void BH_Scoring_SetServices(BH_ScoringServices* services);

// The score values of every game type from the "Multiplayer" score sets, for teams 1
// and 2 alike; Get answers null for team 0 or above 2 and for an unknown type.
void BH_ScoreValues_Build();
void BH_ScoreValues_Free();
const BH_ScoreValues* BH_ScoreValues_Get(int32_t team, int32_t gameType);
// For tests and the sample: the values of one type.
void BH_ScoreValues_Set(int32_t gameType, const BH_ScoreValues& values);

// Team scores: slot 1 team 1, slot 2 team 2.
int32_t BH_Multiplayer_TeamScore(int32_t team);
// The team scores, the count of kill records shown and the killers they named, all back
// to none.
void BH_Multiplayer_ClearTeamScores();
int32_t BH_Multiplayer_KillRecordsShown();
// The killer the last kill record shown for the victim named (player guids); 999 none.
uint32_t BH_Multiplayer_LastKillerOf(uint32_t victim);
// The teams the host's players were put in.
void BH_Multiplayer_RegisterTeam(int32_t team);
void BH_Multiplayer_ClearTeams();
// A player's character died (host, while the match is in progress).
void BH_Multiplayer_OnCharacterDeath(uint32_t victim, const BH_DeathInfo& death);
// 0x80D4 on every machine: the team scores and the feed's lines.
bool BH_Multiplayer_OnKillRecord(const uint8_t* payload, uint32_t length);
