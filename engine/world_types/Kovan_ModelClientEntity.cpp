/*
 * Keeps the model a client shows for an entity in step with network records and messages, which
 * set its health, model, animation, place, visibility and carrier. Entities enter a global table
 * by guid when constructed and leave it when destroyed; carriers are looked up there. While an
 * entity is carried, its place comes from its own model instance, which is attached to the
 * carrier's. Health, model and carrier each have a time stamp, and a change older than its stamp
 * is ignored, so late data does not undo newer data. Highlighted entities stand in a second global
 * set and are passed over by the normal Render.
 */
#include "engine/world_types/Kovan_ModelClientEntity.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"

namespace {

constexpr uint32_t kTableBucketBits = 5;
// The destructor passes this as the detach time, so that the comparison with the carry stamp does
// not reject it as old.
constexpr float kNeverOlder = 1e30f;
constexpr uint32_t kHoldBit = 1u << 2;
// This bit and the next lie above the low 16 bits that a play message hands to the instance as
// flags; the hold bit lies within them and is passed on as well.
constexpr uint32_t kPlayRangeBit = 1u << 30;
constexpr uint32_t kPlayEndBit = 1u << 31;
constexpr float kEndTolerance = 0.001f;

Kovan_ModelClientMap g_xTable;

// An array in joining order of pointers the set does not own, so a member must leave before it is
// destroyed. The array is allocated by the first join and freed when the last member leaves.
struct HighlightSet {
  Kovan_ModelClientEntity** m_ppxMembers = nullptr;
  int32_t m_iCount = 0;
  int32_t m_iCapacity = 0;
};
HighlightSet g_xHighlights;

// Does not look for duplicates; SetHighlighted prevents them by testing the entity's own flag
// first. Returns false when memory runs out.
bool JoinHighlights(Kovan_ModelClientEntity* entity) {
  HighlightSet& set = g_xHighlights;
  if (set.m_iCount == set.m_iCapacity) {
    const int32_t capacity = set.m_iCapacity == 0 ? 16 : set.m_iCapacity * 2;
    auto** grown = new (std::nothrow) Kovan_ModelClientEntity*[capacity];
    // The old array is still in place here, so a failed growth leaves the set as it was.
    if (grown == nullptr) return false;
    for (int32_t i = 0; i < set.m_iCount; ++i) grown[i] = set.m_ppxMembers[i];
    delete[] set.m_ppxMembers;
    set.m_ppxMembers = grown;
    set.m_iCapacity = capacity;
  }
  set.m_ppxMembers[set.m_iCount++] = entity;
  return true;
}

// Closes the gap by moving later members down, which keeps their order but changes their indices.
// An entity that is not a member is simply not found.
void LeaveHighlights(const Kovan_ModelClientEntity* entity) {
  HighlightSet& set = g_xHighlights;
  for (int32_t i = 0; i < set.m_iCount; ++i) {
    if (set.m_ppxMembers[i] != entity) continue;
    for (int32_t j = i + 1; j < set.m_iCount; ++j) set.m_ppxMembers[j - 1] = set.m_ppxMembers[j];
    --set.m_iCount;
    break;
  }
  if (set.m_iCount == 0) {
    delete[] set.m_ppxMembers;
    // Capacity goes back to zero along with the pointer, so the next join allocates afresh instead
    // of writing to the freed array.
    set = HighlightSet{};
  }
}

// Copies the bytes because a payload offset need not be aligned for a direct load. The caller must
// know that four bytes exist at the offset.
uint32_t U32At(const uint8_t* data, uint32_t offset) {
  uint32_t value;
  std::memcpy(&value, data + offset, 4);
  return value;
}

float F32At(const uint8_t* data, uint32_t offset) {
  float value;
  std::memcpy(&value, data + offset, 4);
  return value;
}

Kovan_Vector3 VecAt(const uint8_t* data, uint32_t offset) {
  return {F32At(data, offset), F32At(data, offset + 4), F32At(data, offset + 8)};
}

Kovan_Quaternion QuatAt(const uint8_t* data, uint32_t offset) {
  return {F32At(data, offset), F32At(data, offset + 4), F32At(data, offset + 8), F32At(data, offset + 12)};
}

// The smallest payload each message may have, reaching the last byte its handler reads. An attach
// with offset, for example, reads a rotation of 16 bytes at 20, so it needs 36. Zero means that
// the length is not checked; a handler that reads further must raise its number here.
uint32_t RequiredPayload(uint16_t id) {
  switch (id) {
    case kKovanMsgPlayAnimation:
    case kKovanMsgAttachAtPoint:
      return 24;
    case kKovanMsgTextureAnimation:
    case kKovanMsgSpawnEffect:
      return 12;
    case kKovanMsgHiddenFlag:
      return 1;
    case kKovanMsgAttach:
    case kKovanMsgAttachKinematic:
      return 8;
    case kKovanMsgAttachWithOffset:
      return 36;
    case kKovanMsgSetTransform:
      return 28;
    default:
      return 0;
  }
}

Kovan_Matrix33 MatrixOf(const Kovan_Quaternion& q) { return q.ToMatrix33(); }

}  // namespace

