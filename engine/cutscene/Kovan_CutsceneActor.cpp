/*
 * Implements the actors of a cutscene: a plain root that follows spline tracks, a prop drawn as a
 * shape, and a model actor whose character form plays animations. Update moves the actor's own
 * clock, picks the track for that time and takes the position from it; Animate then poses and
 * draws, and Draw asks for shadows. A character keeps a second clock, the cutscene time its model
 * was last advanced to, and animation steps and start offsets are measured from it. Reset must run
 * before a character can animate, since it builds the model that Stop destroys.
 */
#include "engine/cutscene/Kovan_CutsceneActor.h"

#include <cstdio>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/anim/chains/Kovan_Animation_ChainSystem.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneAttachment.h"
#include "engine/cutscene/Kovan_CutsceneBody.h"
#include "engine/cutscene/Kovan_CutsceneCamera.h"
#include "engine/cutscene/Kovan_CutsceneServices.h"
#include "engine/cutscene/Kovan_CutsceneSpace.h"
#include "engine/cutscene/Kovan_SplineTrack.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

namespace {

constexpr Kovan_Memory_Category kCutsceneCategory = 4;
// Coordinate that Reset gives an actor, so it stands far outside the scene until a track places
// it.
constexpr float kFarAway = -1e30f;
// Clears the top two bits of the stored base flags before they reach the play interface:
// 0xC0000008 becomes 0x8.
constexpr uint32_t kPlayFlagsMask = 0x3FFFFFFFu;
constexpr uint32_t kOneShot = 0x8u;

Kovan_CutsceneServices& Services() { return Kovan_Cutscene_Services(); }

}  // namespace

// The game's hook is asked first and may replace a built-in type; a null from it falls through to
// the switch. With logicOnly the built-in types yield just the locator, so callers must accept
// null both for an unknown type and for one that is left out. The result is a raw pointer from
// new, which the caller has to own.
Kovan_CutsceneActor* Kovan_CutsceneActorFactory_Create(int32_t type, bool logicOnly, Kovan_Cutscene* cutscene) {
  if (Kovan_Cutscene_GameHooks().CreateActor != nullptr) {
    Kovan_CutsceneActor* made = Kovan_Cutscene_GameHooks().CreateActor(type, logicOnly, cutscene);
    if (made != nullptr) return made;
  }
  switch (type) {
    case kKovanActorLocator:
      return new Kovan_CutsceneActor(kKovanActorLocator, cutscene);
    case kKovanActorCamera:
      return logicOnly ? nullptr : new Kovan_CutsceneCamera(cutscene);
    case kKovanActorCharacter:
      return logicOnly ? nullptr : new Kovan_CutsceneCharacter(cutscene);
    case kKovanActorProp:
      return logicOnly ? nullptr : new Kovan_CutsceneProp(cutscene);
    default:
      return nullptr;
  }
}

// --- Root --------------------------------------------------------------------------------

Kovan_CutsceneActor::Kovan_CutsceneActor(int32_t type, Kovan_Cutscene* cutscene) : m_iType(type), m_pxCutscene(cutscene) {}

Kovan_CutsceneActor::~Kovan_CutsceneActor() {
  Kovan_Memory_CategoryScope category(kCutsceneCategory);
  // Cleared here in the body so that the tracks are freed while the category scope is alive; as
  // members they would otherwise be destroyed after it had ended.
  m_axTracks.clear();
  DestroyBody();
}

// Can be called repeatedly: the handle goes back to -1, which stands for no body, so Stop followed
// by the destructor destroys it once.
void Kovan_CutsceneActor::DestroyBody() {
  if (m_iBody >= 0) Services().DestroyKinematicBody(m_iBody);
  m_iBody = -1;
}

// Makes empty entries to be filled later and drops any earlier tracks. A negative count gives an
// empty list instead of wrapping to a huge size.
void Kovan_CutsceneActor::AllocateTracks(int32_t count) {
  m_axTracks.clear();
  m_axTracks.resize(static_cast<size_t>(count > 0 ? count : 0));
}

Kovan_SplineTrack* Kovan_CutsceneActor::AddTrack(std::unique_ptr<Kovan_SplineTrack> track) {
  m_axTracks.push_back(std::move(track));
  return m_axTracks.back().get();
}

