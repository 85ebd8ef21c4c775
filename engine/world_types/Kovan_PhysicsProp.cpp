/*
 * Keeps a fixed table of ragdoll props and picks the one that gives way when room is needed for
 * another. Creating from a request first evicts or fades props, then builds the ragdoll, takes a
 * slot and returns an id, with 0 for failure. Update moves the owner along with the ragdoll and,
 * for timed props, waits for it to sleep and then fades it until the prop is destroyed. Removal
 * ends in the destructor, which frees ragdoll and slot before it acts on the owner.
 */
#include "engine/world_types/Kovan_PhysicsProp.h"

#include <memory>
#include <new>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Bounds.h"
#include "engine/physics/ragdoll/Kovan_Physics_Ragdoll.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Visibility.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world_types/Kovan_PhysicsPropClientEntity.h"

namespace {

// The first `m_iUsed` entries of the stack are the used slots.
struct PropTable {
  Kovan_PhysicsProp* m_apxSlots[kKovanPhysicsPropSlots] = {};
  // A permutation of the slot indices: used ones first, free ones after. Both parts must stay free
  // of duplicates, or two props would share a slot.
  int32_t m_aiStack[kKovanPhysicsPropSlots] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  int32_t m_iUsed = 0;
  uint32_t m_uNextId = 1;
};

PropTable& TheTable() {
  static PropTable table;
  return table;
}

// The index counts along the stack, not the slots, and must be below m_iUsed; past that the slot
// is empty and the result null.
Kovan_PhysicsProp* UsedProp(int32_t stackIndex) {
  return TheTable().m_apxSlots[TheTable().m_aiStack[stackIndex]];
}

// A slot for the prop and its id; none when the table is full.
void TakeSlot(Kovan_PhysicsProp& prop) {
  PropTable& table = TheTable();
  if (table.m_iUsed == kKovanPhysicsPropSlots) return;
  prop.m_iSlot = table.m_aiStack[table.m_iUsed++];
  prop.m_uId = table.m_uNextId++;
  // Id 0 means no prop, so the counter skips it when it wraps.
  if (table.m_uNextId == 0) table.m_uNextId = 1;
  table.m_apxSlots[prop.m_iSlot] = &prop;
}

// The last used slot moves into the freed one's place; the freed index sits just above
// the used ones.
void GiveSlotBack(Kovan_PhysicsProp& prop) {
  PropTable& table = TheTable();
  if (prop.m_iSlot < 0) return;
  for (int32_t i = 0; i < table.m_iUsed; ++i) {
    if (table.m_aiStack[i] != prop.m_iSlot) continue;
    // With stack 0, 1, 2 and three used, freeing slot 0 gives 2, 1, 0 with two used, so the next
    // prop takes slot 0 again.
    table.m_aiStack[i] = table.m_aiStack[table.m_iUsed - 1];
    table.m_aiStack[--table.m_iUsed] = prop.m_iSlot;
    break;
  }
  table.m_apxSlots[prop.m_iSlot] = nullptr;
  prop.m_iSlot = -1;
  prop.m_uId = 0;
}

// An owner named by guid whose client object went (or goes with the world) leaves the
// prop behind.
bool HasLostItsOwner(const Kovan_PhysicsProp& prop, const Kovan_PlacedClientEntity* owner) {
  if (Kovan_Entity_IsDestroyingAll()) return true;
  if (owner != nullptr) return owner->IsDeleted();
  // 999 means no owner was named; such a prop may stand alone and is not lost.
  return prop.m_uOwnerEntity != 999;
}

// Seen in some active view, and inside that view's frustum; each view is made current
// for its test, and the current view and its change mark are put back afterwards.
void RefreshViewFlags(Kovan_PhysicsProp& prop, const Kovan_Physics_Ragdoll& ragdoll) {
  // Both flags are rebuilt from nothing on every call, so a prop that went out of sight loses
  // them.
  prop.m_uFlags &= ~(kKovanPhysicsPropSeen | kKovanPhysicsPropInFrustum);
  const float* box = ragdoll.GetWorldBox();
  // The box comes as min and max per axis, so the even entries form the minimum corner and the odd
  // ones the maximum.
  const Kovan_Bounds bounds = Kovan_Bounds::FromMinMax({box[0], box[2], box[4]}, {box[1], box[3], box[5]});
  const int32_t current = Kovan_RenderCamera_GetCurrentIndex();
  const bool changed = Kovan_RenderCamera_HasChanged();
  for (int32_t view = 0; view < Kovan_RenderCamera_GetViewCount(); ++view) {
    const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetView(view);
    if (camera == nullptr || !camera->m_bEnabled) continue;
    Kovan_RenderCamera_SelectViewport(view);
    if (!Kovan_Visibility_IsBoxVisibleInCurrentViews(box, &prop.m_uViewCache)) continue;
    prop.m_uFlags |= kKovanPhysicsPropSeen;
    if (Kovan_RenderCamera_IsBoundsVisible(bounds)) {
      prop.m_uFlags |= kKovanPhysicsPropInFrustum;
      // Both flags are set now, so further views can add nothing. A view that passes only the
      // first test does not end the loop, as a later one may still have the box in its frustum.
      break;
    }
  }
  Kovan_RenderCamera_SelectViewport(current);
  Kovan_RenderCamera_SetChanged(changed);
}

bool IsZero(const Kovan_Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Rules 2 to 6 of giving up; 0 when they do not separate the two.
int32_t Compare(bool propSide, bool candidateSide) {
  return propSide == candidateSide ? 0 : (propSide ? 1 : -1);
}

}  // namespace

Kovan_PhysicsProp::~Kovan_PhysicsProp() {
  Kovan_Physics_DestroyRagdoll(m_iRagdoll);
  m_iRagdoll = -1;
  const uint32_t flags = m_uFlags;
  // The owner must be looked up before the slot goes back, because that clears the id FindOwner
  // searches with.
  Kovan_PlacedClientEntity* owner = (flags & kKovanPhysicsPropDeleteOwner) != 0 ? FindOwner() : nullptr;
  GiveSlotBack(*this);
  if ((flags & kKovanPhysicsPropNotifyOwnerServer) != 0) NotifyOwnerServer();
  // Deleted last, when the table no longer holds this prop and a search for its id finds nothing.
  if (owner != nullptr && !owner->IsDeleted()) owner->Delete();
}

Kovan_Physics_Ragdoll* Kovan_PhysicsProp::GetBody() const { return Kovan_Physics_GetRagdoll(m_iRagdoll); }

bool Kovan_PhysicsProp::IsAwake() const {
  const Kovan_Physics_Ragdoll* ragdoll = GetBody();
  return ragdoll != nullptr && !ragdoll->IsAsleep();
}

// A client entity made for this prop's id comes before the owner guid. The cast gives null when
// the guid belongs to a client object that is not a placed one.
Kovan_PlacedClientEntity* Kovan_PhysicsProp::FindOwner() const {
  if (Kovan_PhysicsPropClientEntity* client = Kovan_PhysicsPropClientEntity_FindForProp(m_uId)) return client;
  if (m_uOwnerEntity == 999) return nullptr;
  return dynamic_cast<Kovan_PlacedClientEntity*>(Kovan_Entity_FindClient(m_uOwnerEntity, false));
}

void Kovan_PhysicsProp::NotifyOwnerServer() const {
  // Sends nothing unless the owner's server entity can be found here.
  if (m_uOwnerEntity == 999 || Kovan_Entity_FindServer(m_uOwnerEntity) == nullptr) return;
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgDelete, 0, 0, nullptr);
  if (message == nullptr) return;
  message->m_uDestination = m_uOwnerEntity;
  message->m_uSource = Kovan_Net_GetLocalPlayerGuid();
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
}