Kovan_ModelClientMap& Kovan_ModelClient_GetTable() {
  // The first use sets the table up, and a bucket count of zero marks that this has not happened
  // yet. Code in this module goes through this function, not through the global itself.
  if (g_xTable.BucketCount() == 0) g_xTable.Init(kTableBucketBits, false);
  return g_xTable;
}

// With liveOnly false, entities that are no longer live are found too; the destructor and the
// detach code look up carriers that way.
Kovan_ModelClientEntity* Kovan_ModelClient_Find(uint32_t guid, bool liveOnly) {
  return Kovan_ModelClient_GetTable().Find(guid, liveOnly);
}

bool Kovan_ModelClientEntity_GetModelTransform(uint32_t guid, Kovan_Vector3* position, Kovan_Matrix33* orientation) {
  Kovan_ModelClientEntity* client = Kovan_ModelClient_Find(guid);
  // Both outputs stay untouched when there is no such client or it has no model instance, as with
  // a client that shows a plain shape.
  if (client == nullptr || client->GetModelInstance() == nullptr) return false;
  Kovan_Quaternion rotation;
  client->GetModelInstance()->GetWorldTransform(position, &rotation);
  *orientation = rotation.ToMatrix33();
  return true;
}

int32_t Kovan_HighlightSet_GetCount() { return g_xHighlights.m_iCount; }

Kovan_ModelClientEntity* Kovan_HighlightSet_Get(int32_t index) {
  // An index out of range gives null. Indices shift when a member leaves, so they should not be
  // kept across a highlight change.
  return index >= 0 && index < g_xHighlights.m_iCount ? g_xHighlights.m_ppxMembers[index] : nullptr;
}

Kovan_ModelClientEntity::Kovan_ModelClientEntity() {
  Kovan_ModelClient_GetTable().Insert(this);
  JoinRayTestList();
}

Kovan_ModelClientEntity::~Kovan_ModelClientEntity() {
  // Undoes the carry link while this entity is still complete and in the table. A carrier already
  // gone from the table leaves nothing to detach from.
  if (m_uCarrier != kKovanGuidNone && Kovan_ModelClient_Find(m_uCarrier, false) != nullptr) {
    DetachFromCarrier(kNeverOlder);
  }
  // The set holds a bare pointer to this entity, which would dangle after destruction.
  if (m_bHighlighted) LeaveHighlights(this);
  Kovan_ModelClient_GetTable().Remove(this);
}

// Transform interface --------------------------------------------------------------

void Kovan_ModelClientEntity::OnVisibilityChanged() {
  // Any hide reason hides the instance, so clearing one of several does not show it again.
  if (Kovan_ModelInstance* instance = GetModelInstance()) instance->SetAttachmentHidden(GetHideReasons() != 0);
}

void Kovan_ModelClientEntity::RequestShadows() {
  if (m_uCarrier != kKovanGuidNone || !IsVisible() || (m_xRender.m_uRenderFlags & kKovanRenderNoShadow) != 0) return;
  m_xRender.RequestShadows();
}

void Kovan_ModelClientEntity::GetBounds(Kovan_Bounds* bounds) {
  // The instance computes bounds for the entity's present place; without an instance the world box
  // kept by the render part is used.
  if (Kovan_ModelInstance* instance = GetModelInstance()) {
    instance->GetBounds(GetPositionRef(), GetOrientationRef(), bounds);
    return;
  }
  *bounds = m_xRender.m_xWorldBox;
}

