/*
 * Implements the things that can hang on an animated model: effects, a projector, a corona or a
 * render object. Effects, projectors and coronas are held by number and reached through a table or
 * service functions at each use, so content that has gone is noticed and skipped; a render object
 * belongs to its attachment. Placement comes in two ways: Update asks for the world transform
 * itself, while Place is handed it. kKovanAttachOwnsContent decides whether the content ends with
 * the attachment. Service functions may be null, and each is tested before it is called.
 */
#include "engine/model/Kovan_ModelAttachments.h"

#include <cstring>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/model/Kovan_ModelServices.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"

namespace {

// Always true, so a caller can join it with && to its own test that the content exists.
bool SphereOf(const Kovan_Bounds& box, Kovan_Vector3* centre, float* radius) {
  *centre = box.Centre();
  *radius = box.GetRadius();
  return true;
}

}  // namespace

// ---- Effect holders

Kovan_PFX_Effect* Kovan_Model_EffectHolder::Find() const {
  // Null when the number is not in the table or names an entry of another type. A dead effect that
  // still has its slot is found here, though not by FindAlive.
  return dynamic_cast<Kovan_PFX_Effect*>(Kovan_PFX_GetEffectTable().Find(m_uEffect));
}

Kovan_PFX_Effect* Kovan_Model_EffectHolder::FindAlive() const {
  // A dead effect keeps its slot until its group's render pass: alive is also not dead.
  Kovan_PFX_Effect* effect = Kovan_PFX_GetEffectTable().FindAlive(m_uEffect);
  return effect != nullptr && effect->GetState() != kKovanPFXDead ? effect : nullptr;
}

void Kovan_Model_EffectHolder::Spawn(uint32_t templateHash, uint32_t spawnFlags, uint32_t userValue) {
  // Spawned at the default position; the first placement moves it. An effect held before is
  // forgotten, not killed, and only the low 16 bits of the flags are passed on.
  m_uEffect =
      Kovan_PFX_SpawnEffect({}, Kovan_Matrix33{}, templateHash, nullptr,
                            static_cast<uint16_t>(spawnFlags | kKovanEffectAttachmentSpawnFlags), userValue);
  // Replaces all the holder's flags. The pending snap makes the emitters start from the first real
  // placement and not from the spawn position.
  m_uEffectFlags = kKovanEffectFinishWithEffect | kKovanEffectSnapPending;
}

void Kovan_Model_EffectHolder::KillIfOwned(bool owned) {
  if (!owned) return;
  // Marked dead and not taken out of the table here. If the effect has already gone there is
  // nothing to do.
  if (Kovan_PFX_Effect* effect = Find()) effect->SetState(kKovanPFXDead);
}

void Kovan_Model_EffectHolder::SetIgnoreVisibility(bool on) {
  if (Kovan_PFX_Effect* effect = Find()) effect->SetIgnoreVisibility(on);
}

bool Kovan_Model_EffectHolder::EffectSphere(Kovan_Vector3* centre, float* radius) const {
  const Kovan_PFX_Effect* effect = Find();
  // With no effect the result is false and the outputs are left untouched.
  return effect != nullptr && SphereOf(effect->GetBounds(), centre, radius);
}

// Works once per spawn, and must run after the effect has been moved to its place, as it resets
// the emitters to wherever the effect is then.
void Kovan_Model_EffectHolder::SnapIfPending() {
  if ((m_uEffectFlags & kKovanEffectSnapPending) == 0) return;
  if (Kovan_PFX_Effect* effect = Find()) {
    // Moving to where it is with the snap on resets every emitter to that placement.
    effect->MoveTo(effect->GetPositionRef(), effect->GetOrientation(), true);
  }
  // Cleared even when the effect was not found, so the snap is not tried again.
  m_uEffectFlags &= ~kKovanEffectSnapPending;
}

// ---- Effect on a marker

