#pragma once
// The multiplayer match on top of a networked level session: waiting until every lobby
// member says it is ready (0x8093 to the host, every 0.3 to 1.5 s of real time), a
// ten-second countdown that the host broadcasts once a value (0x80D3; only 0 goes
// reliably, so a client that misses values takes the next one and never counts up), then
// play until the time or frag limit or a forced end. The host decides; clients follow
// its records. The time limit's last minute is announced at 60, 30 and 10 s, the frag
// limit's approach and arrival by the announcer's music. Times are on the real-time
// clock (the platform's "now"). Main thread only.

#include <array>
#include <cstdint>
#include <string>

enum BH_MatchState : int32_t {
  kBHMatchNone = 0,
  kBHMatchWaitingForPlayers = 1,
  kBHMatchCountdown = 2,
  kBHMatchInProgress = 3,
};

inline constexpr int32_t kBHMatchCountdownSeconds = 10;
inline constexpr int32_t kBHMatchNoCountdown = -1;
inline constexpr int32_t kBHMatchStateGuids = 8;
// The countdown screen and the end-of-match page among the HUD pages.
inline constexpr int32_t kBHHudCountdownPage = 27;
inline constexpr int32_t kBHHudMatchEndPage = 29;
inline constexpr uint32_t kBHSound10SecondsLeft = 0x1F746A35;
inline constexpr uint32_t kBHSound30SecondsLeft = 0x1F746A73;
inline constexpr uint32_t kBHSound60SecondsLeft = 0x1F746AD0;

// The announcer's music: per theme the three start tracks, then the 30-seconds-left, the
// near-frag-limit and the frag-limit-reached tracks.
enum BH_ThemeTrack : int32_t { kBHThemeThirtySeconds = 3, kBHThemeNearLimit = 4, kBHThemeLimitReached = 5 };
using BH_ThemeRow = std::array<uint32_t, 6>;
const BH_ThemeRow& BH_Multiplayer_Theme(int32_t row);

struct BH_MatchRecord {
  BH_MatchState m_eState = kBHMatchNone;
  int32_t m_iCountdown = kBHMatchNoCountdown;
  double m_dStateStart = 0.0;
  double m_dNextReadyPing = 0.0;
  int32_t m_iLastAnnounced = 0;
  uint32_t m_uReadyMask = 0;
  bool m_bMatchInProgress = false;
  bool m_bNearLimitWarned = false;
  bool m_bLimitReachedWarned = false;
  bool m_bForceEnd = false;
  uint32_t m_uMatchStartTick = 0;
  int32_t m_iThemeRow = 0;
};

// One member of the lobby as the match sees it.
struct BH_MatchMember {
  uint32_t m_uGuid = 999;
  uint32_t m_uOptionWord = 0;
  uint8_t m_uTeam = 0;
  // Left out of the list of awaited players.
  bool m_bHidden = false;
  std::u16string m_sName;
};

// What the match uses of the world around it; the default is the program's (the lobby,
// the network session, the HUD pages, the audio, the local player's controls, the
// platform's real-time clock). Tests install a double.
class BH_MatchServices {
 public:
  virtual ~BH_MatchServices() = default;
  virtual double Now();
  virtual bool IsHost();
  virtual bool HasLobby();
  virtual int32_t MemberCount();
  virtual BH_MatchMember Member(int32_t index);
  // The local player object's guid; 999 when there is none.
  virtual uint32_t LocalPlayerGuid();
  virtual void SendReady(uint32_t guid);
  virtual void BroadcastMatchState(int32_t countdown, const std::array<uint32_t, kBHMatchStateGuids>& guids,
                                   bool reliable);
  virtual void OpenPage(int32_t row);
  virtual void ClosePage(int32_t row);
  virtual void SetHudFlag(const char* name, bool on);
  virtual void PlaySound(uint32_t eventHash);
  virtual void QueueMusic(uint32_t trackHash);
  // A name shown for `seconds` among the awaited players.
  virtual void ShowAwaitedPlayer(const std::u16string& name, float seconds);
  virtual void ClearKillFeedTimers();
  virtual void ResetScoreboard();
  // The scores the limits look at: each player's, and each team's (1, 2).
  virtual int32_t PlayerCount();
  virtual int32_t PlayerScore(int32_t index);
  virtual int32_t TeamScore(int32_t team);
  // The lowest 31 bits of the global random sequence's next output.
  virtual uint32_t NextRandom();
};
// Null puts the default back.
void BH_Multiplayer_SetServices(BH_MatchServices* services);
BH_MatchServices* BH_Multiplayer_GetServices();

// The rule values of the game type in force.
struct BH_MatchRules {
  bool m_bAllowFriendlyFire = false;
  bool m_bTeamBasedGame = false;
  int32_t m_iTimeLimit = 0;  // minutes; 0 none
  bool m_bAllowExplosives = true;
  bool m_bAllowRadar = true;
  bool m_bRule8E3A9FDC = false;
  int32_t m_iFragLimit = 50;  // 0 none
  bool m_bRule1D01A7C3 = true;
  float m_fDisplayNameDistance = 0.0f;
  float m_fDisplayNameTimeout = 0.0f;
  float m_fRespawnDelay = 10.0f;
  float m_fRespawnTeamKill = 10.0f;
  float m_fRespawnSuicide = 10.0f;
  int32_t m_iRespawnType = 2;
  float m_fDroppedWeaponTimeout = 30.0f;
};
BH_MatchRules& BH_Multiplayer_Rules();
// The process-wide game type 0..9; above 4 a team game.
void BH_Multiplayer_SetGameType(int32_t type);
int32_t BH_Multiplayer_GetGameType();
bool BH_Multiplayer_IsTeamGame();
// The team a player's character plays on: a team game's lobby team (1 or 2) over the
// default; single player the player's faction.
int32_t BH_Multiplayer_TeamForPlayer(int32_t defaultTeam, int32_t lobbyTeam);

const BH_MatchRecord& BH_Multiplayer_GetMatch();
// The storage of "BH.Multiplayer.VAR.MatchInProgress".
bool* BH_Multiplayer_MatchInProgressStorage();
void BH_Multiplayer_SessionStart();
void BH_Multiplayer_SessionEnd();
void BH_Multiplayer_Update();
void BH_Multiplayer_BeginMatch();
bool BH_Multiplayer_IsMatchOver();
// Whether the match ended normally (the outcome's game over and level complete).
void BH_Multiplayer_EndMatch(bool endedNormally);
void BH_Multiplayer_SetMatchState(BH_MatchState state);
// The host's side of 0x8093 (and of 0x8092): the member with the guid is ready.
void BH_Multiplayer_OnPlayerReady(uint32_t guid);
// A client's side of 0x80D3; false for a payload of another length.
bool BH_Multiplayer_OnMatchState(const uint8_t* payload, uint32_t length);
float BH_Multiplayer_SecondsInState();
// Whether the match keeps the local player's character still: while it waits for its
// players and while it counts down.
bool BH_Multiplayer_BlocksPlay();
// "BH.MPGameCore.ForceStart" and "BH.Multiplayer.ForceMPGameEnd".
void BH_Multiplayer_ForceStart();
void BH_Multiplayer_ForceEnd();
