/*
 * Builds, loads, saves and runs the things fixed to markers on a cutscene model actor: models,
 * meshes, links to other actors, entities, coronas, effects, sounds and composites. Loading fills
 * the common fields first and then those of the type. Start resolves what the kind needs and may
 * switch it on, and SetActive passes each change of state to OnActiveChanged, where handles and
 * holders are taken or given back. Kinds that follow the marker themselves ask GetMarkerTransform
 * for a world placement, while coronas and composites hand marker and offset to the services once.
 */
#include "engine/cutscene/Kovan_CutsceneAttachment.h"

#include <algorithm>

#include "engine/anim/Kovan_Animation_Attachment.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneActor.h"
#include "engine/cutscene/Kovan_CutsceneBody.h"
#include "engine/cutscene/Kovan_CutsceneSpace.h"

namespace {

constexpr uint16_t kPhononType = 14;
constexpr uint16_t kModelEntityType = 33;
constexpr uint16_t kType71 = 71;
// Squared length, so the limit is a move of 0.001 units; comparing squares avoids a square root.
constexpr float kEntityMoveSquared = 1e-6f;

Kovan_CutsceneServices& Services() { return Kovan_Cutscene_Services(); }

// Writes a null name as an empty text (the null word would not read back as a name).
Kovan_CutsceneOut& Name(Kovan_CutsceneOut& out, const Kovan_String& name) {
  static const Kovan_String kEmpty = [] {
    Kovan_String empty;
    empty.Init("");
    return empty;
  }();
  return out.Text(name.Text() != nullptr ? name : kEmpty);
}

}  // namespace

// A null result from the game's hook falls through to the engine's own kinds, so a hook needs to
// handle only the types it adds or replaces. An unknown type gives null, which the caller must
// check.
Kovan_CutsceneAttachment* Kovan_CutsceneAttachmentFactory_Create(Kovan_CutsceneModelActor* actor, int32_t type) {
  if (Kovan_Cutscene_GameHooks().CreateAttachment != nullptr) {
    Kovan_CutsceneAttachment* made = Kovan_Cutscene_GameHooks().CreateAttachment(actor, type);
    if (made != nullptr) return made;
  }
  switch (type) {
    case kKovanAttachModel: return new Kovan_CutsceneModelAttachment(actor);
    case kKovanAttachMesh: return new Kovan_CutsceneMeshAttachment(actor);
    case kKovanAttachActorLink: return new Kovan_CutsceneActorLink(actor);
    case kKovanAttachEntity: return new Kovan_CutsceneEntityAttachment(actor);
    case kKovanAttachCorona: return new Kovan_CutsceneCoronaAttachment(actor);
    case kKovanAttachEffect: return new Kovan_CutsceneEffectAttachment(actor);
    case kKovanAttachSound: return new Kovan_CutsceneSoundAttachment(actor);
    case kKovanAttachComposite: return new Kovan_CutsceneCompositeAttachment(actor);
    default: return nullptr;
  }
}

// --- Common --------------------------------------------------------------------------

void Kovan_CutsceneAttachment::Write(Kovan_CutsceneOut& out) const {
  // This order is the file layout and has to match ReadFromFile. No version is written here, so
  // the fields go out in the newest form.
  Name(out, m_xMarker);
  Name(out, m_xSecondName);
  out.U32(m_uTag).U32(m_uFlags).Rotation(m_xOffsetRotation).Vector(m_xOffsetPosition);
  WriteTypeFields(out);
}

// Runs the same Write against a counting target, so the size follows the layout without a second
// list of fields to maintain.
size_t Kovan_CutsceneAttachment::GetWriteSize() const {
  Kovan_CutsceneOut out = Kovan_CutsceneOut::Counting();
  Write(out);
  return out.Written();
}

void Kovan_CutsceneAttachment::WriteToMemory(uint8_t** cursor) const {
  Kovan_CutsceneOut out = Kovan_CutsceneOut::ToMemory(cursor);
  Write(out);
}