// Looks at the first entry too, because a list that was just allocated has a size but no tracks.
// Code that passes this test may use entry 0 without a null check.
bool Kovan_CutsceneActor::HasTracks() const { return !m_axTracks.empty() && m_axTracks.front() != nullptr; }

const Kovan_SplineTrack* Kovan_CutsceneActor::CurrentTrack() const {
  return m_iTrack >= 0 && static_cast<size_t>(m_iTrack) < m_axTracks.size() ? m_axTracks[static_cast<size_t>(m_iTrack)].get()
                                                                            : nullptr;
}

// Null at the end of the list and also for an entry that is not filled, which is what ends the
// search in SetLocalTime.
const Kovan_SplineTrack* Kovan_CutsceneActor::NextTrack() const {
  const size_t next = static_cast<size_t>(m_iTrack) + 1;
  return next < m_axTracks.size() ? m_axTracks[next].get() : nullptr;
}

// Tracks are searched forwards from the current one, so a step back in time restarts the search at
// 0. With tracks starting at 0, 2 and 5, time 6 moves the index to 2; going back to 3 resets it to
// 0 and then stops at 1. This relies on the start times being in ascending order.
void Kovan_CutsceneActor::SetLocalTime(float t) {
  if (t < m_fLocalTime) m_iTrack = 0;
  m_fLocalTime = t;
  while (NextTrack() != nullptr && NextTrack()->GetStartTime() <= t) ++m_iTrack;
}

// Walks from the back past empty entries, so the length is the end time of the last filled track,
// or 0 without one.
float Kovan_CutsceneActor::GetLength() const {
  for (auto track = m_axTracks.rbegin(); track != m_axTracks.rend(); ++track) {
    if (*track) return (*track)->GetEndTime();
  }
  return 0.0f;
}

float Kovan_CutsceneActor::GetTrackSpeed() const {
  const Kovan_SplineTrack* track = CurrentTrack();
  return track != nullptr ? track->SpeedAt(m_fLocalTime) : 0.0f;
}

void Kovan_CutsceneActor::SetClockFrozen(bool on) {
  m_uFlags = on ? m_uFlags | kKovanActorClockFrozen : m_uFlags & ~kKovanActorClockFrozen;
}

void Kovan_CutsceneActor::SetKinematicBody(bool on) {
  m_uFlags = on ? m_uFlags | kKovanActorKinematicBody : m_uFlags & ~kKovanActorKinematicBody;
}

// Returns the actor to its state before playback and hides the entity it controls; Stop shows that
// entity again. Tracks and flags are kept.
void Kovan_CutsceneActor::Reset() {
  m_iTrack = 0;
  m_xOrientation = Kovan_Matrix33::Identity();
  m_xPosition = {kFarAway, kFarAway, kFarAway};
  m_bDetached = false;
  m_fLocalTime = 0.0f;
  SetEntityHidden(true);
}

// A hide that the service refuses is remembered and tried again on later updates. The mark is
// cleared first, so showing the entity also cancels a hide still waiting; a refused show is not
// repeated.
void Kovan_CutsceneActor::SetEntityHidden(bool hide) {
  m_bHidePending = false;
  if (m_uControlledGuid == kKovanNoEntity) return;
  if (!Services().SetEntityCutsceneControl(m_uControlledGuid, hide) && hide) m_bHidePending = true;
}

void Kovan_CutsceneActor::Update(float dt) {
  if (m_bHidePending) SetEntityHidden(true);
  if (!HasTracks()) return;
  // A frozen clock stops just the advance; the position below is still evaluated, at the unchanged
  // local time.
  if ((m_uFlags & kKovanActorClockFrozen) == 0) SetLocalTime(m_fLocalTime + dt);
  const Kovan_SplineTrack* track = CurrentTrack();
  // The next track is handed over along with the current one for the evaluation. A detached actor
  // keeps its position, so whoever detached it can set it without the track overwriting it.
  if (!m_bDetached && track != nullptr) m_xPosition = track->PositionAt(m_fLocalTime, NextTrack());
  if ((m_uFlags & kKovanActorKinematicBody) == 0) return;
  // The body is made on the first update that needs it. If creation returns a negative handle, the
  // next update tries again.
  if (m_iBody < 0) m_iBody = Services().CreateKinematicBody(*this);
  if (m_iBody >= 0) Services().MoveKinematicBody(m_iBody, m_xPosition, m_xOrientation);
}