bool Kovan_ModelClientEntity::TestRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) {
  // Hidden and excluded entities are not hit, nor is the one the ray asks to ignore, so an entity
  // can cast a ray from inside its own model.
  if (!IsVisible() || m_bRayTestExcluded || ray.m_uIgnoreEntityId == GetGuid()) return false;
  if (!m_xRender.RayCast(ray, result)) return false;
  result.m_uEntityId = GetGuid();
  return true;
}

void Kovan_ModelClientEntity::Render() {
  // This test comes before the carried case, so a highlighted entity is neither drawn nor given
  // its carried place here.
  if (m_bHighlighted) return;
  // A carried entity is not drawn here. The data flows the other way: the world transform of the
  // attached instance is copied back, so that the entity's own position follows the carrier.
  if (m_uCarrier != kKovanGuidNone) {
    if (Kovan_ModelInstance* instance = GetModelInstance()) {
      Kovan_Vector3 position;
      Kovan_Quaternion rotation;
      instance->GetWorldTransform(&position, &rotation);
      SetTransform(position, rotation.ToMatrix33());
    }
    return;
  }
  // A moving entity has its render transform renewed each time it is drawn; one at rest relies on
  // the transform set when it stopped or was placed.
  if ((GetState() & kKovanPlacedMoving) != 0) UpdateRenderTransformNow();
  if (IsVisible()) m_xRender.Draw();
}

void Kovan_ModelClientEntity::OnMovingChanged(bool moving) {
  // Tests the old state, before the bit changes. When motion ends, this hands the final place to
  // the render part, which Render no longer does once the bit is clear.
  if ((GetState() & kKovanPlacedMoving) != 0) UpdateRenderTransformNow();
  SetStateBit(kKovanPlacedMoving, moving);
}

void Kovan_ModelClientEntity::UpdateRenderTransformNow() {
  m_xRender.SetTransform(GetPositionRef(), GetOrientationRef());
}

void Kovan_ModelClientEntity::Activate() {
  Kovan_PlacedClientEntity::Activate();
  JoinRayTestList();
}

// Health and model ------------------------------------------------------------------

void Kovan_ModelClientEntity::SetHealth(float health, float time) {
  // Equal times are accepted, so of two changes with the same time the later call wins. The stamp
  // moves on even when the health is the same, which still shuts out older values.
  if (time < m_fHealthStamp) return;
  m_fHealthStamp = time;
  if (health == m_fHealth) return;
  // The hooks run before the store, so an override still reads the health shown until now.
  if (m_fHealth > 0.0f && health <= 0.0f) {
    // Reached when health falls from above zero to zero or below. The stored value is then exactly
    // 0: a drop from 30 to -5 keeps 0.
    OnHealthDepleted();
    m_fHealth = 0.0f;
    return;
  }
  OnHealthChanged(health);
  m_fHealth = health;
}

void Kovan_ModelClientEntity::SetShapeTimed(uint32_t shape, float time) {
  // Shapes and animations share one stamp, so the newest request decides which of the two is
  // shown.
  if (time < m_fModelStamp) return;
  m_fModelStamp = time;
  m_xRender.SetShape(shape);
}

void Kovan_ModelClientEntity::SetAnimationTimed(uint32_t model, uint32_t animation, int32_t flags, float elapsed,
                                                float time) {
  if (time < m_fModelStamp) return;
  m_fModelStamp = time;
  m_xRender.SetAnimation(model, animation, flags, elapsed);
}

void Kovan_ModelClientEntity::SetHighlighted(bool on) {
  if (on == m_bHighlighted) return;
  // When the set cannot grow the flag stays off, so Render goes on drawing the entity, and the
  // next record with the highlight bit tries again.
  if (on && !JoinHighlights(this)) return;
  if (!on) LeaveHighlights(this);
  m_bHighlighted = on;
}