void Kovan_CutsceneAttachment::Write(Kovan_Stream& stream) const {
  Kovan_CutsceneOut out = Kovan_CutsceneOut::ToStream(stream);
  Write(out);
}

bool Kovan_CutsceneAttachment::ReadFromFile(Kovan_CutsceneIn& in) {
  const int32_t version = in.Version();
  in.Text(m_xMarker);
  // Older bodies are shorter: version 0 holds the marker alone, versions 1 and 2 add the second
  // name, tag and flags, and version 3 onwards adds the offset. Fields a version lacks are not
  // touched and keep the values they had before the read.
  if (version > 0) {
    in.Text(m_xSecondName);
    m_uTag = in.U32();
    m_uFlags = in.U32();
  }
  if (version > 2) {
    in.Rotation(m_xOffsetRotation);
    in.Vector(m_xOffsetPosition);
  }
  // Type fields may hold counts that drive loops, so they are not read once the common part has
  // failed.
  if (!in.Ok()) return in.Finish();
  return ReadTypeFields(in) && in.Finish();
}

void Kovan_CutsceneAttachment::SetOffset(const Kovan_Quaternion& rotation, const Kovan_Vector3& position) {
  m_xOffsetRotation = rotation;
  m_xOffsetPosition = position;
}

Kovan_CutsceneMarkerOffset Kovan_CutsceneAttachment::Offset() const {
  return {(m_uFlags & kKovanAttachApplyOffset) != 0, m_xOffsetPosition, m_xOffsetRotation};
}

// Kinds that override Start prepare their model or link first and call this last, because
// activation runs OnActiveChanged at once and that needs the prepared state.
void Kovan_CutsceneAttachment::Start() {
  if ((m_uFlags & kKovanAttachActiveAtStart) != 0) SetActive(true);
}

void Kovan_CutsceneAttachment::SetActive(bool on) {
  // Repeated calls with the same state stop here, so OnActiveChanged sees real changes only. The
  // new state is stored before the call because the overrides read m_bActive to tell switching on
  // from switching off.
  if (on == m_bActive) return;
  m_bActive = on;
  OnActiveChanged();
}

Kovan_Animation_HierarchyInstance* Kovan_CutsceneAttachment::ActorModel() const {
  return m_pxActor != nullptr ? m_pxActor->GetModel() : nullptr;
}

bool Kovan_CutsceneAttachment::CutsceneFlag(uint32_t flag) const {
  return m_pxActor != nullptr && (m_pxActor->GetCutscene()->GetFlags() & flag) != 0;
}

// Gives the marker's world placement by going from marker to model space and then through the
// actor. The outputs are written only on success; without a model, a marker name or a matching
// marker it returns false and callers skip their work for that call.
bool Kovan_CutsceneAttachment::GetMarkerTransform(Kovan_Vector3* position, Kovan_Matrix33* orientation) const {
  Kovan_Animation_HierarchyInstance* model = ActorModel();
  if (model == nullptr || m_xMarker.IsEmpty()) return false;
  Kovan_Vector3 p;
  Kovan_Matrix33 r;
  if (!model->GetMarkerTransformByName(m_xMarker.Text(), &p, &r, false)) return false;
  if ((m_uFlags & kKovanAttachApplyOffset) != 0) {
    // The offset is in the marker's own axes, so it is turned by the marker's rotation before
    // being added. This must come before r is replaced on the next line, or the offset would also
    // be turned by its own rotation. In products the inner rotation stands on the left.
    p = p + Kovan_Cutscene_Rotate(r, m_xOffsetPosition);
    r = m_xOffsetRotation.ToMatrix33().Multiply(r);
  }
  // The qualified GetPosition call bypasses the virtual override and takes the actor's stored
  // position, to which the model-space marker is added. With identity rotations, an actor at (10,
  // 0, 0), a marker at (0, 1, 0) and an offset of (0, 0, 2) give (10, 1, 2).
  const Kovan_Matrix33& actor = m_pxActor->GetOrientation();
  *position = m_pxActor->Kovan_CutsceneActor::GetPosition() + Kovan_Cutscene_Rotate(actor, p);
  *orientation = r.Multiply(actor);
  return true;
}