void Kovan_CutsceneActor::Stop() {
  SetEntityHidden(false);
  DestroyBody();
}

// Kept apart from the root's Update, which sets position alone, so each derived type decides
// whether the track also turns it.
void Kovan_CutsceneActor::ApplyTrackRotation() {
  const Kovan_SplineTrack* track = CurrentTrack();
  if (HasTracks() && track != nullptr) m_xOrientation = track->RotationAt(m_fLocalTime, NextTrack());
}

void Kovan_CutsceneActor::Write(Kovan_CutsceneOut& out) const {
  // The order must match ReadFromFile. The final zero fills the word that the reader takes and
  // drops from version 20 on.
  out.Text(m_xName).U32(m_uBoundGuid).U32(m_uControlledGuid).U32(m_uFlags).U32(0);
  WriteTypeFields(out);
}

// Runs the same Write against a counting output, so the size follows the layout without a second
// list of fields to maintain.
size_t Kovan_CutsceneActor::GetWriteSize() const {
  Kovan_CutsceneOut out = Kovan_CutsceneOut::Counting();
  Write(out);
  return out.Written();
}

void Kovan_CutsceneActor::WriteToMemory(uint8_t** cursor) const {
  Kovan_CutsceneOut out = Kovan_CutsceneOut::ToMemory(cursor);
  Write(out);
}

void Kovan_CutsceneActor::Write(Kovan_Stream& stream) const {
  Kovan_CutsceneOut out = Kovan_CutsceneOut::ToStream(stream);
  Write(out);
}

// Each field is read only if the file's version has it; otherwise the member keeps its value. A
// version 12 file holds the bound guid and the flags but no controlled guid, so a wrong test here
// would shift every read that follows.
bool Kovan_CutsceneActor::ReadFromFile(Kovan_CutsceneIn& in) {
  const int32_t version = in.Version();
  in.Text(m_xName);
  if (version > 4) m_uBoundGuid = in.U32();
  if (version > 13) m_uControlledGuid = in.U32();
  if (version > 11) m_uFlags = in.U32();
  // Read to move past the word; its value is not kept.
  if (version >= 20) in.U32();
  if (!in.Ok()) return in.Finish();
  return ReadTypeFields(in) && in.Finish();
}

bool Kovan_CutsceneActor::ReadTypeFields(Kovan_CutsceneIn&) { return true; }

// --- Prop --------------------------------------------------------------------------------

void Kovan_CutsceneProp::WriteTypeFields(Kovan_CutsceneOut& out) const { out.U32(m_uShape).U32(m_uPropFlags); }

bool Kovan_CutsceneProp::ReadTypeFields(Kovan_CutsceneIn& in) {
  m_uShape = in.U32();
  if (in.Version() >= 10) m_uPropFlags = in.U32();
  return true;
}

void Kovan_CutsceneProp::Update(float dt) {
  Kovan_CutsceneActor::Update(dt);
  // Follows the root's Update because that sets the local time and the track index the rotation is
  // taken from.
  if (!m_bDetached) ApplyTrackRotation();
}

void Kovan_CutsceneProp::Animate() {
  if (m_bDetached) return;
  // The two bits combine: a prop with flag bit 0 set, in a cutscene without culling, is drawn with
  // 0x42.
  const uint32_t renderFlags = (m_pxCutscene->GetFlags() & kKovanCutsceneNoCulling) != 0 ? 0x40u : 0u;
  Services().DrawShape(m_uShape, m_xPosition, m_xOrientation, m_fOpacity, renderFlags | ((m_uPropFlags & 1u) ? 2u : 0u));
}

void Kovan_CutsceneProp::Draw() {
  // Flag bit 0, which adds render bit 2 in Animate, also means that no shadows are requested.
  if (m_bDetached || (m_uPropFlags & 1u) != 0) return;
  Services().RequestShapeShadows(m_uShape, m_xPosition, m_xOrientation);
}

// --- Model actor -------------------------------------------------------------------------

Kovan_CutsceneModelActor::Kovan_CutsceneModelActor(int32_t type, Kovan_Cutscene* cutscene)
    : Kovan_CutsceneActor(type, cutscene) {}