void Kovan_PhysicsProp::Update(Kovan_Animation_HierarchyInstance* instance, float frameTime) {
  Kovan_PlacedClientEntity* owner = FindOwner();
  const Kovan_Physics_Ragdoll* ragdoll = GetBody();
  if (owner != nullptr && ragdoll != nullptr) {
    float root[3];
    Kovan_Matrix33 orientation;
    ragdoll->GetRootPosition(root);
    ragdoll->GetRootOrientation(&orientation);
    owner->SetTransform({root[0], root[1], root[2]}, orientation);
  }
  // Props without the timed flag still move their owner above, but never settle or fade here.
  if ((m_uFlags & kKovanPhysicsPropTimed) == 0) return;
  Settle(ragdoll, frameTime);
  if (!IsFading()) return;
  m_fRemaining -= frameTime;
  if (m_fRemaining <= 0.0f) {
    m_fRemaining = -1.0f;
    // Keeping the owner flags lets the destructor still notify the server and delete the owner, as
    // far as those flags are set.
    Kovan_PhysicsProp_Destroy(m_uId, true);  // this prop is gone now
    return;
  }
  // Alpha falls linearly: 0.5 seconds left of a lifetime of 2 gives 0.25.
  if (instance != nullptr) instance->SetAlpha(m_fRemaining / m_fLifetime, true);
}