// --- 0 model -------------------------------------------------------------------------

Kovan_CutsceneModelAttachment::Kovan_CutsceneModelAttachment(Kovan_CutsceneModelActor* actor)
    : Kovan_CutsceneAttachment(actor) {}

// The destructor body runs before the members are destroyed, so the owner lets go of the instance
// while m_pxModel still exists.
Kovan_CutsceneModelAttachment::~Kovan_CutsceneModelAttachment() { Detach(); }

void Kovan_CutsceneModelAttachment::WriteTypeFields(Kovan_CutsceneOut& out) const {
  out.U32(3);
  for (int32_t model : m_aiModels) out.I32(model);
  out.I32(m_iAnimation);
}

bool Kovan_CutsceneModelAttachment::ReadTypeFields(Kovan_CutsceneIn& in) {
  // Bodies before version 2 hold a single index with no count in front. Newer ones give the count,
  // which is checked against the input before the loop trusts it.
  const uint32_t models = in.Version() >= 2 ? in.U32() : 1u;
  if (!in.Ok()) return in.Finish();
  if (!in.Holds(models, 4, "model indexes")) return false;
  for (uint32_t n = 0; n < models; ++n) {
    const int32_t index = in.I32();
    // Indexes past the third are read and dropped, so the animation index after them is still
    // found in its place. A count of 5 keeps the first three and skips two.
    if (n < 3) m_aiModels[n] = index;
  }
  m_iAnimation = in.I32();
  return true;
}

void Kovan_CutsceneModelAttachment::Start() {
  const Kovan_Cutscene& c = *m_pxActor->GetCutscene();
  const char* name = c.PoolText(kKovanPoolModelNames, m_aiModels[0]);
  // Without a name for the first slot no instance is made here, and the extra slots and animation
  // are skipped too. A repeated Start reuses the instance it finds.
  if (name != nullptr) {
    if (m_pxModel) {
      m_pxModel->SetHierarchyByName(name, 0);
    } else {
      m_pxModel = std::make_unique<Kovan_Animation_HierarchyInstance>(name);
    }
    for (int32_t slot = 1; slot < 3; ++slot) {
      const char* extra = c.PoolText(kKovanPoolModelNames, m_aiModels[slot]);
      if (extra != nullptr) m_pxModel->SetHierarchyByName(extra, slot);
    }
    const char* animation = c.PoolText(kKovanPoolAnimationNames, m_iAnimation);
    if (animation != nullptr) m_pxModel->Play().Play(Kovan_Hash_NameNoCase(animation), 0x1u, 0.2f, 0.0f);
  }
  Kovan_CutsceneAttachment::Start();
}

// The flag is cleared even when the owner's model is gone, so a second call does nothing.
void Kovan_CutsceneModelAttachment::Detach() {
  Kovan_Animation_HierarchyInstance* owner = ActorModel();
  if (m_bAttached && owner != nullptr && m_pxModel) owner->DetachInstance(m_pxModel.get());
  m_bAttached = false;
}

void Kovan_CutsceneModelAttachment::OnActiveChanged() {
  Kovan_Animation_HierarchyInstance* owner = ActorModel();
  if (!m_bActive) {
    Detach();
    return;
  }
  if (m_xMarker.IsEmpty() || owner == nullptr || !m_pxModel) return;
  // Held, not owned: the model stays this attachment's; detaching deletes the holder.
  auto holder = std::make_unique<Kovan_Animation_InstanceAttachment>(m_pxModel.get(), false);
  holder->SetTag(static_cast<int32_t>(m_uTag));
  if ((m_uFlags & kKovanAttachApplyOffset) != 0) holder->SetLocalOffset(m_xOffsetPosition, m_xOffsetRotation);
  // The holder passes to the owner's model only when the attach succeeds. On failure the
  // unique_ptr still owns it and deletes it on return, and m_bAttached stays false so Detach will
  // not look for it.
  m_bAttached = holder->AttachToByName(owner, m_xMarker.Text(), true);
  if (m_bAttached) holder.release();
}

