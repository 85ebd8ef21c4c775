#pragma once
// BH_PlayerSight: what a player sees through his camera, looked at once a frame by his
// client player entity. With a ready weapon a ray along the camera's forward axis finds
// the aim point (dropped onto the ground below unless the face it met is marked 0x10)
// and the character there, judged friend or foe; the living characters in front of the
// camera within the weapon's tag range get name tags at their tag marker, at most 19.
//
// The camera, the weapon, the rays, the characters and the screen come through a link
// table: the game's start-up installs the engine's (the render camera of view 0, the
// level and entity rays, the client actors); null entries answer "none", and tests
// install a recording double.
//
// The debug drawing ("PlayerAimDebug true") shows the local player's look: the aim ray
// with a cross at its aim point, red at an enemy, green at a friend, white at nothing,
// and each tag's name at its place on screen (green a friend's, red another's), drawn
// with the frame's debug messages.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr int32_t kBHMaxNameTags = 19;
// The marker a character's model carries where its name tag is shown.
inline constexpr uint32_t kBHNameTagMarker = 0xE5A85D05;
// Faces marked so keep the aim point on them (no drop onto the ground).
inline constexpr uint16_t kBHAimStaysFace = 0x10;
// The tag angle's default: the tags' cone is half of (angle x 180) wide about the
// camera's forward axis, so 90 degrees.
inline constexpr float kBHDefaultTagAngle = 0.0174533f;

struct BH_SightHit {
  float m_fDistance = 0.0f;
  uint32_t m_uEntity = 999;  // 999: the level (or nothing)
  uint16_t m_uFaceFlags = 0;
};

// A character as the sight sees it; its tag point is its model's tag marker.
struct BH_SightCharacter {
  uint32_t m_uGuid = 999;
  float m_fHealth = 0.0f;
  int32_t m_iTeam = 0;
  bool m_bHasTagMarker = false;
  Kovan_Vector3 m_xTagPoint;
};

struct BH_PlayerSightLink {
  // The camera's position and unit forward axis.
  bool (*camera)(Kovan_Vector3* eye, Kovan_Vector3* forward) = nullptr;
  // The character's selected weapon, when it is ready: its range and tag range.
  bool (*readyWeapon)(uint32_t character, float* range, float* tagRange) = nullptr;
  // The nearest hit within `length` ignoring `ignored` (the level alone when asked);
  // false when nothing is hit.
  bool (*castRay)(const Kovan_Vector3& from, const Kovan_Vector3& direction, float length, uint32_t ignored,
                  bool levelOnly, BH_SightHit* hit) = nullptr;
  // The human clients, and one of them by guid (false: none or no human).
  std::vector<BH_SightCharacter> (*characters)() = nullptr;
  bool (*character)(uint32_t guid, BH_SightCharacter* character) = nullptr;
  // The pixel a world point shows at; false when it is not in front of the camera.
  bool (*toScreen)(const Kovan_Vector3& point, float* x, float* y) = nullptr;
};

// Null installs the empty table.
void BH_PlayerSight_Install(const BH_PlayerSightLink* link);
const BH_PlayerSightLink& BH_PlayerSight_GetLink();
// The engine's answers (installed by the game's start-up).
const BH_PlayerSightLink& BH_PlayerSight_EngineLink();
void BH_PlayerSight_SetTagAngle(float angle);

// A name tag: the character, whether it is a friend, its tag marker and where that shows.
struct BH_NameTag {
  uint32_t m_uGuid = 999;
  bool m_bFriendly = false;
  Kovan_Vector3 m_xWorld;
  float m_fScreenX = 0.0f;
  float m_fScreenY = 0.0f;
};

struct BH_PlayerSight {
  bool m_bAiming = false;  // a camera and a ready weapon
  Kovan_Vector3 m_xAimStart;
  Kovan_Vector3 m_xAimPoint;
  uint32_t m_uAimTarget = 999;
  bool m_bFriendly = false;
  bool m_bEnemy = false;
  BH_NameTag m_axTags[kBHMaxNameTags];
  int32_t m_iTagCount = 0;
};

// How the player judges who he sees: the game kind, the game mode, his team, and (in
// the team modes) the team of the player controlling a character (-1 none).
struct BH_SightJudgement {
  bool m_bSinglePlayer = true;
  int32_t m_iGameMode = 0;
  int32_t m_iOwnTeam = 0;
  int32_t (*playerTeamOf)(uint32_t character) = nullptr;
};

BH_PlayerSight BH_PlayerSight_Look(uint32_t character, const BH_SightJudgement& judgement);

// The debug drawing of one look, and its console switch.
void BH_PlayerSight_DrawDebug(const BH_PlayerSight& sight, const char* (*nameOf)(uint32_t character));
void BH_PlayerSight_SetDebugDraw(bool on);
bool BH_PlayerSight_IsDebugDrawOn();
void BH_PlayerSight_RegisterConsoleCommand();
void BH_PlayerSight_RemoveConsoleCommand();
// The colour the aim cross takes for a look.
uint32_t BH_PlayerSight_AimColour(const BH_PlayerSight& sight);
// Half the cross's arm: a share of the aim ray's length, so that it keeps its size on
// screen (the ray itself, seen from its own start, is a point), and never under 0.1.
float BH_PlayerSight_CrossArm(const BH_PlayerSight& sight);
