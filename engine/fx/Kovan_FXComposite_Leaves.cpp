/*
 * Runs the leaves of a composite effect whose work is done by something else: another definition's
 * element, a particle effect, a corona, a sound or, for the flicker, the parent's visibility. Bind
 * ties an element to its parent and adds to the build's counts; Place makes or moves the owned
 * object, and Follow and Update carry it through later frames. What an element owns is kept as a
 * pointer or handle and given up in its destructor. A reference hands its calls on to its target,
 * but while a model carries it at a marker, moving and drawing come from that model.
 */
#include "engine/fx/Kovan_FXComposite_Leaves.h"

#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/fx/Kovan_Corona.h"
#include "engine/fx/Kovan_FXComposite_Model.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/fx/Kovan_PFX_Time.h"
#include "engine/render/Kovan_Texture.h"

namespace {

// Field numbers in the flat definitions, which must match the order the definition lays its fields
// out in. Float takes a component as its second argument: the offset is field 1 with components 0
// to 2, the turn field 2 with components 0 to 3.
constexpr int32_t kReferenceOffset = 1, kReferenceTurn = 2, kReferenceMarker = 3, kReferenceFollowsModel = 4;
constexpr int32_t kCoronaTextureHash = 1, kCoronaSize = 2, kCoronaDepthPull = 3, kCoronaColour = 4,
                  kCoronaGlowFlags = 5;
constexpr uint32_t kGlowModulatedColour = 1u << 3, kGlowModulatedIntensity = 1u << 4;
constexpr int32_t kFlickerHiddenMinimum = 0, kFlickerHiddenMaximum = 1, kFlickerShownMinimum = 2,
                  kFlickerShownMaximum = 3;
constexpr int32_t kSoundEvent = 0, kSoundFlags = 1;
constexpr uint16_t kParticleSpawnFlags = 15;
constexpr float kSoundFadeOut = 0.25f;
constexpr uint32_t kForgetEnded = 1u << 1;

const Kovan_FXComposite_FlatDef& Flat(const Kovan_FXComposite_ElementDef* definition) {
  return static_cast<const Kovan_FXComposite_FlatDef&>(*definition);
}

Kovan_Vector3 Through(const Kovan_Matrix33& orientation, const float (&offset)[3]) {
  return orientation.MultiplyVector(Kovan_Vector3{offset[0], offset[1], offset[2]});
}

}  // namespace

Kovan_FXComposite_ReferenceElement::Kovan_FXComposite_ReferenceElement(
    const Kovan_FXComposite_ReferenceDef* definition)
    : Kovan_FXComposite_Element(definition), m_pxTarget(Kovan_FXComposite_CreateElement(definition->Target())) {}

Kovan_FXComposite_ReferenceElement::~Kovan_FXComposite_ReferenceElement() {
  LeaveCarrier();
  Kovan_FXComposite_ReleaseElement(m_pxTarget);
}

uint32_t Kovan_FXComposite_ReferenceElement::MarkerHash() const { return Flat(m_pxDefinition).Word(kReferenceMarker); }

// Does nothing without a carrier, so it can be called at any time. The destructor calls it before
// releasing the target, and SetParameters and Bind call it first, so that an old model does not go
// on moving and drawing this reference.
void Kovan_FXComposite_ReferenceElement::LeaveCarrier() {
  if (m_pxCarrier != nullptr) m_pxCarrier->Forget(*this);
  m_pxCarrier = nullptr;
}

// The carrier calls this because Place and Follow return early while a carrier is set. The
// marker's transform goes through Offset like a given one.
void Kovan_FXComposite_ReferenceElement::MoveWithCarrier(const Kovan_Vector3& marker, const Kovan_Matrix33& rotation,
                                                         bool placing) {
  if (m_pxTarget == nullptr) return;
  Kovan_Vector3 at;
  Kovan_Matrix33 turned;
  Offset(marker, rotation, &at, &turned);
  if (placing) {
    m_pxTarget->Place(at, turned);
  } else {
    m_pxTarget->Follow(at, turned);
  }
}