void Kovan_CutsceneModelAttachment::PreUpdate() {
  if (m_pxModel) m_pxModel->PlaceAttachmentsFromPose();
}

void Kovan_CutsceneModelAttachment::Stop() {
  Kovan_CutsceneAttachment::Stop();
  // Detach needs m_pxModel to name the instance to the owner, so it has to run before the reset.
  Detach();
  m_pxModel.reset();
}

void Kovan_CutsceneModelAttachment::ReleaseResources() {
  Kovan_Cutscene& c = *m_pxActor->GetCutscene();
  // One index serves both the name pool and the path pool, so the two entries are removed
  // together. Setting it to -1 keeps a second call from removing them again.
  for (int32_t& model : m_aiModels) {
    if (model >= 0) {
      c.Pool(kKovanPoolModelNames).Remove(model);
      c.Pool(kKovanPoolModelPaths).Remove(model);
    }
    model = -1;
  }
  if (m_iAnimation >= 0) {
    c.Pool(kKovanPoolAnimationNames).Remove(m_iAnimation);
    c.Pool(kKovanPoolAnimationPaths).Remove(m_iAnimation);
  }
  m_iAnimation = -1;
}

// --- 1 mesh --------------------------------------------------------------------------

void Kovan_CutsceneMeshAttachment::WriteTypeFields(Kovan_CutsceneOut& out) const { out.U32(m_uShape); }

bool Kovan_CutsceneMeshAttachment::ReadTypeFields(Kovan_CutsceneIn& in) {
  m_uShape = in.U32();
  return true;
}

// Animate submits the shape itself, while Draw only requests its shadows; each works out the
// marker placement anew.
void Kovan_CutsceneMeshAttachment::Animate() {
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  if (!m_bActive || !GetMarkerTransform(&position, &orientation)) return;
  Services().DrawShape(m_uShape, position, orientation, 1.0f, CutsceneFlag(kKovanCutsceneNoCulling) ? 0x40u : 0u);
}

void Kovan_CutsceneMeshAttachment::Draw() {
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  if (m_bActive && GetMarkerTransform(&position, &orientation)) Services().RequestShapeShadows(m_uShape, position, orientation);
}

// --- 2 actor link --------------------------------------------------------------------

void Kovan_CutsceneActorLink::WriteTypeFields(Kovan_CutsceneOut& out) const { Name(out, m_xLinkedName); }

bool Kovan_CutsceneActorLink::ReadTypeFields(Kovan_CutsceneIn& in) {
  in.Text(m_xLinkedName);
  return true;
}

void Kovan_CutsceneActorLink::Start() {
  // The link is looked up by name, ignoring case, and the first match wins when names repeat. It
  // must be set before the common Start, since activation acts on the linked actor. With no match
  // the pointer stays null and the other methods do nothing.
  m_pxLinked = nullptr;
  for (auto& actor : m_pxActor->GetCutscene()->Actors()) {
    if (actor && actor->GetName().EqualsNoCase(m_xLinkedName)) {
      m_pxLinked = actor.get();
      break;
    }
  }
  Kovan_CutsceneAttachment::Start();
}

void Kovan_CutsceneActorLink::OnActiveChanged() {
  if (m_pxLinked == nullptr) return;
  // Another link holds the actor already: this one stays off.
  if (m_bActive && m_pxLinked->IsDetached()) m_bActive = false;
  m_pxLinked->SetDetached(m_bActive);
}