Kovan_CutsceneModelActor::~Kovan_CutsceneModelActor() {
  Kovan_Memory_CategoryScope category(kCutsceneCategory);
  // Freed in the body for the same reason as the tracks in the root: the category scope has ended
  // by the time members are destroyed.
  m_axAttachments.clear();
}

void Kovan_CutsceneModelActor::SetModelIndex(int32_t n, int32_t index) {
  if (n >= 0 && n < 3) m_aiModels[n] = index;
}

void Kovan_CutsceneModelActor::SetBaseAnimation(int32_t index, uint32_t flags, float offset) {
  m_iBaseAnimation = index;
  m_uBaseFlags = flags;
  m_fBaseOffset = offset;
}

void Kovan_CutsceneModelActor::WriteTypeFields(Kovan_CutsceneOut& out) const {
  out.U32(3);
  for (int32_t model : m_aiModels) out.I32(model);
  out.I32(m_iBaseAnimation).U32(m_uBaseFlags).F32(m_fBaseOffset);
  // Only filled slots are counted, so a list of four with one empty writes 3. The reader makes
  // exactly that many slots.
  uint32_t attachments = 0;
  for (const auto& attachment : m_axAttachments) attachments += attachment ? 1u : 0u;
  out.U32(attachments).U32(m_uCharacterFlags).U32(m_uTexture).U32(m_uIkTemplate);
  out.U32(0);
}

bool Kovan_CutsceneModelActor::ReadTypeFields(Kovan_CutsceneIn& in) {
  const int32_t version = in.Version();
  // Files before version 19 hold one model index with no count in front of it.
  const uint32_t models = version >= 19 ? in.U32() : 1u;
  if (!in.Ok()) return in.Finish();
  if (!in.Holds(models, 4, "model indexes")) return false;
  for (uint32_t n = 0; n < models; ++n) {
    const int32_t index = in.I32();
    // Indexes beyond the three slots are still read, so that the next field starts at the right
    // place, but are dropped.
    if (n < 3) m_aiModels[n] = index;
  }
  m_iBaseAnimation = in.I32();
  m_uBaseFlags = in.U32();
  m_fBaseOffset = in.F32();
  const uint32_t attachments = in.U32();
  m_uCharacterFlags = in.U32();
  if (version >= 11) m_uTexture = in.U32();
  if (version >= 18) m_uIkTemplate = in.U32();
  if (version >= 21) in.U32();
  if (!in.Ok()) return in.Finish();
  // The count comes from the file, so it is checked against the remaining data before it sizes the
  // list.
  if (!in.FitsAfter(attachments, "attachments")) return false;
  m_axAttachments.clear();
  m_axAttachments.resize(attachments);
  return true;
}

// Gives back the actor's entries in the name and path pools, which share one index. Each index
// becomes -1 afterwards, so a second call does not remove an entry twice.
void Kovan_CutsceneModelActor::ReleaseResources() {
  Kovan_Cutscene& c = *m_pxCutscene;
  for (int32_t& model : m_aiModels) {
    if (model >= 0) {
      c.Pool(kKovanPoolModelNames).Remove(model);
      c.Pool(kKovanPoolModelPaths).Remove(model);
    }
    model = -1;
  }
  if (m_iBaseAnimation >= 0) {
    c.Pool(kKovanPoolAnimationNames).Remove(m_iBaseAnimation);
    c.Pool(kKovanPoolAnimationPaths).Remove(m_iBaseAnimation);
  }
  m_iBaseAnimation = -1;
  for (auto& attachment : m_axAttachments) {
    if (attachment) attachment->ReleaseResources();
  }
}

void Kovan_CutsceneModelActor::Reset() {
  Kovan_CutsceneActor::Reset();
  if (HasTracks()) {
    // Unlike the root, a model actor with tracks is placed at its start pose at once, and not left
    // far away until the first update.
    const Kovan_SplineTrack* next = m_axTracks.size() > 1 ? m_axTracks[1].get() : nullptr;
    m_xPosition = m_axTracks[0]->PositionAt(0.0f, next);
    m_xOrientation = m_axTracks[0]->RotationAt(0.0f, next);
  }
  m_bNoRootMotion = false;
  // The hidden bit may have changed during playback, so it is rebuilt from the hidden-at-start
  // bit, which is itself left alone.
  m_uCharacterFlags = (m_uCharacterFlags & ~kKovanCharacterHidden) |
                      ((m_uCharacterFlags & kKovanCharacterHiddenAtStart) != 0 ? kKovanCharacterHidden : 0u);
}