// Chooses between three cases: a frozen entity gets shape 0; one with no animation and no model
// bit shows the model id as a plain shape; any other gets an animated instance. The render flags
// are then renewed in each case.
void Kovan_ModelClientEntity::ApplyModel(const uint8_t* record, uint32_t physicsFlags, float time) {
  const uint32_t model = U32At(record, 32);
  const uint32_t animation = U32At(record, 36);
  if ((physicsFlags & kKovanPhysFrozen) != 0) {
    SetShapeTimed(0, time);
  } else if (animation == 0 && (physicsFlags & kKovanPhysHasModel) == 0) {
    SetShapeTimed(model, time);
  } else {
    const int32_t flags = static_cast<int32_t>(U32At(record, 40));
    SetAnimationTimed(model, animation, flags, F32At(record, 44), time);
    // Fetched after the animation is set, since that call may change which instance there is.
    Kovan_ModelInstance* instance = GetModelInstance();
    if (instance != nullptr && (static_cast<uint32_t>(flags) & kPlayEndBit) != 0) {
      const float end = F32At(record, 48);
      const float difference = end - instance->GetEndPosition();
      // The end position is compared without whole cycles. Against a current end of 3.25, a new
      // end of 0.25 differs by -3, a whole number, and is left alone; 0.5 differs by -2.75, which
      // is 0.25 away from -3, and is set. A holding instance takes the new end regardless.
      if (instance->IsHolding() || std::fabs(difference - std::round(difference)) > kEndTolerance) {
        instance->SetEndPosition(end);
      }
    }
    if (instance != nullptr) instance->SetOwnerId(GetGuid());
  }
  // The four bits that come from the physics flags are cleared and then set again from the record;
  // other render bits keep their values.
  uint32_t render = m_xRender.m_uRenderFlags & ~(kKovanRenderNoShadow | kKovanRenderFlag40 | kKovanRenderFlag80 |
                                                 kKovanRenderFlag200);
  if ((physicsFlags & kKovanPhysNoShadow) != 0) render |= kKovanRenderNoShadow;
  if ((physicsFlags & kKovanPhysRender40) != 0) render |= kKovanRenderFlag40;
  if ((physicsFlags & kKovanPhysRender80) != 0) render |= kKovanRenderFlag80;
  if ((physicsFlags & kKovanPhysRender200) != 0) render |= kKovanRenderFlag200;
  m_xRender.m_uRenderFlags = render;
}

void Kovan_ModelClientEntity::ApplyTransform(const uint8_t* record, uint32_t physicsFlags, float time, bool snap) {
  // The carrier decides the place of a carried entity, so the record's own transform is ignored
  // until it is detached.
  if (m_uCarrier != kKovanGuidNone) return;
  const Kovan_Quaternion rotation = QuatAt(record, 0);
  const Kovan_Vector3 position = VecAt(record, 16);
  if ((physicsFlags & kKovanPhysStatic) == 0) {
    // For an entity that is not static, the record's place is used only with snap; otherwise the
    // record leaves it alone.
    if (snap) AddNetworkSample(position, rotation, time);
    return;
  }
  // A static entity is placed once. Later records just clear its moving bit, until a play message
  // sets the snap flag and the next record places it again.
  if (m_bPlaced && !m_bSnapPending) {
    SetStateBit(kKovanPlacedMoving, false);
    return;
  }
  AddNetworkSample(position, rotation, time);
  // Set directly, because Render does not renew the transform of an entity at rest. It is skipped
  // while there is nothing to draw.
  if (m_xRender.HasShapeOrInstance()) m_xRender.SetTransform(position, MatrixOf(rotation));
  m_bPlaced = true;
  m_bSnapPending = false;
}