void Kovan_CutsceneActorLink::Update(float) {
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  if (!m_bActive || m_pxLinked == nullptr || !GetMarkerTransform(&position, &orientation)) return;
  // This overwrites the linked actor's stored placement, which GetMarkerTransform reads in turn
  // for attachments on that actor.
  m_pxLinked->SetPosition(position);
  m_pxLinked->SetOrientation(orientation);
}

void Kovan_CutsceneActorLink::Animate() {
  if (!m_bActive || m_pxLinked == nullptr) return;
  // The detached mark is lifted just for this call, so the linked actor animates as an ordinary
  // one, driven from here. Restoring it keeps the actor marked as held by the link; Draw does the
  // same.
  m_pxLinked->SetDetached(false);
  m_pxLinked->Animate();
  m_pxLinked->SetDetached(true);
}

void Kovan_CutsceneActorLink::Draw() {
  if (!m_bActive || m_pxLinked == nullptr) return;
  m_pxLinked->SetDetached(false);
  m_pxLinked->Draw();
  m_pxLinked->SetDetached(true);
}

// --- 3 entity ------------------------------------------------------------------------

void Kovan_CutsceneEntityAttachment::WriteTypeFields(Kovan_CutsceneOut& out) const { out.U32(m_uEntity); }

bool Kovan_CutsceneEntityAttachment::ReadTypeFields(Kovan_CutsceneIn& in) {
  m_uEntity = in.U32();
  return true;
}

void Kovan_CutsceneEntityAttachment::Start() {
  // The type is found before activation because OnActiveChanged and Place choose by it. An entity
  // whose type comes back as 0 is not switched on here, whatever its start flag says, which is why
  // the common Start is not called.
  m_uEntityType = Services().FindEntityType(m_uEntity);
  if (m_uEntityType != 0 && (m_uFlags & kKovanAttachActiveAtStart) != 0) SetActive(true);
}

void Kovan_CutsceneEntityAttachment::OnActiveChanged() {
  if (m_uEntity == kKovanNoEntity) return;
  if (m_uEntityType == kPhononType || m_uEntityType == kModelEntityType || m_uEntityType == kType71) {
    Services().SetEntityActive(m_uEntity, m_uEntityType, m_bActive, CutsceneFlag(kKovanCutsceneNoCulling));
  }
  if (!m_bActive) return;
  // Clearing the mark makes the next Place skip the distance test, so the entity is put at the
  // marker even if it has not moved since the last activation. It also sets the last argument of
  // PlaceEntity to true for that first placement.
  m_bPlacedOnce = false;
  Place();
}

void Kovan_CutsceneEntityAttachment::Animate() { Place(); }

void Kovan_CutsceneEntityAttachment::Place() {
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  if (!m_bActive || m_uEntity == kKovanNoEntity || !GetMarkerTransform(&position, &orientation)) return;
  const Kovan_Vector3 moved = position - m_xLastPosition;
  // The distance is measured from the last placement, not the last call, so slow drift adds up. A
  // step of 0.0006 gives 3.6e-7 and is skipped; a second one makes 0.0012, or 1.44e-6, and the
  // entity is placed.
  if (m_bPlacedOnce && moved.LengthSquared() < kEntityMoveSquared) return;
  if (m_uEntityType == kPhononType || m_uEntityType == kModelEntityType || m_uEntityType == kType71) {
    Services().PlaceEntity(m_uEntity, m_uEntityType, position, orientation, !m_bPlacedOnce);
  }
  m_xLastPosition = position;
  m_bPlacedOnce = true;
}

// --- 4 corona ------------------------------------------------------------------------

Kovan_CutsceneCoronaAttachment::~Kovan_CutsceneCoronaAttachment() { Release(); }

void Kovan_CutsceneCoronaAttachment::SetCorona(const Kovan_CutsceneCoronaDesc& corona, int32_t slot) {
  m_xCorona = corona;
  m_iSlot = slot;
  // Replaces whatever texture the description carried. Slot -1 gives texture -1, and
  // OnActiveChanged then attaches nothing.
  m_xCorona.m_iTexture = slot == -1 ? -1 : Services().TextureHandleOfSlot(slot);
}