void Kovan_FXComposite_ReferenceElement::DrawWithCarrier(Kovan_ShadowCasterContext* shadowView) {
  if (m_pxTarget != nullptr) m_pxTarget->Draw(shadowView);
}

bool Kovan_FXComposite_ReferenceElement::AttachChild(Kovan_FXComposite_ReferenceElement& child) {
  // A reference with a marker refuses children. Otherwise the call goes down through the target,
  // and if the answer is false, Bind releases the child's target.
  return MarkerHash() == 0 && m_pxTarget != nullptr && m_pxTarget->AttachChild(child);
}

bool Kovan_FXComposite_ReferenceElement::FollowsGroupsModel() const {
  const Kovan_FXComposite_FlatDef& reference = Flat(m_pxDefinition);
  return reference.Word(kReferenceFollowsModel) != 0 && reference.Word(kReferenceMarker) == 0;
}

void Kovan_FXComposite_ReferenceElement::Offset(const Kovan_Vector3& given, const Kovan_Matrix33& givenOrientation,
                                                Kovan_Vector3* at, Kovan_Matrix33* turned) const {
  // A reference that follows its group's model takes the transform of that model's
  // physics object, while there is one.
  const auto* group = dynamic_cast<const Kovan_FXComposite_GroupElement*>(m_pxParent);
  // The group's replicated child may itself be a reference, so it is resolved before the cast to a
  // model. If a link is missing (no group parent, no flag, no model, no physics object), the given
  // transform is used.
  Kovan_FXComposite_Element* carrier = group != nullptr && FollowsGroupsModel() ? group->GetReplicatedChild() : nullptr;
  const auto* model = dynamic_cast<const Kovan_FXComposite_ModelElement*>(carrier != nullptr ? carrier->Resolve() : nullptr);
  Kovan_Physics_Object* physics = model != nullptr ? model->GetPhysics() : nullptr;
  const Kovan_Vector3 position = physics != nullptr ? *physics->GetPosition() : given;
  const Kovan_Matrix33 orientation = physics != nullptr ? *physics->GetOrientation() : givenOrientation;
  const Kovan_FXComposite_FlatDef& reference = Flat(m_pxDefinition);
  // The offset goes through the orientation but not through the turn, which affects only the
  // target's own orientation. With position (10, 0, 0), an unrotated frame and offset (0, 2, 0),
  // the target stands at (10, 2, 0) whatever the turn.
  const float offset[3] = {reference.Float(kReferenceOffset, 0), reference.Float(kReferenceOffset, 1),
                           reference.Float(kReferenceOffset, 2)};
  const Kovan_Quaternion turn{reference.Float(kReferenceTurn, 0), reference.Float(kReferenceTurn, 1),
                              reference.Float(kReferenceTurn, 2), reference.Float(kReferenceTurn, 3)};
  *at = position + Through(orientation, offset);
  *turned = orientation.Multiply(turn.ToMatrix33());
}

void Kovan_FXComposite_ReferenceElement::SetParameters(const Kovan_FxParamList& list) {
  // The carrier is left even if the nesting check then returns early; Bind is what attaches the
  // reference to a marker again.
  LeaveCarrier();
  // Definitions added by code are not checked for cycles: a target remade below a
  // reference to itself would be remade without end.
  const Kovan_FXComposite_Nesting nested(GetKey());
  if (!nested.IsAllowed()) return;
  // A target released because its marker was missing is made again for the next Bind.
  if (m_pxTarget == nullptr && MarkerHash() != 0)
    m_pxTarget = Kovan_FXComposite_CreateElement(static_cast<const Kovan_FXComposite_ReferenceDef*>(m_pxDefinition)->Target());
  if (m_pxTarget != nullptr) m_pxTarget->SetParameters(list);
}

void Kovan_FXComposite_ReferenceElement::SetVisible(bool visible) {
  Kovan_FXComposite_Element::SetVisible(visible);
  if (m_pxTarget != nullptr) m_pxTarget->SetVisible(visible);
}