// The order matters: the track gives the base pose, root motion is added to it, the model is
// advanced and placed, and only then do the attachments update, so they meet this frame's model.
// Without tracks nothing here runs, attachments included.
void Kovan_CutsceneModelActor::Update(float dt) {
  if (!HasTracks()) return;
  Kovan_CutsceneActor::Update(dt);
  if (!m_bDetached) ApplyTrackRotation();
  Kovan_Animation_HierarchyInstance* model = GetModel();
  if (model != nullptr) {
    if (!m_bNoRootMotion) {
      AdvanceAnimation();
      model->UpdatePartBounds();
      Kovan_Vector3 root;
      Kovan_Quaternion rotation;
      // Root motion moves the actor only where its track stands still.
      if (model->Play().GetRootTransform(&root, &rotation) && GetTrackSpeed() == 0.0f) {
        m_xPosition = m_xPosition + Kovan_Cutscene_Rotate(m_xOrientation, root);
      }
    }
    for (auto& attachment : m_axAttachments) {
      if (attachment) attachment->PreUpdate();
    }
    if (!m_axAttachments.empty()) {
      // Needed when root motion is off, as the call above was then skipped. If the model has
      // already reached the cutscene time, a character's version of this call returns at once.
      AdvanceAnimation();
      model->PlaceAt(Kovan_Cutscene_ViewPosition(*m_pxCutscene, m_xPosition), m_xOrientation, 0x3000000u);
    }
  }
  for (auto& attachment : m_axAttachments) {
    if (attachment) attachment->Update(dt);
  }
}

const char* Kovan_CutsceneModelActor::GetModelName() const { return m_pxCutscene->PoolText(kKovanPoolModelNames, m_aiModels[0]); }

Kovan_CutsceneAttachment* Kovan_CutsceneModelActor::FindAttachmentByTag(uint32_t tag) const {
  for (auto& attachment : m_axAttachments) {
    if (attachment && attachment->GetTag() == tag) return attachment.get();
  }
  return nullptr;
}

Kovan_CutsceneAttachment* Kovan_CutsceneModelActor::GetAttachment(int32_t n) const {
  return n >= 0 && static_cast<size_t>(n) < m_axAttachments.size() ? m_axAttachments[static_cast<size_t>(n)].get() : nullptr;
}

void Kovan_CutsceneModelActor::SetAttachmentActive(uint32_t tag, bool on) {
  Kovan_CutsceneAttachment* attachment = FindAttachmentByTag(tag);
  if (attachment != nullptr) attachment->SetActive(on);
}

// Finds the first slot that ReadTypeFields made and nothing has filled yet; -1 when all are taken.
int32_t Kovan_CutsceneModelActor::FreeAttachmentSlot() const {
  for (size_t i = 0; i < m_axAttachments.size(); ++i) {
    if (!m_axAttachments[i]) return static_cast<int32_t>(i);
  }
  return -1;
}

Kovan_CutsceneAttachment* Kovan_CutsceneModelActor::AddAttachment(std::unique_ptr<Kovan_CutsceneAttachment> attachment) {
  m_axAttachments.push_back(std::move(attachment));
  return m_axAttachments.back().get();
}

bool Kovan_CutsceneModelActor::LoadPath(const char* format, const char* a, const char* b) {
  char path[kKovanCutscenePathBytes];
  const int written = std::snprintf(path, sizeof(path), format, a, b);
  // snprintf returns the length it wanted, without the terminator, so 199 characters fit in the
  // 200-byte buffer and 200 are refused. A cut-off path could otherwise name a different file.
  if (written < 0 || static_cast<size_t>(written) >= sizeof(path)) {
    Kovan_Cutscene_Log("actor \"%s\": a path of %d characters does not fit, not loaded", m_xName.TextOrEmpty(), written);
    return false;
  }
  // The file layer keeps every path inside the content root.
  return Kovan_Resource_LoadFile(path, 0);
}