void Kovan_CutsceneCoronaAttachment::WriteTypeFields(Kovan_CutsceneOut& out) const {
  out.F32(m_xCorona.m_afColour[0]).F32(m_xCorona.m_afColour[1]).F32(m_xCorona.m_afColour[2]).F32(m_xCorona.m_fSize);
  // The slot as read: the texture handle it became is not a slot.
  out.U32(m_xCorona.m_uFlags).I32(m_iSlot);
}

bool Kovan_CutsceneCoronaAttachment::ReadTypeFields(Kovan_CutsceneIn& in) {
  Kovan_CutsceneCoronaDesc corona;
  for (float& c : corona.m_afColour) c = in.F32();
  corona.m_fSize = in.F32();
  corona.m_uFlags = in.U32();
  const int32_t slot = in.I32();
  SetCorona(corona, slot);
  return true;
}

void Kovan_CutsceneCoronaAttachment::Release() {
  if (m_iHandle >= 0) Services().DetachCorona(m_iHandle);
  // A negative handle means nothing is attached, so deactivation and the destructor can both call
  // this and the corona is detached once.
  m_iHandle = -1;
}

void Kovan_CutsceneCoronaAttachment::OnActiveChanged() {
  if (!m_bActive) {
    Release();
    return;
  }
  Kovan_Animation_HierarchyInstance* model = ActorModel();
  if (model == nullptr || m_xCorona.m_iTexture == -1) return;
  m_iHandle = Services().AttachCorona(*model, m_xMarker.TextOrEmpty(), m_xCorona, Offset());
}

// --- 5 effect ------------------------------------------------------------------------

void Kovan_CutsceneEffectAttachment::WriteTypeFields(Kovan_CutsceneOut& out) const { out.U32(m_uTemplate); }

bool Kovan_CutsceneEffectAttachment::ReadTypeFields(Kovan_CutsceneIn& in) {
  m_uTemplate = in.U32();
  return true;
}

void Kovan_CutsceneEffectAttachment::OnActiveChanged() {
  if (!m_bActive) {
    // The id is kept after this stop, so a later activation or Stop can still end the same effect
    // with the other argument value.
    if (m_uEffect != 0) Services().StopEffect(m_uEffect, false);
    return;
  }
  if (m_uEffect != 0) Services().StopEffect(m_uEffect, true);
  m_uEffect = 0;
  if (m_uTemplate == 0) return;
  // The effect is spawned at a default position and moved to its marker by Place below, within the
  // same call. An id of 0 means no effect was made, and Place then returns early.
  m_uEffect = Services().SpawnEffect(m_uTemplate, {}, Kovan_Matrix33::Identity());
  if (m_uEffect != 0 && CutsceneFlag(kKovanCutsceneNoCulling)) Services().SetEffectCutsceneMode(m_uEffect);
  m_bPlacedOnce = false;
  Place();
}

void Kovan_CutsceneEffectAttachment::Place() {
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  // The existence check covers an effect that has ended while its id is still held here.
  if (!m_bActive || m_uEffect == 0 || !Services().EffectExists(m_uEffect) || !GetMarkerTransform(&position, &orientation)) {
    return;
  }
  Services().MoveEffect(m_uEffect, position, orientation, !m_bPlacedOnce);
  m_bPlacedOnce = true;
}

void Kovan_CutsceneEffectAttachment::Update(float) { Place(); }

void Kovan_CutsceneEffectAttachment::Stop() {
  if (m_uEffect != 0) Services().StopEffect(m_uEffect, true);
  // The id is cleared before the common Stop, so a deactivation after this point finds no effect
  // to stop again.
  m_uEffect = 0;
  Kovan_CutsceneAttachment::Stop();
}

// --- 6 sound -------------------------------------------------------------------------

void Kovan_CutsceneSoundAttachment::WriteTypeFields(Kovan_CutsceneOut& out) const { out.U32(m_uSound); }

