#pragma once
// What the spawners, spawn controllers and squads ask of the AI's navigation data and
// agents, which the AI zone and agent work provides: a zone as a spawn source, the zone
// containing a point, the mean position of the living AI agents, the players' characters
// that can see a spawn point and the ray that tells, and the order zones squads are sent
// to with the event points they name, and what a squad member's AI agent shows the squad
// (its targets and action request bits); for the follow squad, the local player, its
// members' movement controllers, the AI's facing point data, route nodes and doors.
// Each null entry answers "none" (no zone, no agents, no viewer, no goal); tests install
// a recording double.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

class BH_SpawnPointQuery;

// A living, active player character looking from `eye` along `forward`.
struct BH_SpawnViewer {
  uint32_t m_uCharacter = 999;
  Kovan_Vector3 m_xEye;
  Kovan_Vector3 m_xForward;
};

// What a member's AI agent shows its squad.
struct BH_MemberAgent {
  bool m_bHasTarget = false;
  bool m_bSecondKindTarget = false;
  bool m_bPerceives = false;     // the agent has a perception component
  uint32_t m_uPostureFlags = 0;  // the human's
  uint32_t m_uActionBits = 0;
  float m_fActionThreshold = 0.0f;
  float m_fActionCost = 0.0f;
};

// What a squad passes from one member's agent to the others' (the records are the AI's).
enum BH_SquadShare : int32_t {
  kBHShareTarget,
  kBHShareSighting,
  kBHShareValue,
};

// A follow squad member's movement controller: its movement state and current target.
struct BH_MemberMovement {
  int32_t m_iState = 0;
  uint32_t m_uTarget = 999;
};

// What the AI knows of a facing point beyond its placement: how much it is worth to
// stand there, and its place (1 to 8, 0 none) when its group stacks on a door.
struct BH_FacingPointFacts {
  float m_fPriority = 0.0f;
  int32_t m_iBreachNumber = 0;
};

// The local player as the follow squad sees him: his character (999 none) with its
// position, forward vector and posture bits, and his player object's placement word.
struct BH_FollowPlayer {
  uint32_t m_uCharacter = 999;
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xForward{0.0f, 0.0f, 1.0f};
  uint32_t m_uPosture = 0;
  uint32_t m_uPlacement = 0;
};

struct BH_PopulationLink {
  // The spawn query of the AI zone with the guid (the zone's spawn points), or null.
  BH_SpawnPointQuery* (*findZoneQuery)(uint32_t zoneGuid) = nullptr;
  // Whether the AI zone table answers for the guid 999.
  bool (*zoneTableAcceptsNone)() = nullptr;
  // The spawners (0x8034) listed by the AI zone, 999 entries included (up to `capacity`,
  // how many written).
  int32_t (*zoneSpawners)(uint32_t zoneGuid, uint32_t* guids, int32_t capacity) = nullptr;
  // The guid of the AI zone containing the point (999 none), searched from `hint`.
  uint32_t (*findContainingZone)(const Kovan_Vector3& point, uint32_t hint) = nullptr;
  // The mean position of every AI agent whose body is alive and active; false when none.
  bool (*averageAgentPosition)(Kovan_Vector3* position) = nullptr;
  // Up to `capacity` viewers; how many were written.
  int32_t (*viewers)(BH_SpawnViewer* viewers, int32_t capacity) = nullptr;
  // A ray ignoring `ignored`: whether it hit within `length`, and where along it.
  bool (*castRay)(const Kovan_Vector3& from, const Kovan_Vector3& direction, float length, uint32_t ignored,
                  float* hitDistance) = nullptr;
  // Order zones (0x8031): whether one exists and reports itself finished, whether it
  // holds the point, its event points of gamescene kind 1002 or 1003 (active ones only,
  // or all; up to `capacity`, how many written), and its start and close.
  bool (*goalExists)(uint32_t goal) = nullptr;
  bool (*goalFinished)(uint32_t goal) = nullptr;
  bool (*goalContains)(uint32_t goal, const Kovan_Vector3& point) = nullptr;
  int32_t (*goalEntities)(uint32_t goal, int32_t kind, bool activeOnly, uint32_t* guids,
                          int32_t capacity) = nullptr;
  void (*startGoal)(uint32_t goal) = nullptr;
  void (*closeGoal)(uint32_t goal) = nullptr;
  // A member's agent (false: the member is no human with an agent), and the action
  // request bit set on it.
  bool (*memberAgent)(uint32_t member, BH_MemberAgent* agent) = nullptr;
  void (*requestAction)(uint32_t member, uint32_t bit) = nullptr;
  // Hands a record (or, for kBHShareValue, the value) another member shared to the agent.
  void (*passToAgent)(uint32_t member, BH_SquadShare what, const void* record, int32_t value) = nullptr;
  // The squad the AI is working on (999 none).
  uint32_t (*currentSquad)() = nullptr;
  // The follow squad's questions: the local player; a member's movement controller
  // (false: no 0x8033 human with an agent and a controller); a facing point's AI data;
  // the AI route node nearest the point (its position and radius); the actor with the
  // squad number (999 none); a door's position and the first column of its orientation.
  bool (*followPlayer)(BH_FollowPlayer* player) = nullptr;
  bool (*memberMovement)(uint32_t member, BH_MemberMovement* movement) = nullptr;
  // Gives the member's agent the order object the squad's orders go into (false: none).
  bool (*ensureMemberOrder)(uint32_t member) = nullptr;
  bool (*facingPointFacts)(uint32_t point, BH_FacingPointFacts* facts) = nullptr;
  bool (*nearestRouteNode)(const Kovan_Vector3& point, Kovan_Vector3* position, float* radius) = nullptr;
  uint32_t (*actorWithSquadNumber)(int32_t number) = nullptr;
  bool (*doorPlacement)(uint32_t door, Kovan_Vector3* position, Kovan_Vector3* firstColumn) = nullptr;
};