// A model already registered is not loaded again. A stored path is used alone; the two standard
// folders are tried only when there is none. The result depends on the base animation, so a model
// that fails to load does not make this return false.
bool Kovan_CutsceneModelActor::LoadResources() {
  Kovan_Cutscene& c = *m_pxCutscene;
  Kovan_Animation_Registry& registry = Kovan_Animation_GetRegistry();
  for (int32_t model : m_aiModels) {
    const char* name = c.PoolText(kKovanPoolModelNames, model);
    if (name == nullptr || registry.FindHierarchyByName(name) != nullptr) continue;
    const char* path = c.PoolText(kKovanPoolModelPaths, model);
    if (path != nullptr) {
      LoadPath("%s%s", path, "");
      continue;
    }
    // The path that worked is not stored back: the path pool has no entry to set at a
    // given index, and the next load finds the hierarchy registered.
    if (!LoadPath("Characters\\%s\\%s.kvr", name, name) && !c.GetFolder().IsEmpty()) {
      LoadPath("Cutscenes\\%s\\Props\\%s.kvr", c.GetFolder().Text(), name);
    }
  }
  return m_iBaseAnimation < 0 || LoadAnimation(m_iBaseAnimation, m_iBaseAnimation);
}

// --- Character ----------------------------------------------------------------------------

Kovan_CutsceneCharacter::Kovan_CutsceneCharacter(Kovan_Cutscene* cutscene)
    : Kovan_CutsceneModelActor(kKovanActorCharacter, cutscene) {}

Kovan_CutsceneCharacter::~Kovan_CutsceneCharacter() {
  // The attachments and chains hold the model; they go before it.
  m_axAttachments.clear();
  m_pxChains.reset();
}

// Zero stands for no animation; Reset and the layer calls test for it before playing.
uint32_t Kovan_CutsceneCharacter::AnimationHash(int32_t index) const {
  const char* name = m_pxCutscene->PoolText(kKovanPoolAnimationNames, index);
  return name != nullptr ? Kovan_Hash_NameNoCase(name) : 0u;
}

void Kovan_CutsceneCharacter::SetOpacity(float value) {
  if (m_pxModel) m_pxModel->SetAlpha(value, true);
}

float Kovan_CutsceneCharacter::GetOpacity() const { return m_pxModel ? m_pxModel->GetAlpha() : 1.0f; }

// Reuses an existing model and existing chains, so it can run again without a Stop. The model must
// exist before the texture, the chains and the base animation are applied to it.
void Kovan_CutsceneCharacter::Reset() {
  Kovan_CutsceneModelActor::Reset();
  const char* name = GetModelName();
  if (name == nullptr) return;
  if (!m_pxModel) m_pxModel = std::make_unique<Kovan_Animation_HierarchyInstance>(name);
  for (int32_t slot = 1; slot < 3; ++slot) {
    const char* extra = m_pxCutscene->PoolText(kKovanPoolModelNames, m_aiModels[slot]);
    if (extra != nullptr) m_pxModel->SetHierarchyByName(extra, slot);
  }
  if (m_uTexture != 0) Services().SetModelTexture(*m_pxModel, Services().TextureSlotOfHash(m_uTexture));
  if (m_uIkTemplate != 0 && !m_pxChains) {
    m_pxChains.reset(Kovan_Animation_ChainSystem_CreateFromTemplate(m_uIkTemplate, *m_pxModel));
  }
  // The base animation starts with the clock at zero, so its offset is passed as it is, while
  // later plays subtract the clock origin.
  m_fClockOrigin = 0.0f;
  const uint32_t animation = AnimationHash(m_iBaseAnimation);
  if (animation != 0) m_pxModel->Play().Play(animation, m_uBaseFlags & kPlayFlagsMask, 0.0f, m_fBaseOffset);
  m_bNoRootMotion = (m_uBaseFlags & kKovanPlayNoRootMotion) != 0;
}

void Kovan_CutsceneCharacter::Bind() {
  for (auto& attachment : m_axAttachments) {
    if (attachment) attachment->Start();
  }
}

// Attachments stop while the model still exists, and the chains, which were built on the model, go
// before it. The next Reset creates both anew.
void Kovan_CutsceneCharacter::Stop() {
  Kovan_CutsceneActor::Stop();
  for (auto& attachment : m_axAttachments) {
    if (attachment) attachment->Stop();
  }
  m_pxChains.reset();
  m_pxModel.reset();
}