void Kovan_FXComposite_ReferenceElement::SetValue(float value) {
  if (m_pxTarget != nullptr) m_pxTarget->SetValue(value);
}

// A reference that hangs at a marker is moved and drawn by its carrier.
void Kovan_FXComposite_ReferenceElement::Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  if (m_pxTarget == nullptr || m_pxCarrier != nullptr) return;
  Kovan_Vector3 at;
  Kovan_Matrix33 turned;
  Offset(position, orientation, &at, &turned);
  m_pxTarget->Place(at, turned);
}

void Kovan_FXComposite_ReferenceElement::Follow(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  if (m_pxTarget == nullptr || m_pxCarrier != nullptr) return;
  Kovan_Vector3 at;
  Kovan_Matrix33 turned;
  Offset(position, orientation, &at, &turned);
  m_pxTarget->Follow(at, turned);
}

void Kovan_FXComposite_ReferenceElement::Update() {
  if (m_pxTarget != nullptr) m_pxTarget->Update();
}

void Kovan_FXComposite_ReferenceElement::Draw(Kovan_ShadowCasterContext* shadowView) {
  if (m_pxTarget != nullptr && m_pxCarrier == nullptr) m_pxTarget->Draw(shadowView);
}

bool Kovan_FXComposite_ReferenceElement::GetSphere(float* radius, Kovan_Vector3* centre) const {
  return m_pxTarget != nullptr && m_pxTarget->GetSphere(radius, centre);
}

bool Kovan_FXComposite_ReferenceElement::GetBounds(Kovan_Bounds* box) {
  return m_pxTarget != nullptr && m_pxTarget->GetBounds(box);
}

bool Kovan_FXComposite_ReferenceElement::RayTest(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& hit) {
  return m_pxTarget != nullptr && m_pxTarget->RayTest(ray, hit);
}

void Kovan_FXComposite_ReferenceElement::SetMoving() {
  Kovan_FXComposite_Element::SetMoving();
  if (m_pxTarget != nullptr) m_pxTarget->SetMoving();
}

Kovan_FXComposite_Element* Kovan_FXComposite_ReferenceElement::Query(int32_t bodyIndex) {
  return m_pxTarget != nullptr ? m_pxTarget->Query(bodyIndex) : nullptr;
}

void Kovan_FXComposite_ReferenceElement::Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) {
  Kovan_FXComposite_Element::Bind(parent, counts);
  // The same element can be bound again, so the results of the last Bind are cleared first.
  // Leaving the old carrier before AttachChild keeps two models from holding this reference.
  m_bReplicatedPhysics = false;
  LeaveCarrier();
  if (m_pxTarget != nullptr && MarkerHash() != 0) {
    // A marker needs a parent that accepts the reference. Without one the target is released and
    // stays null, and the other calls then do nothing until SetParameters makes it again.
    if (parent != nullptr && parent->AttachChild(*this)) {
      // Has to come before the target's Bind below: a particles target reads its moving state
      // there to decide whether it counts as a follower. The same goes for the call for a followed
      // model.
      m_pxTarget->SetMoving();
    } else {
      Kovan_FXComposite_ReleaseElement(m_pxTarget);
      m_pxTarget = nullptr;
    }
  }
  if (m_pxTarget == nullptr) return;
  if (FollowsGroupsModel()) m_pxTarget->SetMoving();
  // The target takes this reference's path and parent, as if it stood in its place in the tree. A
  // flicker as target therefore switches the reference's parent, not the reference.
  m_pxTarget->m_iPath = m_iPath;
  m_pxTarget->Bind(parent, counts);
  // Worked out after the target's Bind, because that is where a nested reference sets this flag
  // for itself. A moving target or a group does not count.
  m_bReplicatedPhysics =
      !m_pxTarget->IsMoving() && m_pxTarget->GetKind() != kKovanFXGroup && m_pxTarget->CarriesReplicatedPhysics();
}

Kovan_FXComposite_Element* Kovan_FXComposite_ReferenceElement::Resolve() {
  return m_pxTarget != nullptr ? m_pxTarget->Resolve() : nullptr;
}