// Applies one network record, whose fields are read at fixed offsets up to byte 70, so the caller
// must supply at least 71 bytes. The order matters: resources are bound before the model is set,
// the highlight is settled before the ray test list, and the carrier comes last because attaching
// needs a model instance.
void Kovan_ModelClientEntity::ApplyNetRecord(const uint8_t* record, float time, bool snap) {
  SetHealth(F32At(record, 28), time);
  const uint32_t setHash = U32At(record, 64);
  // Binding is repeated only when the property set differs from the present one; the category hash
  // is passed back unchanged.
  if (setHash != GetPropertySetHash()) {
    SetPropertyHashes(setHash, GetPropertyCategoryHash());
    BindResource();
  }
  const uint32_t physicsFlags = U32At(record, 52);
  // The lock keeps the render flags as well as the model, since ApplyModel sets both.
  if (!m_bAnimationLocked) ApplyModel(record, physicsFlags, time);
  SetHighlighted((physicsFlags & kKovanPhysHighlighted) != 0);
  // Reads the member, not the record's bit, so an entity that failed to join the highlight set
  // stays open to ray tests.
  const bool leave = m_bHighlighted || (physicsFlags & kKovanPhysNoRayTests) != 0;
  // The excluded flag remembers the last choice, so the list is joined or left once per change and
  // not with every record.
  if (leave && !m_bRayTestExcluded) {
    LeaveRayTestList();
    m_bRayTestExcluded = true;
  } else if (!leave && m_bRayTestExcluded) {
    JoinRayTestList();
    m_bRayTestExcluded = false;
  }
  ApplyTransform(record, physicsFlags, time, snap);
  SetHidden(kKovanHideByServer, (physicsFlags & kKovanPhysHidden) != 0);
  if (Kovan_ModelInstance* instance = GetModelInstance()) {
    int16_t scale;
    std::memcpy(&scale, record + 68, 2);
    // The scale is stored in hundredths: 150 gives 1.5 and -100 gives -1.
    instance->SetTimeScale(static_cast<float>(scale) * 0.01f);
    instance->SetTextureAnimation(record[70]);
  }
  const uint32_t carrier = U32At(record, 56);
  // The record must be strictly newer than the last carry change, whereas the attach and detach
  // methods also accept an equal time. A record stamped the same as a carry message therefore does
  // not override it.
  if (time <= m_fCarryStamp || carrier == m_uCarrier) return;
  if (carrier == kKovanGuidNone) {
    DetachFromCarrier(time);
  } else {
    AttachToCarrier(carrier, U32At(record, 60), time, (physicsFlags & kKovanPhysCarriedKinematic) != 0 ? 1 : 0);
  }
}

void Kovan_ModelClientEntity::SetHiddenByServer(bool hidden) {
  if (Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgHiddenFlag, 1, GetType(), nullptr)) {
    message->m_pPayload[0] = hidden ? 1 : 0;
    message->m_uSource = GetGuid();
    message->m_uDestination = GetGuid();
    Kovan_Message_Send(message, true, true);
  }
  // Set here at once, without waiting for the message, and also when no message could be
  // allocated. The message handler sets the same hide reason, so receiving it here again changes
  // nothing.
  SetHidden(kKovanHideByCutscene, hidden);
}

void Kovan_ModelClientEntity::DrawHighlighted(const Kovan_Vector3& offset, float red, float green, float blue) {
  if (!IsVisible()) return;
  m_xRender.m_uRenderFlags |= kKovanRenderHighlight;
  // Each colour is halved, rounded and cut to one byte: 200 gives 100 and 255 gives 128. 510 is
  // the largest whole input that fits, since 511 rounds to 256 and wraps to 0.
  const uint32_t r = static_cast<uint32_t>(std::lround(red * 0.5f)) & 0xFF;
  const uint32_t g = static_cast<uint32_t>(std::lround(green * 0.5f)) & 0xFF;
  const uint32_t b = static_cast<uint32_t>(std::lround(blue * 0.5f)) & 0xFF;
  // Red goes in the lowest byte, then green and blue, with the top byte full.
  m_xRender.m_uTint = r | (g << 8) | (b << 16) | (0xFFu << 24);
  // The offset moves the drawn model alone; the entity's own position is not changed.
  m_xRender.SetTransform(GetPositionRef() + offset, GetOrientationRef());
  m_xRender.Draw();
}

