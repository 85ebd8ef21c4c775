/*
 * Connects the world objects to the layers that call them through function pointers. The small
 * functions at the top are adapters that find an entity by guid, sweep a box or pass a request to
 * the route graph; some are grouped in constant tables. Init hands out these pointers together
 * with the creators of the entity types, Shutdown takes them back, and Reset clears only what
 * belongs to a level. The tables have static storage because their addresses are used well after
 * Init has returned.
 */
#include "engine/world_types/Kovan_WorldTypes.h"

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Bounds.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/physics/queries/Kovan_Capsule.h"
#include "engine/physics/queries/Kovan_Physics_ShapeSweep.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world/entity/Kovan_WorldPhysicsLink.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/types/Kovan_ClockEntity.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"
#include "engine/world/types/Kovan_LevelTextTypes.h"
#include "engine/world/types/Kovan_LogicTypes.h"
#include "engine/world/types/Kovan_NavTypes.h"
#include "engine/world/types/Kovan_RouteBlockerEntity.h"
#include "engine/world/types/Kovan_TeleportFade.h"
#include "engine/world_types/Kovan_AffectorVolumeEntity.h"
#include "engine/world_types/Kovan_AttractorEntity.h"
#include "engine/world_types/Kovan_ChainEntityRay.h"
#include "engine/world_types/Kovan_FogZone.h"
#include "engine/world_types/Kovan_FoliageInputEntities.h"
#include "engine/world_types/Kovan_LightEntity.h"
#include "engine/world_types/Kovan_ModelClientEntity.h"
#include "engine/world_types/Kovan_PathMover.h"
#include "engine/world_types/Kovan_PhysicsProp.h"
#include "engine/world_types/Kovan_ProjectorEntity.h"
#include "engine/world_types/Kovan_RayTestHierarchy.h"
#include "engine/world_types/Kovan_RigidBodyEntity.h"
#include "engine/world_types/Kovan_RouteLinks.h"
#include "engine/world_types/Kovan_ShardEffect.h"
#include "engine/world_types/Kovan_SwitchEntities.h"
#include "engine/world_types/Kovan_TextureAnimEntity.h"

namespace {

// Sweeps a box and returns the position the result reports, without its fourth component. The box
// is placed at zero and the start point is given to the request alone; the sweep works on
// four-component vectors, hence the added zeros.
Kovan_Vector3 SweepBox(const Kovan_Bounds& local, const Kovan_Vector3& from, const Kovan_Vector3& offset) {
  Kovan_OrientedBox shape;
  Kovan_OrientedBox::FromBoundsAt(shape, local, Kovan_Vector4{0.0f, 0.0f, 0.0f, 0.0f});
  Kovan_Physics_SweepOptions options;
  options.environment = true;
  Kovan_Physics_SweepRequest request;
  request.Init(Kovan_Vector4{from.x, from.y, from.z, 0.0f}, Kovan_Vector4{offset.x, offset.y, offset.z, 0.0f}, shape,
               kKovanSweepShapeBox, 0, options, 0xFFFFFFFFu, 0xFFFFFFFFu);
  Kovan_Physics_SweepResult result;
  const Kovan_Vector4& at = result.Perform(request).m_xPosition;
  return {at.x, at.y, at.z};
}

const Kovan_World_PhysicsLink kPhysicsLink{&SweepBox};

// The teleport's move: the physics entity tells its client object; a client moves only
// its own copy.
bool MoveServerObject(uint32_t guid, const Kovan_Vector3& position, const Kovan_Quaternion& orientation) {
  Kovan_PhysicsServerEntity* entity = Kovan_PhysicsEntity_Find(guid);
  if (entity == nullptr) return false;
  entity->SetTransform(position, orientation.ToMatrix33(), true);
  return true;
}

bool MoveClientObject(uint32_t guid, const Kovan_Vector3& position, const Kovan_Quaternion& orientation) {
  // A dynamic_cast of null gives null, so one test covers both a guid without a client object and
  // an object of another class.
  auto* client = dynamic_cast<Kovan_ModelClientEntity*>(Kovan_Entity_FindClient(guid));
  if (client == nullptr) return false;
  client->SetTransform(position, orientation.ToMatrix33());
  return true;
}

// The entries are matched by position and both functions have the same signature, so exchanging
// them would still compile and move the wrong copy.
const Kovan_TeleportMovers kTeleportMovers{&MoveServerObject, &MoveClientObject};

// Leaves the output untouched when it answers false, so the caller must test the answer before
// using the matrix.
bool HandOrientation(uint32_t guid, Kovan_Matrix33* orientation) {
  const Kovan_PhysicsServerEntity* hand = Kovan_PhysicsEntity_Find(guid);
  if (hand == nullptr) return false;
  *orientation = hand->GetOrientation();
  return true;
}

// The clients see a turned hand at its next update.
void TurnHand(uint32_t guid, const Kovan_Matrix33& orientation) {
  Kovan_PhysicsServerEntity* hand = Kovan_PhysicsEntity_Find(guid);
  if (hand == nullptr) return;
  hand->SetOrientation(orientation);
  hand->ScheduleUpdate();
}

const Kovan_ClockHandLink kClockHands{&HandOrientation, &TurnHand};

// The AI's graph counts the blocks; without it installed nothing is blocked.
void SetLinkBlocked(uint16_t node, uint16_t link, bool on) {
  const Kovan_WorldTypes_RouteLink* graph = Kovan_RouteLinks_Get();
  // Two tests, because a graph can be installed with this callback left null. In either case the
  // request is dropped and not kept for later.
  if (graph != nullptr && graph->SetLinkBlocked != nullptr) graph->SetLinkBlocked(node, link, on);
}

// The server's physics entity on a host, the client object elsewhere.
bool FindCapsuleEntity(uint32_t guid, Kovan_Vector3* position, Kovan_Matrix33* orientation) {
  // On a host the server's entity wins, but a guid without one still falls through to the client
  // objects below. False therefore means, on a host, that neither side has a usable entity; the
  // outputs are then unchanged.
  if (Kovan_Net_IsHost()) {
    if (Kovan_PhysicsServerEntity* entity = Kovan_PhysicsEntity_Find(guid)) {
      *position = entity->GetPosition();
      *orientation = entity->GetOrientation();
      return true;
    }
  }
  auto* placed = dynamic_cast<Kovan_PlacedClientEntity*>(Kovan_Entity_FindClient(guid, true));
  if (placed == nullptr) return false;
  *position = placed->GetPositionRef();
  *orientation = placed->GetOrientationRef();
  return true;
}

}  // namespace