// The settle countdown restarts while the ragdoll is awake; once it has run out the
// fade starts.
void Kovan_PhysicsProp::Settle(const Kovan_Physics_Ragdoll* ragdoll, float frameTime) {
  // A negative settle time turns settling off.
  if (m_fSettleTime < 0.0f || ragdoll == nullptr) return;
  if (!ragdoll->IsAsleep()) {
    m_fSettleCountdown = m_fSettleTime;
    return;
  }
  if (m_fSettleCountdown < 0.0f) return;
  m_fSettleCountdown -= frameTime;
  if (m_fSettleCountdown > 0.0f) return;
  // With a settle time of 1 and frames of 0.25, the fourth sleeping frame reaches 0 and gets here.
  // The -1 keeps later sleeping frames from starting the fade again; only waking rearms the
  // countdown.
  m_fSettleCountdown = -1.0f;
  StartFade();
}

// True when the prop should give way before the candidate. The first rule that separates the two
// decides: unseen, outside the frustum, fade state, lower priority, then older creation stamp. The
// fade rule turns with the purpose: for destroying, a fading prop goes first; for starting a fade,
// one not yet fading does. A full tie returns false, so the candidate found earlier stays.
bool Kovan_PhysicsProp_IsLessImportant(const Kovan_PhysicsProp& prop, const Kovan_PhysicsProp* candidate,
                                       bool destroying) {
  if (candidate == nullptr) return true;
  const int32_t rules[] = {
      Compare((prop.m_uFlags & kKovanPhysicsPropSeen) == 0,
              (candidate->m_uFlags & kKovanPhysicsPropSeen) == 0),
      Compare((prop.m_uFlags & kKovanPhysicsPropInFrustum) == 0,
              (candidate->m_uFlags & kKovanPhysicsPropInFrustum) == 0),
      Compare(prop.IsFading() == destroying, candidate->IsFading() == destroying),
      Compare(prop.m_iPriority < candidate->m_iPriority, candidate->m_iPriority < prop.m_iPriority),
      Compare(prop.m_uCreationStamp < candidate->m_uCreationStamp,
              candidate->m_uCreationStamp < prop.m_uCreationStamp),
  };
  for (const int32_t rule : rules) {
    if (rule != 0) return rule > 0;
  }
  return false;
}

// Destroys or fades the least important prop and returns false when none qualifies. Props that
// lost their owner are destroyed on the way whatever the arguments say, but that alone does not
// count as success.
bool Kovan_PhysicsProp_Evict(bool destroy, bool awakeOnly, uint32_t spareOwner) {
  Kovan_PhysicsProp* candidate = nullptr;
  // Walking down, a destroyed prop's place takes the last used one, already visited.
  for (int32_t i = TheTable().m_iUsed - 1; i >= 0; --i) {
    Kovan_PhysicsProp* prop = UsedProp(i);
    const Kovan_PlacedClientEntity* owner = prop->FindOwner();
    if (HasLostItsOwner(*prop, owner)) {
      if (!Kovan_Entity_IsDestroyingAll()) Kovan_PhysicsProp_Destroy(prop->m_uId, false);
      continue;
    }
    const Kovan_Physics_Ragdoll* ragdoll = prop->GetBody();
    if (awakeOnly && (ragdoll == nullptr || ragdoll->IsAsleep())) continue;
    // Refreshed before the comparison, which reads these flags; the candidate had its own
    // refreshed when the walk passed it.
    if (ragdoll != nullptr) RefreshViewFlags(*prop, *ragdoll);
    const bool spared = spareOwner != 999 && prop->m_uOwnerEntity == spareOwner;
    if (!spared && Kovan_PhysicsProp_IsLessImportant(*prop, candidate, destroy)) candidate = prop;
  }
  if (candidate == nullptr) return false;
  if (destroy) {
    delete candidate;
  } else {
    candidate->StartFade();
  }
  return true;
}