Kovan_FXComposite_Element* Kovan_FXComposite_ReferenceElement::FindByPath(int32_t path) {
  // Path 0 means the element that is asked, here the reference and not its target. Other paths go
  // down unchanged, since a reference adds no step of its own.
  if (path == 0) return this;
  return m_pxTarget != nullptr ? m_pxTarget->FindByPath(path) : nullptr;
}

void Kovan_FXComposite_ReferenceElement::CollectLeafKinds(std::vector<uint32_t>* kinds) const {
  if (m_pxTarget != nullptr) m_pxTarget->CollectLeafKinds(kinds);
}

Kovan_FXComposite_ParticlesElement::Kovan_FXComposite_ParticlesElement(
    const Kovan_FXComposite_ParticlesDef* definition)
    : Kovan_FXComposite_Element(definition),
      m_fDelay(definition->m_fStartDelay),
      m_bSilent(StartsSilent(definition->m_uParticleFlags)) {}

Kovan_FXComposite_ParticlesElement::~Kovan_FXComposite_ParticlesElement() {
  if (m_uHandle != 0) Kovan_PFX_GetEffectTable().StopEffect(m_uHandle, !Kovan_FXComposite_BuildFlags().m_bRebuilding);
}

bool Kovan_FXComposite_ParticlesElement::IsAlive() const {
  // A handle stays set after its effect has ended, so non-zero does not mean alive. Follow relies
  // on the difference: a set handle without a live effect leads to a respawn or to forgetting the
  // handle.
  return m_uHandle != 0 && Kovan_PFX_GetEffectTable().FindAlive(m_uHandle) != nullptr;
}

void Kovan_FXComposite_ParticlesElement::Start(const Kovan_Vector3& at, const Kovan_Matrix33& orientation) {
  if (m_uHandle != 0) Kovan_PFX_GetEffectTable().StopEffect(m_uHandle, true);
  m_uHandle = 0;
  // A pending delay blocks the spawn only if the definition has a start delay. With a start delay
  // of 0, a Place during a respawn wait starts the effect at once; otherwise Follow has to run the
  // delay down first. The handle is left at 0 on these returns.
  if (m_bSilent || (m_fDelay > 0.0f && Def().m_fStartDelay > 0.0f) || Def().m_uTemplate == 0) return;
  const Kovan_PFX_SpawnVolume* volume = Def().m_xVolume.m_uType != 0 ? &Def().m_xVolume : nullptr;
  m_uHandle =
      Kovan_PFX_SpawnEffect(at, orientation, Def().m_uTemplate, volume, kParticleSpawnFlags, GetOwnerGuid());
}

void Kovan_FXComposite_ParticlesElement::Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  const Kovan_Vector3 at = position + Through(orientation, Def().m_afOffset);
  if (IsAlive()) {
    Kovan_PFX_GetEffectTable().FindAlive(m_uHandle)->MoveTo(at, &orientation, false);
  } else {
    Start(at, orientation);
  }
}

void Kovan_FXComposite_ParticlesElement::Follow(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  if (IsAlive()) {
    // A live effect stays where it was spawned unless the element is marked as moving.
    if (m_bMoving) Place(position, orientation);
    return;
  }
  // With no handle and no delay there is nothing to wait for, so from here on only Place can start
  // an effect.
  if (m_uHandle == 0 && m_fDelay <= 0.0f) return;
  if (m_fDelay > 0.0f) {
    m_fDelay -= Kovan_PFX_GetFrameTimes().m_fDelta;
    if (m_fDelay > 0.0f) return;
    // Time past the end of the delay is dropped. A start delay of 0.5 with frames of 0.2 leaves
    // 0.3, then 0.1, and the third call starts the effect.
    m_fDelay = 0.0f;
    Start(position + Through(orientation, Def().m_afOffset), orientation);
  } else if (Def().m_fRespawnMax > 0.0f) {
    m_fDelay = Kovan_Random_FloatInRange(Def().m_fRespawnMin, Def().m_fRespawnMax);
  } else if ((Def().m_uParticleFlags & kForgetEnded) != 0) {
    m_uHandle = 0;
  }
}