Kovan_Animation_EffectAttachment::Kovan_Animation_EffectAttachment(uint32_t effect, bool owned)
    : Kovan_Model_EffectHolder(effect, kKovanEffectFinishWithEffect) {
  if (owned) m_uFlags |= kKovanAttachOwnsContent;
}

Kovan_Animation_EffectAttachment* Kovan_Animation_EffectAttachment::CreateEffect(uint32_t templateHash,
                                                                                 uint32_t spawnFlags,
                                                                                 uint32_t userValue) {
  // Made with effect 0 and as owner; Spawn then fills in the number, and the destructor kills what
  // was spawned.
  auto* attachment = new Kovan_Animation_EffectAttachment(0, true);
  attachment->Spawn(templateHash, spawnFlags, userValue);
  return attachment;
}

Kovan_Animation_EffectAttachment::~Kovan_Animation_EffectAttachment() {
  KillIfOwned((m_uFlags & kKovanAttachOwnsContent) != 0);
}

bool Kovan_Animation_EffectAttachment::IsFinished() const {
  // Without the flag the attachment outlasts its effect. A dead effect counts as gone here even
  // while it keeps its slot.
  return (m_uEffectFlags & kKovanEffectFinishWithEffect) != 0 && FindAlive() == nullptr;
}

Kovan_Animation_Attachment* Kovan_Animation_EffectAttachment::Clone() const {
  // The copy names the same effect and is constructed as not its owner; no second effect is
  // spawned.
  auto* copy = new Kovan_Animation_EffectAttachment(m_uEffect, false);
  copy->CopyFieldsFrom(*this);
  return copy;
}

// Moves nothing itself: Place does that. The snap stays pending until there is a living effect, an
// owner and a true Current().
void Kovan_Animation_EffectAttachment::Update(float, bool) {
  if (FindAlive() == nullptr || m_pxOwner == nullptr || !Current()) return;
  SnapIfPending();
}

void Kovan_Animation_EffectAttachment::Place(const Kovan_Vector3& position, const Kovan_Matrix33& matrix,
                                             uint32_t) {
  // No snap here, as it would reset the emitters on every move.
  if (Kovan_PFX_Effect* effect = FindAlive()) effect->MoveTo(position, &matrix, false);
}

// ---- Effect at a bone

Kovan_Animation_BoneEffectAttachment::Kovan_Animation_BoneEffectAttachment(uint32_t effect, bool owned)
    : Kovan_Model_EffectHolder(effect, kKovanEffectFinishWithEffect) {
  if (owned) m_uFlags |= kKovanAttachOwnsContent;
}

Kovan_Animation_BoneEffectAttachment* Kovan_Animation_BoneEffectAttachment::CreateEffect(
    uint32_t templateHash, uint32_t spawnFlags, uint32_t userValue) {
  auto* attachment = new Kovan_Animation_BoneEffectAttachment(0, true);
  attachment->Spawn(templateHash, spawnFlags, userValue);
  return attachment;
}

Kovan_Animation_BoneEffectAttachment::~Kovan_Animation_BoneEffectAttachment() {
  KillIfOwned((m_uFlags & kKovanAttachOwnsContent) != 0);
}

bool Kovan_Animation_BoneEffectAttachment::IsFinished() const {
  // Uses Find, unlike the marker version: a dead effect keeps this attachment unfinished until its
  // slot is given up.
  return (m_uEffectFlags & kKovanEffectFinishWithEffect) != 0 && Find() == nullptr;
}

Kovan_Animation_Attachment* Kovan_Animation_BoneEffectAttachment::Clone() const {
  auto* copy = new Kovan_Animation_BoneEffectAttachment(m_uEffect, false);
  copy->CopyFieldsFrom(*this);
  // The bone and its offset are set here besides what CopyFieldsFrom takes over; a new field for
  // the bone placement has to reach the copy as well.
  copy->m_iBone = m_iBone;
  copy->m_xBoneOffsetPosition = m_xBoneOffsetPosition;
  copy->m_xBoneOffsetRotation = m_xBoneOffsetRotation;
  return copy;
}