// Expects a model; both callers check for one. A speed of zero leaves the playing animation's own
// speed in place, so an actor on a standing track does not freeze.
void Kovan_CutsceneCharacter::ApplyTrackSpeed() {
  const float speed = GetTrackSpeed();
  Kovan_Animation_AnimInterface& play = m_pxModel->Play();
  if (speed > 0.0f && play.GetAnimation(play.GetLastHandle()) != 0) play.SetSpeed(speed, play.GetLastHandle());
}

// Brings the model up to the cutscene time just once per time step. With the origin at 2.0 and the
// time at 2.5 it advances by 0.5 and moves the origin to 2.5; Animate then sees a difference of 0
// and does not advance it again.
void Kovan_CutsceneCharacter::AdvanceAnimation() {
  if (!m_pxModel || !HasTracks() || m_pxCutscene->GetTime() == m_fClockOrigin) return;
  ApplyTrackSpeed();
  m_pxModel->Advance(m_pxCutscene->GetTime() - m_fClockOrigin, true);
  m_fClockOrigin = m_pxCutscene->GetTime();
}

void Kovan_CutsceneCharacter::Animate() {
  if (m_bDetached || !HasTracks() || !m_pxModel) return;
  const float now = m_pxCutscene->GetTime();
  if (now != m_fClockOrigin) ApplyTrackSpeed();
  const uint32_t cutsceneFlags = m_pxCutscene->GetFlags();
  // The bits add up: a no-shadow character in a cutscene without culling gets 0x61000000. Hidden
  // is passed on as a bit and does not return early, so the pose keeps running and is right when
  // the character reappears.
  uint32_t flags = (cutsceneFlags & (kKovanCutsceneNoCulling | kKovanCutsceneCameraRelative)) != 0 ? 0x21000000u : 0x01000000u;
  if ((m_uCharacterFlags & kKovanCharacterNoShadow) != 0) flags |= 0x40000000u;
  if ((m_uCharacterFlags & kKovanCharacterHidden) != 0) flags |= 0x02000000u;
  if ((m_uCharacterFlags & kKovanCharacterFlatLighting) != 0) flags |= 0x04000000u;
  m_pxModel->Update(Kovan_Cutscene_ViewPosition(*m_pxCutscene, m_xPosition), m_xOrientation, now - m_fClockOrigin, flags);
  m_fClockOrigin = now;
  // The chains are updated from the new pose, so this has to come after the model's update and
  // before the draw.
  if (m_pxChains) m_pxChains->Update(*m_pxModel);
  Services().DrawModel(*m_pxModel, flags);
  for (auto& attachment : m_axAttachments) {
    if (attachment) attachment->Animate();
  }
}

void Kovan_CutsceneCharacter::Draw() {
  // A hidden or shadowless character returns here, which also skips Draw for its attachments.
  if (m_bDetached || !m_pxModel || (m_uCharacterFlags & (kKovanCharacterNoShadow | kKovanCharacterHidden)) != 0) return;
  Services().RequestModelShadows(*m_pxModel, m_xPosition, m_xOrientation);
  for (auto& attachment : m_axAttachments) {
    if (attachment) attachment->Draw();
  }
}

uint32_t Kovan_CutsceneCharacter::GetAnimationBits() const { return m_pxModel ? m_pxModel->Play().GetEventFlags() : 0u; }

// Adds the root offset of the current pose, turned into the actor's orientation, so the result
// follows the visible body. Without a model or a pose root it is the actor's plain position.
Kovan_Vector3 Kovan_CutsceneCharacter::GetPosition() const {
  Kovan_Vector3 root;
  if (!m_pxModel || !m_pxModel->GetPoseRootPosition(&root)) return m_xPosition;
  return m_xPosition + Kovan_Cutscene_Rotate(m_xOrientation, root);
}