void Kovan_FXComposite_ParticlesElement::Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) {
  Kovan_FXComposite_Element::Bind(parent, counts);
  // A respawn is timed in Follow, so an element with a respawn range is counted as a follower even
  // though it stands still.
  if (Def().m_fRespawnMax > 0.0f && !m_bMoving) ++counts.m_auCounts[kKovanFXFollowers];
}

Kovan_FXComposite_CoronaElement::Kovan_FXComposite_CoronaElement(const Kovan_FXComposite_FlatDef* definition)
    : Kovan_FXComposite_Element(definition) {}

Kovan_FXComposite_CoronaElement::~Kovan_FXComposite_CoronaElement() {
  if (m_iHandle >= 0) Kovan_CoronaPool_Release(m_iHandle);
}

void Kovan_FXComposite_CoronaElement::Create() {
  m_iHandle = Kovan_CoronaPool_Create();
  if (m_iHandle < 0) return;
  const Kovan_FXComposite_FlatDef& corona = Flat(m_pxDefinition);
  const int32_t texture = Kovan_Texture_FindByHash(corona.Word(kCoronaTextureHash));
  // A texture that is not found gives a negative index; 0 is used in its place.
  Kovan_Corona_SetTexture(m_iHandle, texture >= 0 ? texture : 0);
  Kovan_Corona_SetSize(m_iHandle, corona.Float(kCoronaSize));
  Kovan_Corona_SetDepthPull(m_iHandle, corona.Float(kCoronaDepthPull));
  Kovan_Corona_SetColour(m_iHandle, corona.Float(kCoronaColour, 0), corona.Float(kCoronaColour, 1),
                         corona.Float(kCoronaColour, 2));
}

void Kovan_FXComposite_CoronaElement::Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  (void)orientation;
  if (m_iHandle < 0 && IsVisible()) Create();
  if (m_iHandle >= 0) Kovan_Corona_SetPosition(m_iHandle, position);
}

void Kovan_FXComposite_CoronaElement::SetVisible(bool visible) {
  Kovan_FXComposite_Element::SetVisible(visible);
  if (!visible && m_iHandle >= 0) Kovan_CoronaPool_Release(m_iHandle);
}

void Kovan_FXComposite_CoronaElement::Update() {
  Kovan_FXModulation modulation;
  if (m_iHandle < 0 || !TakeModulation(&modulation)) return;
  const Kovan_FXComposite_FlatDef& corona = Flat(m_pxDefinition);
  const uint32_t flags = corona.Word(kCoronaGlowFlags);
  float colour[3];
  for (int32_t c = 0; c < 3; ++c) {
    // Starts from the definition's colour, not the last one set, so factors do not pile up over
    // frames. With both bits set, a red of 0.8, an intensity of 0.5 and a modulator red of 0.25
    // give 0.1.
    colour[c] = corona.Float(kCoronaColour, c);
    if ((flags & kGlowModulatedIntensity) != 0) colour[c] *= modulation.m_fIntensity;
    if ((flags & kGlowModulatedColour) != 0) colour[c] *= modulation.m_afColour[c];
  }
  Kovan_Corona_SetColour(m_iHandle, colour[0], colour[1], colour[2]);
}

void Kovan_FXComposite_CoronaElement::Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) {
  Kovan_FXComposite_Element::Bind(parent, counts);
  if ((Flat(m_pxDefinition).Word(kCoronaGlowFlags) & (kGlowModulatedColour | kGlowModulatedIntensity)) != 0)
    ++counts.m_auCounts[kKovanFXUpdaters];
}

// A silent sound counts as already started, which makes Place pass it over.
Kovan_FXComposite_SoundElement::Kovan_FXComposite_SoundElement(const Kovan_FXComposite_FlatDef* definition)
    : Kovan_FXComposite_Element(definition), m_bStarted(StartsSilent(definition->Word(kSoundFlags))) {}

