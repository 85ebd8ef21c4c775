/*
 * Answers the combat code's questions about entities by looking the guid up among the server
 * actors at the time of the call, and counts the reports it receives. The answers are gathered
 * once into a table of functions, which Install hands to the combat code by address. The counters
 * are shared by the reporting functions and last until ResetCalls.
 */
#include "game/characters/BH_AttackServices.h"

#include "game/characters/BH_Actor.h"
#include "game/characters/BH_HumanState.h"

namespace {

constexpr int32_t kNoTeam = -1;

BH_AttackServiceCalls g_xCalls;

bool IsActor(uint32_t guid) { return BH_ServerActor_Find(guid) != nullptr; }

bool IsHuman(uint32_t guid) {
  const BH_Actor* actor = BH_ServerActor_Find(guid);
  return actor != nullptr && BH_HumanState_IsHumanType(actor->GetType());
}

// An actor's body stands at its reference point.
Kovan_Vector3 ActorReference(uint32_t guid) {
  // An unknown guid gives a default vector, which does not tell the caller that the actor is
  // missing; IsActor does.
  const BH_Actor* actor = BH_ServerActor_Find(guid);
  return actor != nullptr ? actor->GetPosition() : Kovan_Vector3{};
}

// The team word is the actor's allegiance: 0 and 1 the player's side, 2 the enemy.
int32_t ActorTeam(uint32_t guid) {
  const BH_Actor* actor = BH_ServerActor_Find(guid);
  // -1 keeps a missing actor apart from allegiance 0, which is a real side.
  return actor != nullptr ? actor->GetAllegiance() : kNoTeam;
}

uint32_t ActorStateFlags(uint32_t guid) {
  const BH_Actor* actor = BH_ServerActor_Find(guid);
  return actor != nullptr ? actor->GetActorFlags() : 0;
}

float UnitFactor(uint32_t) { return 1.0f; }

void CountShot(const Kovan_Vector3&, const Kovan_Vector3&) { ++g_xCalls.m_uShotsReported; }
void CountNoise(const Kovan_Vector3&, uint32_t) { ++g_xCalls.m_uNoisesReported; }
void CountSurfaceEffect(uint32_t, uint32_t, const Kovan_Vector3&, const Kovan_Vector3&) {
  ++g_xCalls.m_uSurfaceEffects;
}

BH_CombatServices MakeServices() {
  // Starting from the defaults keeps an answer in place for any service not replaced below.
  BH_CombatServices services = BH_Combat_GetDefaultServices();
  services.IsActor = IsActor;
  services.IsHuman = IsHuman;
  services.ActorReference = ActorReference;
  services.ActorTeam = ActorTeam;
  services.ActorStateFlags = ActorStateFlags;
  services.DamageFactor = UnitFactor;
  services.BodyFactor = UnitFactor;
  services.ReportShot = CountShot;
  services.ReportNoise = CountNoise;
  services.PlaySurfaceEffect = CountSurfaceEffect;
  return services;
}

}  // namespace

const BH_CombatServices& BH_AttackServices_Get() {
  // Built on the first call and kept in static storage, so the address passed to
  // BH_Combat_SetServices stays valid after Install returns.
  static const BH_CombatServices services = MakeServices();
  return services;
}

void BH_AttackServices_Install() { BH_Combat_SetServices(&BH_AttackServices_Get()); }

void BH_AttackServices_Remove() { BH_Combat_SetServices(nullptr); }

// The reference shows the live counters; copy them to compare two moments.
const BH_AttackServiceCalls& BH_AttackServices_GetCalls() { return g_xCalls; }

void BH_AttackServices_ResetCalls() { g_xCalls = {}; }