// Null installs the empty table.
void BH_PopulationLink_Install(const BH_PopulationLink* link);
const BH_PopulationLink& BH_PopulationLink_Get();

// The entries, with their defaults when the table leaves them empty.
BH_SpawnPointQuery* BH_Population_FindZoneQuery(uint32_t zoneGuid);
bool BH_Population_ZoneTableAcceptsNone();
std::vector<uint32_t> BH_Population_ZoneSpawners(uint32_t zoneGuid);
uint32_t BH_Population_FindContainingZone(const Kovan_Vector3& point, uint32_t hint);
bool BH_Population_AverageAgentPosition(Kovan_Vector3* position);
int32_t BH_Population_Viewers(BH_SpawnViewer* viewers, int32_t capacity);
bool BH_Population_CastRay(const Kovan_Vector3& from, const Kovan_Vector3& direction, float length,
                           uint32_t ignored, float* hitDistance);
bool BH_Population_GoalExists(uint32_t goal);
bool BH_Population_GoalFinished(uint32_t goal);
bool BH_Population_GoalContains(uint32_t goal, const Kovan_Vector3& point);
// The goal's event points of the kind, in the goal's order.
std::vector<uint32_t> BH_Population_GoalEntities(uint32_t goal, int32_t kind, bool activeOnly);
void BH_Population_StartGoal(uint32_t goal);
void BH_Population_CloseGoal(uint32_t goal);
bool BH_Population_MemberAgent(uint32_t member, BH_MemberAgent* agent);
void BH_Population_RequestAction(uint32_t member, uint32_t bit);
void BH_Population_PassToAgent(uint32_t member, BH_SquadShare what, const void* record, int32_t value);
uint32_t BH_Population_CurrentSquad();
bool BH_Population_FollowPlayer(BH_FollowPlayer* player);
bool BH_Population_MemberMovement(uint32_t member, BH_MemberMovement* movement);
bool BH_Population_EnsureMemberOrder(uint32_t member);
// Priority 0 and no breach number when the AI says nothing of the point.
BH_FacingPointFacts BH_Population_FacingPointFacts(uint32_t point);
bool BH_Population_NearestRouteNode(const Kovan_Vector3& point, Kovan_Vector3* position, float* radius);
uint32_t BH_Population_ActorWithSquadNumber(int32_t number);
bool BH_Population_DoorPlacement(uint32_t door, Kovan_Vector3* position, Kovan_Vector3* firstColumn);