// Tries the stored path, then the model's folder, then the cutscene's folder. A file that loads is
// not enough: each step also checks that the wanted template is now registered, and moves on if it
// is not.
bool Kovan_CutsceneCharacter::LoadAnimation(int32_t nameEntry, int32_t pathEntry) {
  Kovan_Cutscene& c = *m_pxCutscene;
  const char* name = c.PoolText(kKovanPoolAnimationNames, nameEntry);
  if (name == nullptr) return false;
  Kovan_Animation_Registry& registry = Kovan_Animation_GetRegistry();
  const uint32_t hash = Kovan_Hash_NameNoCase(name);
  if (registry.FindTemplate(hash) != nullptr) return true;
  const char* path = c.PoolText(kKovanPoolAnimationPaths, pathEntry);
  if (path != nullptr && LoadPath("%s%s", path, "") && registry.FindTemplate(hash) != nullptr) return true;
  const char* model = GetModelName();
  if (model != nullptr && LoadPath("Characters\\%s\\Anims\\%s.kvr", model, name) && registry.FindTemplate(hash) != nullptr) {
    return true;
  }
  return !c.GetFolder().IsEmpty() && LoadPath("Cutscenes\\%s\\%s.kvr", c.GetFolder().Text(), name) &&
         registry.FindTemplate(hash) != nullptr;
}

// The start offset is the distance from the time the model was last advanced to. For time 3.0 and
// an origin of 2.75 it is 0.25, so the start does not depend on where the frame boundaries fall.
void Kovan_CutsceneCharacter::PlayAnimation(uint32_t templateHash, float time, uint32_t flags, float blend) {
  if (m_pxModel) m_pxModel->Play().Play(templateHash, flags, blend, time - m_fClockOrigin);
}

void Kovan_CutsceneCharacter::PlayAnimationByIndex(int32_t index, float time, uint32_t flags, float blend, float offset) {
  if (m_pxModel) m_pxModel->Play().Play(AnimationHash(index), flags, blend, time + offset - m_fClockOrigin);
}

void Kovan_CutsceneCharacter::PlayAnimationRange(int32_t index, float time, float start, float end, uint32_t flags,
                                                 float blend, float offset) {
  if (!m_pxModel) return;
  Kovan_Animation_AnimInterface& play = m_pxModel->Play();
  play.PlayRange(AnimationHash(index), start, end, flags, blend);
  // PlayRange takes no start offset, so it is set right afterwards on the last handle, before
  // another play can change which one that is.
  play.SetStartOffset(time + offset - m_fClockOrigin, play.GetLastHandle());
}

// Returns a handle for StopLayer, or -1 without a model or a known animation; StopLayer ignores
// negative handles, so the result can be passed on unchecked.
int32_t Kovan_CutsceneCharacter::PlayLayer(int32_t index, float time, uint32_t flags, float blend, float fade,
                                           bool oneShot, float offset) {
  const uint32_t hash = AnimationHash(index);
  if (!m_pxModel || hash == 0) return -1;
  return m_pxModel->Play().PlayLayered(hash, blend, oneShot ? flags | kOneShot : flags, fade, time + offset - m_fClockOrigin);
}

int32_t Kovan_CutsceneCharacter::PlayLayerRange(int32_t index, float time, float start, float end, uint32_t flags,
                                                float weight, float rate, bool oneShot, float offset) {
  const uint32_t hash = AnimationHash(index);
  if (!m_pxModel || hash == 0) return -1;
  Kovan_Animation_AnimInterface& play = m_pxModel->Play();
  const int32_t handle = play.PlayWeighted(hash, weight, start, end, oneShot ? flags | kOneShot : flags);
  // The offset and rate are set only on a layer that really started; a negative handle would turn
  // into a huge number in the cast.
  if (handle >= 0) {
    play.SetStartOffset(time + offset - m_fClockOrigin, static_cast<uint32_t>(handle));
    // Kept as the play interface defines it: the rate does not apply.
    play.SetPlayRate(rate, static_cast<uint32_t>(handle));
  }
  return handle;
}

void Kovan_CutsceneCharacter::StopLayer(int32_t handle) {
  if (m_pxModel && handle >= 0) m_pxModel->Play().Stop(static_cast<uint32_t>(handle));
}

// Bit 0 of the flags applies the state and bit 1 the speed, so 3 sets both and a value whose bit
// is clear is left unchanged.
void Kovan_CutsceneCharacter::SetShaderState(int32_t state, float speed, uint32_t flags) {
  if (!m_pxModel) return;
  if ((flags & 1u) != 0) m_pxModel->m_xShaderState.SetState(state);
  if ((flags & 2u) != 0) m_pxModel->m_xShaderState.m_xPlayback.m_fSpeed = speed;
}