bool Kovan_CutsceneSoundAttachment::ReadTypeFields(Kovan_CutsceneIn& in) {
  m_uSound = in.U32();
  return true;
}

void Kovan_CutsceneSoundAttachment::OnActiveChanged() {
  if (m_bActive) {
    if (m_uSound == 0) return;
    // The start is only marked as pending and tried at once through Update. If the marker cannot
    // be placed yet, the mark stays set and later updates try again.
    m_bStartPending = true;
    Update(0.0f);
    return;
  }
  if (m_iHandle >= 0) Services().StopSound(&m_iHandle);
  m_bStartPending = false;
}

void Kovan_CutsceneSoundAttachment::Update(float) {
  const bool playing = m_iHandle >= 0;
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  // Work is done only for a sound waiting to start or one already playing. The mark is cleared
  // after a single start request, so a sound whose handle goes negative later is not started again
  // until the next activation.
  if (!m_bActive || (!m_bStartPending && !playing) || !GetMarkerTransform(&position, &orientation)) return;
  if (playing) {
    Services().SetSoundPosition(m_iHandle, position);
  } else {
    Services().PlaySoundEvent(m_uSound, position, &m_iHandle);
  }
  m_bStartPending = false;
}

void Kovan_CutsceneSoundAttachment::Stop() {
  if (m_iHandle >= 0) Services().StopSound(&m_iHandle);
  m_bStartPending = false;
  Kovan_CutsceneAttachment::Stop();
}

// --- 7 composite effect --------------------------------------------------------------

Kovan_CutsceneCompositeAttachment::~Kovan_CutsceneCompositeAttachment() { Release(); }

void Kovan_CutsceneCompositeAttachment::SetElements(float value, const uint32_t* hashes, int32_t count) {
  m_fValue = value;
  // At least one element is kept: a count of 0 gives one element with hash 0, and 6 gives four.
  // Unused entries are set to 0, so a count of 2 leaves the last two at 0.
  m_iElements = std::clamp(count, 1, 4);
  for (int32_t i = 0; i < 4; ++i) m_auElements[i] = i < count && hashes != nullptr ? hashes[i] : 0u;
}

void Kovan_CutsceneCompositeAttachment::WriteTypeFields(Kovan_CutsceneOut& out) const {
  out.F32(m_fValue).U32(static_cast<uint32_t>(m_iElements));
  for (int32_t i = 0; i < m_iElements; ++i) out.U32(m_auElements[i]);
}

bool Kovan_CutsceneCompositeAttachment::ReadTypeFields(Kovan_CutsceneIn& in) {
  const float value = in.F32();
  const uint32_t count = in.U32();
  if (!in.Ok()) return in.Finish();
  if (!in.Holds(count, 4, "element hashes")) return false;
  uint32_t hashes[4] = {};
  // Every stored hash is read even past the fourth, so the input ends up after the whole list;
  // only the first four are kept.
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t hash = in.U32();
    if (i < 4) hashes[i] = hash;
  }
  // The limit is applied while the count is still unsigned, so a large value cannot turn negative
  // in the cast.
  SetElements(value, hashes, static_cast<int32_t>(std::min<uint32_t>(count, 4)));
  return true;
}

void Kovan_CutsceneCompositeAttachment::Release() {
  if (m_iHandle >= 0) Services().DetachComposite(m_iHandle);
  m_iHandle = -1;
}

void Kovan_CutsceneCompositeAttachment::OnActiveChanged() {
  if (!m_bActive) {
    Release();
    return;
  }
  Kovan_Animation_HierarchyInstance* model = ActorModel();
  if (model == nullptr || m_xMarker.IsEmpty()) return;
  // The service gets the model, marker and offset together, so this kind needs no placement of its
  // own. The handle is kept for Release.
  m_iHandle = Services().AttachComposite(*model, m_xMarker.Text(), m_fValue, m_auElements, m_iElements, Offset());
}