namespace {

// Steps 1 to 3 of a creation: each pass runs while its limit is passed and stops when
// it finds nothing; the creation goes ahead when the last pass asked for succeeded.
bool MakeRoom(uint32_t spareOwner) {
  bool made = true;
  const auto pass = [&made, spareOwner](auto over, bool destroy, bool awakeOnly) {
    while (over()) {
      // Each eviction overwrites the result, so a failed pass refuses the creation only if no
      // later pass evicts something.
      made = Kovan_PhysicsProp_Evict(destroy, awakeOnly, spareOwner);
      if (!made) return;
    }
  };
  pass([] { return Kovan_Physics_CountAwakeRagdolls() > kKovanPhysicsPropMaxAwake; }, true, true);
  // Uses >= where the others use >, because the new prop needs a free slot of its own.
  pass([] { return Kovan_PhysicsProp_Count() >= kKovanPhysicsPropSlots; }, true, false);
  // Fading props do not count towards this limit, so starting a fade is enough to lower the
  // number.
  pass(
      [] { return Kovan_PhysicsProp_Count() - Kovan_PhysicsProp_CountFading() > kKovanPhysicsPropMaxSteady; },
      false, false);
  return made;
}

}  // namespace

uint32_t Kovan_PhysicsProp_Create(const Kovan_PhysicsPropRequest& request) {
  if (!MakeRoom(request.m_uSpareOwner)) return 0;
  const int32_t ragdoll = Kovan_Physics_CreateRagdoll(request.m_pxTemplate, request.m_pxInstance,
                                                      request.m_xPosition, request.m_xOrientation);
  if (ragdoll < 0) return 0;
  const uint32_t id = Kovan_PhysicsProp_Create(ragdoll, request.m_uOwner);
  Kovan_PhysicsProp* prop = Kovan_PhysicsProp_Find(id);
  // Without a slot the id is 0 and the lookup gives null; the ragdoll then still belongs to this
  // function and must be destroyed here.
  if (prop == nullptr) {
    Kovan_Physics_DestroyRagdoll(ragdoll);
    return 0;
  }
  prop->m_iPriority = request.m_iPriority;
  Kovan_Physics_Ragdoll* body = prop->GetBody();
  if (!IsZero(request.m_xVelocity)) body->AddImpulse(request.m_xVelocity);
  // A point of exactly (0, 0, 0) counts as not given, and the impulse is then skipped.
  if (!IsZero(request.m_xImpulse) && !IsZero(request.m_xImpulsePoint)) {
    body->ApplyImpulseAtPoint(request.m_xImpulsePoint, request.m_xImpulse);
  }
  return id;
}

// Takes over the ragdoll only on success. It is stored after the slot is secured, so on a return
// of 0 the caller still owns it.
uint32_t Kovan_PhysicsProp_Create(int32_t ragdoll, uint32_t ownerEntity) {
  std::unique_ptr<Kovan_PhysicsProp> prop(new (std::nothrow) Kovan_PhysicsProp());
  if (prop == nullptr) return 0;
  TakeSlot(*prop);
  if (prop->m_iSlot < 0) return 0;
  prop->m_iRagdoll = ragdoll;
  prop->m_uOwnerEntity = ownerEntity;
  prop->m_uCreationStamp = Kovan_Time_GetClock().frameCount;
  return prop.release()->m_uId;
}

Kovan_PhysicsProp* Kovan_PhysicsProp_Find(uint32_t id) {
  if (id == 0) return nullptr;
  for (int32_t i = TheTable().m_iUsed - 1; i >= 0; --i) {
    if (UsedProp(i)->m_uId == id) return UsedProp(i);
  }
  return nullptr;
}

// Without `keep` the owner flags are cleared first, so the destructor leaves the owner and its
// server entity alone. An unknown id does nothing.
void Kovan_PhysicsProp_Destroy(uint32_t id, bool keep) {
  Kovan_PhysicsProp* prop = Kovan_PhysicsProp_Find(id);
  if (prop == nullptr) return;
  if (!keep) prop->m_uFlags &= ~(kKovanPhysicsPropNotifyOwnerServer | kKovanPhysicsPropDeleteOwner);
  delete prop;
}

// Each destruction shortens the used part by one, so taking the last entry empties the table
// without skipping any; owners are not told.
void Kovan_PhysicsProp_DestroyAll() {
  while (TheTable().m_iUsed > 0) Kovan_PhysicsProp_Destroy(UsedProp(TheTable().m_iUsed - 1)->m_uId, false);
}

int32_t Kovan_PhysicsProp_Count() { return TheTable().m_iUsed; }

int32_t Kovan_PhysicsProp_CountFading() {
  int32_t fading = 0;
  for (int32_t i = 0; i < TheTable().m_iUsed; ++i) fading += UsedProp(i)->IsFading() ? 1 : 0;
  return fading;
}