// Reads two choices from the play word: whether the message gives a start, and whether it gives an
// end. With neither, the animation is simply played with the low 16 bits as flags.
void Kovan_ModelClientEntity::PlayAnimationMessage(const uint8_t* payload) {
  // Set before the instance is tested, so the next record of a static entity places it again even
  // if there was nothing to animate.
  m_bSnapPending = true;
  Kovan_ModelInstance* instance = GetModelInstance();
  if (instance == nullptr) return;
  const uint32_t animation = U32At(payload, 0);
  const uint32_t play = U32At(payload, 8);
  int32_t flags = static_cast<int32_t>(play & 0xFFFF);
  const float blend = F32At(payload, 12);
  const float start = F32At(payload, 16);
  const float end = F32At(payload, 20);
  const bool hold = (play & kHoldBit) != 0;
  if ((play & kPlayRangeBit) != 0) {
    // With a start but no end, the range runs to 1, or to 0 when the hold bit is set. An end in
    // the message replaces either, and flag bit 0 is then cleared.
    float to = hold ? 0.0f : 1.0f;
    if ((play & kPlayEndBit) != 0) {
      to = end;
      flags &= ~1;
    }
    instance->PlayRange(animation, start, to, flags, blend);
  } else if ((play & kPlayEndBit) != 0) {
    // With an end alone, an animation that is already current keeps playing and just gets the new
    // end; restarting it would make it jump. A different one starts from 0, or from 1 with the
    // hold bit.
    if (instance->GetCurrentAnimation() == animation) {
      instance->SetEndPosition(end);
    } else {
      instance->PlayRange(animation, hold ? 1.0f : 0.0f, end, flags & ~1, blend);
    }
  } else {
    instance->Play(animation, flags, blend);
  }
}

// Carrying --------------------------------------------------------------------------------

bool Kovan_ModelClientEntity::CanCarry(uint32_t carrier, float time, Kovan_ModelInstance** carrierInstance,
                                       bool* answer) const {
  *answer = true;
  // A request older than the last carry change is refused but answers true, so the caller reports
  // it as dealt with. The refusals below answer false.
  if (time < m_fCarryStamp) return false;
  *answer = false;
  // An entity that is still carried is refused, even for another carrier; it has to be detached
  // first.
  if (m_uCarrier != kKovanGuidNone) return false;
  Kovan_ModelClientEntity* holder = Kovan_ModelClient_Find(carrier);
  // Carrying links two model instances, so both sides must have one at this moment.
  if (holder == nullptr || holder->GetModelInstance() == nullptr || GetModelInstance() == nullptr) return false;
  *carrierInstance = holder->GetModelInstance();
  return true;
}

bool Kovan_ModelClientEntity::AttachToCarrier(uint32_t carrier, uint32_t marker, float time, uint8_t value) {
  Kovan_ModelInstance* holder = nullptr;
  bool answer = false;
  if (!CanCarry(carrier, time, &holder, &answer)) return answer;
  // The instances are linked before any field changes, so a refused attachment leaves the entity
  // uncarried and its stamp as it was.
  if (!holder->Attach(*GetModelInstance(), marker, Kovan_Vector3{}, Kovan_Quaternion{}, value)) return false;
  m_uCarrier = carrier;
  m_fCarryStamp = time;
  m_uCarryFlags = value;
  m_bCarryAttached = true;
  // Tells the attached instance the present visibility; OnVisibilityChanged passes on later
  // changes.
  GetModelInstance()->SetAttachmentHidden(!IsVisible());
  return true;
}

bool Kovan_ModelClientEntity::AttachWithOffset(uint32_t carrier, const Kovan_Vector3& position,
                                               const Kovan_Quaternion& rotation, uint32_t marker, float time) {
  Kovan_ModelInstance* holder = nullptr;
  bool answer = false;
  if (!CanCarry(carrier, time, &holder, &answer)) return answer;
  // The given place and rotation go to the attachment, with 0 as its value. Unlike the other two
  // attach methods, this one leaves the carry flags and the attached mark as they are.
  if (!holder->Attach(*GetModelInstance(), marker, position, rotation, 0)) return false;
  m_uCarrier = carrier;
  m_fCarryStamp = time;
  return true;
}

bool Kovan_ModelClientEntity::AttachAtPoint(uint32_t carrier, uint32_t marker, uint32_t value,
                                            const Kovan_Vector3& position, float time) {
  Kovan_ModelInstance* holder = nullptr;
  bool answer = false;
  if (!CanCarry(carrier, time, &holder, &answer)) return answer;
  // Takes a position but no rotation, so the attachment gets the default one.
  if (!holder->Attach(*GetModelInstance(), marker, position, Kovan_Quaternion{}, value)) return false;
  m_uCarrier = carrier;
  m_fCarryStamp = time;
  m_uCarryFlags = value;
  m_bCarryAttached = true;
  GetModelInstance()->SetAttachmentHidden(!IsVisible());
  return true;
}