Kovan_FXComposite_SoundElement::~Kovan_FXComposite_SoundElement() {
  if (m_iHandle >= 0) Kovan_SoundEvent_Stop(&m_iHandle, kSoundFadeOut);
}

void Kovan_FXComposite_SoundElement::Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  (void)orientation;
  if (m_iHandle >= 0) {
    Kovan_SoundEvent_SetPosition(m_iHandle, position);
    return;
  }
  if (m_bStarted) return;
  // Set before the lookup, so a missing event is not looked up again on later calls. Nothing
  // clears it, so an element plays its sound at most once, even after Update has let go of the
  // instance.
  m_bStarted = true;
  Kovan_SoundEvent* event = Kovan_SoundEvent_Find(Flat(m_pxDefinition).Word(kSoundEvent));
  if (event != nullptr) Kovan_SoundEvent_Play(event, &m_iHandle, &position, 1.0f, GetOwnerGuid());
}

void Kovan_FXComposite_SoundElement::Follow(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  (void)orientation;
  if (m_iHandle >= 0) Kovan_SoundEvent_SetPosition(m_iHandle, position);
}

void Kovan_FXComposite_SoundElement::Update() {
  if (m_iHandle >= 0 && !Kovan_SoundEvent_IsPlaying(m_iHandle)) Kovan_SoundEvent_Release(&m_iHandle);
}

void Kovan_FXComposite_SoundElement::Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) {
  Kovan_FXComposite_Element::Bind(parent, counts);
  // Counted without a condition, because a sound that has ended is let go in Update.
  ++counts.m_auCounts[kKovanFXUpdaters];
}

// The base is built first, and DrawTime depends on it for the definition and the visibility. The
// first interval therefore belongs to the state the element starts in.
Kovan_FXComposite_FlickerElement::Kovan_FXComposite_FlickerElement(
    const Kovan_FXComposite_FlatDef* definition)
    : Kovan_FXComposite_Element(definition),
      m_fNextSwitch(Kovan_PFX_GetFrameTimes().m_fGameClock + DrawTime()) {}

Kovan_FXComposite_FlickerElement::~Kovan_FXComposite_FlickerElement() {
  // A hidden flicker has hidden its parent as well. If the parent outlives it in a rebuild, the
  // flicker is no longer there to show it again.
  if (!IsVisible() && m_pxParent != nullptr && Kovan_FXComposite_BuildFlags().m_bRebuilding)
    m_pxParent->SetVisible(true);
}

float Kovan_FXComposite_FlickerElement::DrawTime() const {
  const Kovan_FXComposite_FlatDef& flicker = Flat(m_pxDefinition);
  return IsVisible() ? Kovan_Random_FloatInRange(flicker.Float(kFlickerShownMinimum),
                                                 flicker.Float(kFlickerShownMaximum))
                     : Kovan_Random_FloatInRange(flicker.Float(kFlickerHiddenMinimum),
                                                 flicker.Float(kFlickerHiddenMaximum));
}

void Kovan_FXComposite_FlickerElement::Update() {
  const float now = Kovan_PFX_GetFrameTimes().m_fGameClock;
  if (now <= m_fNextSwitch) return;
  // The base version is named because the flicker's own SetVisible is empty. The empty one also
  // keeps the call to the parent below from changing the flicker, should the parent pass it on to
  // its children.
  Kovan_FXComposite_Element::SetVisible(!IsVisible());
  // Drawn after the switch, so the range is that of the new state, and counted from now, so a long
  // frame causes one switch and not several. Shown at 10 with a draw of 2.5, it hides on the first
  // Update after 12.5; at exactly 12.5 it still waits.
  m_fNextSwitch = now + DrawTime();
  if (m_pxParent != nullptr) m_pxParent->SetVisible(IsVisible());
}

void Kovan_FXComposite_FlickerElement::Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) {
  Kovan_FXComposite_Element::Bind(parent, counts);
  ++counts.m_auCounts[kKovanFXUpdaters];
  // Otherwise the first hidden interval would pass with the parent still shown.
  if (!IsVisible() && parent != nullptr) parent->SetVisible(false);
}