void Kovan_Animation_BoneEffectAttachment::Update(float, bool) {
  Kovan_PFX_Effect* effect = Find();
  Kovan_Vector3 position;
  Kovan_Matrix33 matrix;
  // Returning here also leaves the snap pending, so it waits for the first update that has a
  // transform.
  if (effect == nullptr || !GetWorldTransform(&position, &matrix)) return;
  effect->MoveTo(position, &matrix, false);
  // After MoveTo, so that the emitters are reset at the bone and not where the effect was spawned.
  SnapIfPending();
}

// ---- Projector

Kovan_Animation_ProjectorAttachment::Kovan_Animation_ProjectorAttachment(int32_t projector, bool owned)
    : m_iProjector(projector) {
  if (owned) m_uFlags |= kKovanAttachOwnsContent;
}

Kovan_Animation_ProjectorAttachment::~Kovan_Animation_ProjectorAttachment() {
  const Kovan_Model_EffectsLink& effects = Kovan_Model_GetEffects();
  // A projector that is not owned is left alone and may go on after this attachment.
  if ((m_uFlags & kKovanAttachOwnsContent) != 0 && effects.DestroyProjector != nullptr) {
    effects.DestroyProjector(m_iProjector);
  }
}

Kovan_Animation_Attachment* Kovan_Animation_ProjectorAttachment::Clone() const {
  auto* copy =
      new Kovan_Animation_ProjectorAttachment(m_iProjector, (m_uFlags & kKovanAttachOwnsContent) != 0);
  copy->CopyFieldsFrom(*this);
  return copy;
}

void Kovan_Animation_ProjectorAttachment::Update(float, bool) {
  const Kovan_Model_EffectsLink& effects = Kovan_Model_GetEffects();
  // Looked up anew on each update and not kept, as the projector may have gone since the last one.
  Kovan_Model_ProjectorRecord* record =
      effects.FindProjector != nullptr ? effects.FindProjector(m_iProjector) : nullptr;
  Kovan_Vector3 position;
  Kovan_Matrix33 matrix;
  if (record == nullptr || !GetWorldTransform(&position, &matrix)) return;
  record->m_xPosition = position;
  record->m_xRotation = matrix;
  // Called last, so the function is given the record with its new position and rotation.
  if (effects.UpdateProjectorFrustum != nullptr) effects.UpdateProjectorFrustum(record);
}

bool Kovan_Animation_ProjectorAttachment::GetVisibilitySphere(Kovan_Vector3* centre, float* radius) {
  const Kovan_Model_EffectsLink& effects = Kovan_Model_GetEffects();
  const Kovan_Model_ProjectorRecord* record =
      effects.FindProjector != nullptr ? effects.FindProjector(m_iProjector) : nullptr;
  // Uses the bounds in the projector's record, so the attachment's own transform plays no part;
  // false when there is no record.
  return record != nullptr && SphereOf(record->m_xBounds, centre, radius);
}

// ---- Corona

Kovan_Animation_CoronaAttachment::Kovan_Animation_CoronaAttachment(int32_t corona, bool owned)
    : m_iCorona(corona) {
  if (owned) m_uFlags |= kKovanAttachOwnsContent;
  const Kovan_Model_EffectsLink& effects = Kovan_Model_GetEffects();
  // The corona is marked as attached whether or not it is owned, but only if it exists.
  if (effects.CoronaExists != nullptr && effects.CoronaExists(corona) &&
      effects.SetCoronaAttached != nullptr) {
    effects.SetCoronaAttached(corona, true);
  }
}