bool Kovan_ModelClientEntity::DetachFromCarrier(float time) {
  // An outdated request returns true and changes nothing, as in CanCarry.
  if (time < m_fCarryStamp) return true;
  if (m_uCarrier == kKovanGuidNone) return false;
  // Also finds a carrier that is no longer live, because its instance may still hold this one and
  // has to let go.
  Kovan_ModelClientEntity* holder = Kovan_ModelClient_Find(m_uCarrier, false);
  // With the carrier gone there is no instance to detach from, so the link is just forgotten. The
  // result is false although the entity is free afterwards.
  if (holder == nullptr) {
    m_uCarrier = kKovanGuidNone;
    m_fCarryStamp = time;
    m_uCarryFlags = 0;
    return false;
  }
  Kovan_ModelInstance* own = GetModelInstance();
  // If either instance is missing or the detach is refused, the entity stays carried and keeps its
  // stamp, so a later call can try again.
  if (holder->GetModelInstance() == nullptr || own == nullptr || !holder->GetModelInstance()->Detach(*own)) {
    return false;
  }
  Kovan_Vector3 position;
  Kovan_Quaternion rotation;
  // The released instance's world transform becomes the place of both the entity and its render
  // part, so the model stays where the carrier left it. Setting the render part here matters for
  // an entity at rest, which Render would not refresh.
  own->GetWorldTransform(&position, &rotation);
  SetTransform(position, rotation.ToMatrix33());
  m_xRender.SetTransform(position, rotation.ToMatrix33());
  m_uCarrier = kKovanGuidNone;
  m_bCarryAttached = false;
  m_fCarryStamp = time;
  m_uCarryFlags = 0;
  return true;
}

bool Kovan_ModelClientEntity::GetCarryValues(Kovan_Vector3* position, Kovan_Matrix33* orientation,
                                             Kovan_Vector3* velocity) const {
  const Kovan_ModelInstance* own = GetModelInstance();
  // On false no output is written. Each output pointer may be null when the caller does not want
  // that value.
  if (!IsCarried() || own == nullptr) return false;
  Kovan_Vector3 held;
  Kovan_Quaternion rotation;
  own->GetWorldTransform(&held, &rotation);
  if (position != nullptr) *position = held;
  if (orientation != nullptr) *orientation = rotation.ToMatrix33();
  if (velocity != nullptr) {
    // A carrier that has gone (until the next detach forgets it) moves nothing.
    Kovan_ModelClientEntity* carrier = Kovan_ModelClient_Find(m_uCarrier);
    *velocity = Kovan_Vector3{};
    if (carrier != nullptr) carrier->GetVelocity(velocity);
  }
  return true;
}

// Messages ----------------------------------------------------------------------------------

void Kovan_ModelClientEntity::SpawnRequestedEffect(uint32_t effect, uint32_t marker, uint32_t flags) {
  // With this bit the effect is attached to the model and moves with it; without it the effect is
  // spawned at a place in the world.
  constexpr uint32_t kHangsOnModel = 1u;
  Kovan_ModelInstance* instance = GetModelInstance();
  if (!IsActive() || instance == nullptr || effect == 0) return;
  if ((flags & kHangsOnModel) != 0) {
    // A model stands at the entity unless it is carried; a carried one has its own frame
    // (an instance learns its frame only when it is first drawn, so it is not asked otherwise).
    Kovan_Vector3 local;
    if (marker == 0 && m_uCarrier != kKovanGuidNone) {
      Kovan_Vector3 root;
      Kovan_Quaternion rotation;
      instance->GetWorldTransform(&root, &rotation);
      // Turns the world offset from the model's root to the entity into the model's own frame, by
      // the inverse rotation. With the root at (10, 0, 0), no turn and the entity at (12, 0, 0),
      // the effect hangs at (2, 0, 0).
      local = rotation.Conjugate().RotateVector(GetPositionRef() - root);
    }
    instance->AttachEffect(effect, marker, local, GetGuid());
    return;
  }
  const Kovan_EffectEmitterLink* particles = Kovan_EffectEmitter_GetLink();
  // The effect link is installed from elsewhere and may be absent, in which case nothing is
  // spawned.
  if (particles == nullptr || particles->Spawn == nullptr) return;
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation = GetOrientationRef();
  if (marker == 0) {
    Kovan_Quaternion root;
    // Without a marker the effect takes the model's position but keeps the entity's orientation;
    // the rotation read here is not used.
    instance->GetWorldTransform(&position, &root);
  } else if (!instance->GetMarkerTransform(marker, &position, &orientation)) {
    // A marker the model does not have spawns nothing, rather than falling back to the root.
    return;
  }
  particles->Spawn(position, orientation, effect, nullptr, GetGuid());
}

