#pragma once
// The values the multiplayer HUD pages read every frame (the local player's kill count
// and streak, the free-for-all rank, the team flag, the remaining play time) through the
// "BH.MPHUD." console table, and the name tags: up to eight nearby players named above
// their characters, coloured by team. In a free-for-all game only the player aimed at is
// named (everybody in range while spectating); in a team game team mates always, enemies
// when aimed at. A tag lives "DisplayNameTimeout" seconds past its last sighting; with
// "DisplayNameDistance" 0 nobody is named. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr int32_t kBHNameTags = 8;

struct BH_HudRank {
  int32_t m_iRank = 1;
  int32_t m_iPlayers = 1;
};
// Ties rank together: the players with a greater score come first.
BH_HudRank BH_MPHud_Rank(int32_t ownScore, const std::vector<int32_t>& otherScores);
// "m:ss" of the host's remaining seconds less the whole seconds since they arrived,
// never below 0:00.
std::string BH_MPHud_TimeRemaining(int32_t secondsAtArrival, uint32_t nowMs, uint32_t arrivalMs);

struct BH_MultiplayerNameTag {
  uint32_t m_uGuid = 999;
  uint32_t m_uColour = 0;
  float m_fLifetime = 0.0f;
};

// Another player's character as the scan sees it: one of the player sight's name tags
// (game/objects/BH_PlayerSight.h) with its player, team and place.
struct BH_NameTagCandidate {
  uint32_t m_uGuid = 999;
  uint32_t m_uCharacter = 999;
  Kovan_Vector3 m_xPosition;
  int32_t m_iTeam = 0;
  // A sphere of 0.25 at the character, lowered by 2, is in view.
  bool m_bInView = true;
};

struct BH_NameTagView {
  Kovan_Vector3 m_xCamera;
  bool m_bTeamGame = false;
  // No record of one's own, or one without a character.
  bool m_bSpectating = false;
  int32_t m_iOwnTeam = 0;
  uint32_t m_uAimedCharacter = 999;
  float m_fDistance = 0.0f;
  float m_fTimeout = 0.0f;
};

// Team 1's, team 2's and everybody else's colour, 0..1 each, packed as ARGB.
void BH_NameTags_SetColour(int32_t row, float r, float g, float b, float a);
void BH_NameTags_Clear();
// One frame: tags added or refreshed from the candidates, then every tag whose player is
// still there (`present`) ages by the game step; the others are dropped.
void BH_NameTags_Scan(const BH_NameTagView& view, const std::vector<BH_NameTagCandidate>& candidates,
                      const std::vector<uint32_t>& present, float gameSeconds);
const std::array<BH_MultiplayerNameTag, kBHNameTags>& BH_NameTags_Get();

// The "BH.MPHUD." table; the kill count and rank it prints are the last set here.
void BH_MPHud_RegisterTable();
void BH_MPHud_SetLocalStats(bool shown, int32_t score, const BH_HudRank& rank);