Kovan_Animation_Attachment* Kovan_Animation_CoronaAttachment::Clone() const {
  const Kovan_Model_EffectsLink& effects = Kovan_Model_GetEffects();
  // Unlike an effect, a corona is duplicated for the copy, so the two can be placed apart. Without
  // the service function the copy holds -1, which Release takes as no corona.
  const int32_t duplicate = effects.DuplicateCorona != nullptr ? effects.DuplicateCorona(m_iCorona) : -1;
  auto* copy = new Kovan_Animation_CoronaAttachment(duplicate, true);
  copy->CopyFieldsFrom(*this);
  // Set again after CopyFieldsFrom: the duplicate belongs to the copy even if the original did not
  // own its corona.
  copy->m_uFlags |= kKovanAttachOwnsContent;
  return copy;
}

void Kovan_Animation_CoronaAttachment::Place(const Kovan_Vector3& position, const Kovan_Matrix33& matrix,
                                             uint32_t) {
  const Kovan_Model_EffectsLink& effects = Kovan_Model_GetEffects();
  if (effects.SetCoronaPosition != nullptr) effects.SetCoronaPosition(m_iCorona, position);
  // The direction is the matrix column with index 2, the third.
  if (effects.SetCoronaDirection != nullptr) effects.SetCoronaDirection(m_iCorona, matrix.GetColumn(2));
}

bool Kovan_Animation_CoronaAttachment::GetVisibilitySphere(Kovan_Vector3* centre, float* radius) {
  const Kovan_Model_EffectsLink& effects = Kovan_Model_GetEffects();
  // Read into a local first, so the caller's radius changes only when both the radius and the
  // transform are available.
  float r = 0.0f;
  if (effects.GetCoronaRadius == nullptr || !effects.GetCoronaRadius(m_iCorona, &r)) return false;
  if (!GetWorldTransform(centre, nullptr)) return false;
  *radius = r;
  return true;
}

void Kovan_Animation_CoronaAttachment::Release() {
  const Kovan_Model_EffectsLink& effects = Kovan_Model_GetEffects();
  // Acts only for an owned corona with a number other than -1. The service function gets the
  // address of the number and so can change it.
  if ((m_uFlags & kKovanAttachOwnsContent) != 0 && m_iCorona != -1 && effects.ReleaseCorona != nullptr) {
    effects.ReleaseCorona(&m_iCorona);
  }
}

// ---- Render object

Kovan_Animation_RenderObjectAttachment::Kovan_Animation_RenderObjectAttachment(uint32_t shapeId)
    : m_pxObject(std::make_unique<Kovan_Render_ObjectInstance>()) {
  m_pxObject->ConstructWithShape(shapeId);
  m_uFlags |= kKovanAttachRayTestable;
}

// Defined in this file because the unique_ptr needs the complete object type to delete it, and the
// header that defines that type is included here.
Kovan_Animation_RenderObjectAttachment::~Kovan_Animation_RenderObjectAttachment() = default;

void Kovan_Animation_RenderObjectAttachment::SetShape(uint32_t shapeId) { m_pxObject->SetShape(shapeId); }

bool Kovan_Animation_RenderObjectAttachment::AttachTo(Kovan_Animation_HierarchyInstance* instance,
                                                      uint32_t markerHash, bool deleteWhenDetached) {
  // A failed attach with delete-when-detached deletes this: nothing is touched after it.
  if (!Kovan_Animation_Attachment::AttachTo(instance, markerHash, deleteWhenDetached)) return false;
  // Only after the base class has succeeded, as the parent is the owner it attached to.
  m_pxObject->SetParent(m_pxOwner);
  return true;
}

void Kovan_Animation_RenderObjectAttachment::Detach() {
  // Done before the base call, so nothing here touches the object once the base class has dealt
  // with the detach.
  m_pxObject->SetParent(nullptr);
  Kovan_Animation_Attachment::Detach();
}