bool Kovan_ModelClientEntity::HandleMessage(Kovan_Message* message) {
  const uint32_t required = RequiredPayload(message->m_uId);
  // Checked once here, before any handler runs, so the handlers can read their fixed offsets
  // without tests of their own.
  if (required > 0 && (message->m_uLength < required || message->m_pPayload == nullptr)) {
    Kovan_Console_PrintfA("Client %u: message %u with %u bytes refused, it needs %u\n", GetGuid(), message->m_uId,
                          message->m_uLength, required);
    // A refused message counts as handled, which keeps it from reaching the base class.
    return true;
  }
  if (HandlePayloadMessage(message)) return true;
  switch (message->m_uId) {
    case kKovanMsgDelete:
      Delete();
      return true;
    case kKovanMsgHide:
    case kKovanMsgShow:
      // Hide and show change the server's reason, while the flag message changes the cutscene's.
      // The two are independent: an entity hidden by both needs both cleared to appear.
      SetHidden(kKovanHideByServer, message->m_uId == kKovanMsgHide);
      return true;
    case kKovanMsgDetach:
      DetachFromCarrier(message->m_fTime);
      return true;
    default:
      return Kovan_Entity::HandleMessage(message);
  }
}

// Relies on HandleMessage having checked the payload. For an id it does not list it returns false
// without touching the payload, which may then be null.
bool Kovan_ModelClientEntity::HandlePayloadMessage(Kovan_Message* message) {
  const uint8_t* p = message->m_pPayload;
  const float time = message->m_fTime;
  switch (message->m_uId) {
    case kKovanMsgPlayAnimation:
      PlayAnimationMessage(p);
      return true;
    case kKovanMsgTextureAnimation:
      if (Kovan_ModelInstance* instance = GetModelInstance()) {
        // The mask tells which values count: 1 takes the texture animation, 2 the time scale, 3
        // both. A value whose bit is clear is ignored.
        const uint32_t mask = U32At(p, 0);
        if ((mask & 1) != 0) instance->SetTextureAnimation(static_cast<uint8_t>(U32At(p, 4)));
        if ((mask & 2) != 0) instance->SetTimeScale(F32At(p, 8));
      }
      return true;
    case kKovanMsgSpawnEffect:
      SpawnRequestedEffect(U32At(p, 0), U32At(p, 4), U32At(p, 8));
      return true;
    case kKovanMsgHiddenFlag:
      SetHidden(kKovanHideByCutscene, p[0] != 0);
      return true;
    case kKovanMsgAttach:
    case kKovanMsgAttachKinematic:
      // The two messages share one layout, carrier and then marker; the id alone decides the value
      // given to the attachment.
      AttachToCarrier(U32At(p, 0), U32At(p, 4), time, message->m_uId == kKovanMsgAttachKinematic ? 1 : 0);
      return true;
    case kKovanMsgAttachWithOffset:
      // The marker is stored right after the carrier, at 4, with the position at 8 and the
      // rotation at 20, so the arguments are not in payload order.
      AttachWithOffset(U32At(p, 0), VecAt(p, 8), QuatAt(p, 20), U32At(p, 4), time);
      return true;
    case kKovanMsgAttachAtPoint:
      AttachAtPoint(U32At(p, 0), U32At(p, 4), U32At(p, 8), VecAt(p, 12), time);
      return true;
    case kKovanMsgSetTransform:
      SetTransform(VecAt(p, 0), QuatAt(p, 12).ToMatrix33());
      return true;
    default:
      return false;
  }
}