// Each creator and hook installed here has its counterpart in Shutdown, so whatever is added to
// one must be added to the other, or a pointer would stay installed after shutdown. The hierarchy
// is reset before its ray pass is installed, so the pass does not start on the state of an earlier
// run.
void Kovan_WorldTypes_Init() {
  Kovan_RayTestHierarchy_Reset();
  Kovan_World_SetPhysicsLink(&kPhysicsLink);
  Kovan_Capsule_SetEntityLookup(&FindCapsuleEntity);
  Kovan_RayTestHierarchy_InstallRayPass();
  Kovan_World_InstallChainEntityRay();
  // Types 7 and 21 are not among the ids the engine's own creator table takes (the game
  // makes its objects of them), so their engine creators sit in the registry entries.
  Kovan_EntityTypeRegistry_Set(kKovanTypeRigidBody, &Kovan_RigidBody_CreateFromLevel, nullptr);
  Kovan_EntityTypeRegistry_Set(kKovanTypePathMover, &Kovan_PathMoverEntity_Create, nullptr);
  Kovan_EntityCreators_SetServer(kKovanTypeTextureAnim, &Kovan_TextureAnimEntity_Create);
  Kovan_EntityCreators_SetServer(kKovanTypeTrackedPointSwitch, &Kovan_TrackedPointSwitchEntity_Create);
  Kovan_EntityCreators_SetServer(kKovanTypeAmbienceRegionSwitch, &Kovan_AmbienceRegionSwitchEntity_Create);
  Kovan_LogicTypes_Register();
  Kovan_LevelTextTypes_Register();
  Kovan_NavTypes_Register();
  Kovan_EntityCreators_SetServer(kKovanTypeAttractor, &Kovan_AttractorEntity_Create);
  Kovan_EffectEmitter_Register();
  Kovan_FogZone_Register();
  Kovan_Light_RegisterTypes();
  Kovan_Projector_RegisterTypes();
  Kovan_EntityCreators_SetServer(kKovanTypeAffectorVolume, &Kovan_AffectorVolumeEntity_Create);
  Kovan_FoliageInputs_Register();
  Kovan_ShardEffect_RegisterTypes();
  Kovan_TeleportFade_Reset();
  Kovan_TeleportFade_SetMovers(&kTeleportMovers);
  Kovan_Clock_SetHandLink(&kClockHands);
  Kovan_RouteBlocker_SetLinkBlocker(&SetLinkBlocked);
}

// The creators go before the ray passes and the props, so these types are no longer offered for
// creation while the rest is taken down. The props are destroyed while the capsule lookup and the
// physics link are still installed, and those two are cleared after them. Null removes a single
// creator or hook; the grouped types have an Unregister call instead.
void Kovan_WorldTypes_Shutdown() {
  Kovan_LevelTextTypes_Unregister();
  Kovan_LogicTypes_Unregister();
  Kovan_NavTypes_Unregister();
  Kovan_EntityCreators_SetServer(kKovanTypeAttractor, nullptr);
  Kovan_EffectEmitter_Unregister();
  Kovan_FogZone_Unregister();
  Kovan_Light_UnregisterTypes();
  Kovan_Projector_UnregisterTypes();
  Kovan_EntityCreators_SetServer(kKovanTypeAffectorVolume, nullptr);
  Kovan_FoliageInputs_Unregister();
  Kovan_ShardEffect_UnregisterTypes();
  Kovan_TeleportFade_SetMovers(nullptr);
  Kovan_Clock_SetHandLink(nullptr);
  Kovan_RouteBlocker_SetLinkBlocker(nullptr);
  Kovan_EntityCreators_SetServer(kKovanTypeAmbienceRegionSwitch, nullptr);
  Kovan_EntityCreators_SetServer(kKovanTypeTrackedPointSwitch, nullptr);
  Kovan_EntityCreators_SetServer(kKovanTypeTextureAnim, nullptr);
  Kovan_EntityTypeRegistry_Set(kKovanTypeRigidBody, nullptr, nullptr);
  Kovan_EntityTypeRegistry_Set(kKovanTypePathMover, nullptr, nullptr);
  Kovan_RayTestHierarchy_RemoveRayPass();
  Kovan_World_RemoveChainEntityRay();
  Kovan_PhysicsProp_DestroyAll();
  Kovan_Capsule_SetEntityLookup(nullptr);
  Kovan_World_SetPhysicsLink(nullptr);
  // Comes last, so whatever the destruction of the props still does to the hierarchy is cleared
  // too.
  Kovan_RayTestHierarchy_Reset();
}

// Props go before the physics reset destroys their ragdolls, whose handles come back.
void Kovan_WorldTypes_Reset() {
  // The creators and hooks stay installed, so the next level needs no new Init.
  Kovan_RayTestHierarchy_Reset();
  Kovan_PhysicsProp_DestroyAll();
}