bool Kovan_Animation_RenderObjectAttachment::RayCast(const Kovan_Vector3& position,
                                                     const Kovan_Matrix33& matrix,
                                                     const Kovan_Collision_Ray& ray,
                                                     Kovan_Collision_RayResult& result) {
  // The ray is tested at the placement passed in, not at the one stored in the object. Without a
  // service function nothing is hit.
  const Kovan_Model_EffectsLink& effects = Kovan_Model_GetEffects();
  return effects.RayCastObject != nullptr &&
         effects.RayCastObject(*m_pxObject, position, matrix, ray, result);
}

Kovan_Animation_Attachment* Kovan_Animation_RenderObjectAttachment::Clone() const {
  // The copy gets a render object of its own with the same shape, so moving one does not move the
  // other.
  auto* copy = new Kovan_Animation_RenderObjectAttachment(m_pxObject->m_uShapeId);
  copy->CopyFieldsFrom(*this);
  // Set again after CopyFieldsFrom, so that the copied fields cannot leave it off.
  copy->m_uFlags |= kKovanAttachRayTestable;
  // Starts the copy where the original stands, until it is next placed.
  copy->m_pxObject->SetTransform(m_pxObject->m_afPosition, m_pxObject->m_afOrientation);
  return copy;
}

void Kovan_Animation_RenderObjectAttachment::SetTransform(const Kovan_Vector3& position,
                                                          const Kovan_Matrix33& matrix) {
  const float at[3] = {position.x, position.y, position.z};
  m_pxObject->SetTransform(at, matrix.m);
}

void Kovan_Animation_RenderObjectAttachment::Place(const Kovan_Vector3& position,
                                                   const Kovan_Matrix33& matrix, uint32_t flags) {
  SetTransform(position, matrix);
  // With evaluate-only the object still takes its new transform, but is not drawn.
  if ((flags & kKovanUpdateEvaluateOnly) != 0) return;
  // Once the owner casts no shadow its object never does again.
  if ((flags & kKovanUpdateNoShadow) != 0) m_pxObject->m_uFlags |= kKovanObjectNoShadows;
  m_pxObject->Draw(0);
}

void Kovan_Animation_RenderObjectAttachment::RenderShadow(Kovan_ShadowCasterContext* context,
                                                          const Kovan_Vector3& position,
                                                          const Kovan_Matrix33& matrix, uint32_t flags) {
  // Comes before the tests below, so the object is placed even when it casts no shadow in this
  // call.
  SetTransform(position, matrix);
  const Kovan_Model_LightingLink& lighting = Kovan_Model_GetLighting();
  if ((flags & (kKovanUpdateEvaluateOnly | kKovanUpdateNoShadow)) != 0 ||
      lighting.DrawObjectShadow == nullptr)
    return;
  lighting.DrawObjectShadow(context, *m_pxObject);
}

void Kovan_Animation_RenderObjectAttachment::RequestShadows(const Kovan_Vector3& position,
                                                            const Kovan_Matrix33& matrix, uint32_t flags) {
  // As in RenderShadow, the placement is stored whether or not shadows are then requested.
  SetTransform(position, matrix);
  const Kovan_Model_LightingLink& lighting = Kovan_Model_GetLighting();
  if ((flags & (kKovanUpdateEvaluateOnly | kKovanUpdateNoShadow)) != 0 ||
      lighting.RequestObjectShadows == nullptr) {
    return;
  }
  lighting.RequestObjectShadows(*m_pxObject);
}

// The second argument is ignored; the alpha is stored at once and stays until the next call.
void Kovan_Animation_RenderObjectAttachment::SetAlpha(float alpha, bool) { m_pxObject->m_fAlpha = alpha; }

bool Kovan_Animation_RenderObjectAttachment::ObjectSphere(Kovan_Vector3* centre, float* radius) const {
  const float* b = m_pxObject->m_afBounds;
  // Only the first pair is compared: a maximum below its minimum marks a box that has not been
  // filled, from which no sphere can be made.
  if (b[1] < b[0]) return false;  // never placed with a shape
  return SphereOf({b[0], b[1], b[2], b[3], b[4], b[5]}, centre, radius);
}
