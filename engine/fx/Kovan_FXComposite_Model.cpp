/*
 * Builds one model of a composite effect, with its animation, its optional physics body and the
 * elements that ride on its markers. Bind creates the model first, because the body takes its
 * collision shape from it, then lists the body for replication and adds to the owner's counts.
 * After that Place sets the transform and Follow keeps it current, either from the caller or from
 * a simulated body. Both end in UpdateModel, whose stored transform is what Draw, GetBounds and
 * RayTest use. Settings come from the flat definition by word index, while physics values and
 * animation times come from the parent group.
 */
#include "engine/fx/Kovan_FXComposite_Model.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/anim/Kovan_Animation_Attachment.h"
#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/fx/Kovan_FXCompositeRecords.h"
#include "engine/fx/Kovan_FXComposite_Leaves.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/Kovan_Visibility.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

constexpr int32_t kModelHash = 0, kAnimationHash = 1, kPlayFlags = 2, kRenderFlags = 3, kElementFlags = 4,
                  kHighlightIntensity = 5, kHighlightSecond = 6;
// These index the group's physics values, not the model's own definition, so the same numbers
// select different words than the list above.
constexpr int32_t kGravityScale = 1, kFriction = 2, kRestitution = 3, kLinearDamping = 4, kAngularDamping = 5,
                  kInverseMass = 6;

// From here to kExtraRenderFlag the masks belong to the kElementFlags word; its low four bits are
// a number handed to SetShapeMode, not separate switches.
constexpr uint32_t kShapeModeMask = 0xF;
constexpr uint32_t kNoPhysics = 1u << 4;
constexpr uint32_t kSilent = 1u << 5;
constexpr uint32_t kReplicated = 1u << 6;
constexpr uint32_t kKeepsCounters = 1u << 7;
constexpr uint32_t kListedUnderOwnPath = 1u << 8;
constexpr uint32_t kHighlightFromColour = 1u << 9;
constexpr uint32_t kHighlightFromIntensity = 1u << 10;
constexpr uint32_t kNoHighlightWhileHidden = 1u << 11;
constexpr uint32_t kHighlightBits = kHighlightFromColour | kHighlightFromIntensity | kNoHighlightWhileHidden;
constexpr uint32_t kRandomStart = 1u << 12;
constexpr uint32_t kContinuesTime = 1u << 13;
constexpr uint32_t kExtraRenderFlag = 1u << 14;
// Tested against the kPlayFlags word. It has the same bit value as kHighlightFromColour, which is
// tested against the element flags, so the two must not be swapped.
constexpr uint32_t kRootMotion = 1u << 9;
// This bit and the next are tested against the result of RenderFlags(), not against the element
// flags.
constexpr uint32_t kAmbientColour = 1u << 26;
constexpr uint32_t kNotDrawnByElement = 1u << 30;
constexpr uint32_t kExtraRenderBit = 0x2000000u;
// Stands in when the group's inverse mass is zero or negative, giving the body an inverse mass of
// 0.1.
constexpr float kMassWhenUnbounded = 10.0f;
// Compared with a squared distance in MovePhysics, so there it means 0.001 units; in Differs it is
// the tolerance of a single matrix entry.
constexpr float kMoveEpsilon = 1e-6f;

bool g_bRecordContacts = false;
bool g_bReportImpacts = false;

bool Differs(const Kovan_Matrix33& a, const Kovan_Matrix33& b) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      if (std::fabs(a.m[r][c] - b.m[r][c]) > kMoveEpsilon) return true;
    }
  }
  return false;
}

// Gives null when there is no parent or the parent is not a group, so callers must test the
// result.
Kovan_FXComposite_GroupElement* GroupOf(Kovan_FXComposite_Element* parent) {
  return dynamic_cast<Kovan_FXComposite_GroupElement*>(parent);
}

}  // namespace

// The switches are read when MakePhysics creates a body; a body that already exists keeps the
// settings it was created with.
void Kovan_FXComposite_SetModelContactSwitches(bool recordContacts, bool reportImpacts) {
  g_bRecordContacts = recordContacts;
  g_bReportImpacts = reportImpacts;
}

Kovan_FXComposite_ModelElement::Kovan_FXComposite_ModelElement(const Kovan_FXComposite_FlatDef* definition)
    : Kovan_FXComposite_Element(definition) {}

// The animation time has to be saved before the model is released. It is kept as a fraction of the
// length, so time 1.5 of 6 is stored as 0.25 and still fits if the rebuilt model's animation has
// another length. A length of zero stores 0 and avoids the division.
Kovan_FXComposite_ModelElement::~Kovan_FXComposite_ModelElement() {
  Kovan_FXComposite_GroupElement* group = GroupOf(m_pxParent);
  if (m_pxModel != nullptr && group != nullptr && Kovan_FXComposite_BuildFlags().m_bRebuilding &&
      (ElementFlags() & kContinuesTime) != 0) {
    const float length = m_pxModel->Play().GetDuration();
    group->StoreAnimationTime(Def().Word(kAnimationHash), length > 0.0f ? m_pxModel->Play().GetTime() / length : 0.0f);
  }
  // Carried elements hold a pointer back to this one, so it is cleared before the model goes. The
  // loop walks the list itself, so SetCarrier must not lead to Forget here.
  for (Kovan_FXComposite_ReferenceElement* carried : m_apxCarried) carried->SetCarrier(nullptr);
  m_pxModel.reset();
  if (m_pxPhysics != nullptr) Kovan_Physics_DestroyObject(m_pxPhysics);
}

// A child has at most one carrier, and the model must have the marker the child names. On false
// neither side has changed. The list holds plain pointers and owns nothing, so a child that dies
// first must be taken out through Forget.
bool Kovan_FXComposite_ModelElement::AttachChild(Kovan_FXComposite_ReferenceElement& child) {
  if (m_pxModel == nullptr || child.GetCarrier() != nullptr || !m_pxModel->HasMarker(child.MarkerHash())) return false;
  m_apxCarried.push_back(&child);
  child.SetCarrier(this);
  return true;
}

void Kovan_FXComposite_ModelElement::Forget(const Kovan_FXComposite_ReferenceElement& child) {
  std::erase(m_apxCarried, &child);
}

// Callers check that there is a model and run UpdateModel first, so that the markers are read
// after the pose is prepared. A child whose marker gives no transform is left where it was.
void Kovan_FXComposite_ModelElement::MoveCarried(bool placing) {
  for (Kovan_FXComposite_ReferenceElement* carried : m_apxCarried) {
    Kovan_Vector3 at;
    Kovan_Matrix33 rotation;
    if (m_pxModel->GetMarkerTransform(carried->MarkerHash(), &at, &rotation, true))
      carried->MoveWithCarrier(at, rotation, placing);
  }
}

uint32_t Kovan_FXComposite_ModelElement::ElementFlags() const { return Def().Word(kElementFlags); }

bool Kovan_FXComposite_ModelElement::IsSilent() const { return (ElementFlags() & kSilent) != 0; }

bool Kovan_FXComposite_ModelElement::KeepsCounters() const { return (ElementFlags() & kKeepsCounters) != 0; }

uint32_t Kovan_FXComposite_ModelElement::RenderFlags() const {
  return Def().Word(kRenderFlags) | ((ElementFlags() & kExtraRenderFlag) != 0 ? kExtraRenderBit : 0u);
}

// Safe to repeat on every Bind: an existing model is kept with its running animation, and a hash
// of 0 means the element has no model.
void Kovan_FXComposite_ModelElement::MakeModel() {
  if (m_pxModel != nullptr || Def().Word(kModelHash) == 0) return;
  m_pxModel.reset(new (std::nothrow) Kovan_Animation_HierarchyInstance(Def().Word(kModelHash)));
  // A hierarchy that is not loaded leaves no model; the next Bind tries again.
  if (m_pxModel != nullptr && m_pxModel->GetHierarchy(0) == nullptr) m_pxModel.reset();
  if (m_pxModel == nullptr) return;
  StartAnimation();
  if ((RenderFlags() & kAmbientColour) != 0) TakeAmbientColour();
}

// The colour is read once, when the model is made. Bits 16 to 23 give the first channel, 8 to 15
// the second and 0 to 7 the third, so 0xFF8000 becomes about 1.0, 0.5, 0.0.
void Kovan_FXComposite_ModelElement::TakeAmbientColour() {
  const uint32_t packed = Kovan_Render_GetLevelLightColour();
  const auto channel = [packed](int shift) { return static_cast<float>((packed >> shift) & 0xFFu) / 255.0f; };
  m_pxModel->SetColour(channel(16), channel(8), channel(0), true);
}

void Kovan_FXComposite_ModelElement::StartAnimation() {
  const uint32_t animation = Def().Word(kAnimationHash);
  if (animation == 0) return;
  Kovan_Animation_AnimInterface& play = m_pxModel->Play();
  play.Play(animation, Def().Word(kPlayFlags), 0.0f, 0.0f);
  const Kovan_FXComposite_GroupElement* group = GroupOf(m_pxParent);
  float start = 0.0f;
  // Continuing wins over a random start; the random flag is looked at only if the element does not
  // continue or has no group to ask.
  if ((ElementFlags() & kContinuesTime) != 0 && group != nullptr) {
    start = group->FindAnimationTime(animation);
  } else if ((ElementFlags() & kRandomStart) != 0) {
    start = Kovan_Random_Global().NextUnit();
  }
  // The start is a fraction, so 0.25 of a duration of 6 sets the time to 1.5. This needs Play to
  // have run already, since the duration is asked of the animation just started.
  if (start != 0.0f) play.SetTime(start * play.GetDuration());
}

// The body is created once and its motion type chosen then: kinematic if the element moves or has
// root motion, otherwise dynamic or kinematic for a replicated one, otherwise static. The group's
// values are applied again on every call, so a later Bind picks up changes.
void Kovan_FXComposite_ModelElement::MakePhysics() {
  const uint32_t flags = ElementFlags();
  if (m_pxPhysics == nullptr && (flags & kNoPhysics) == 0 && m_pxModel != nullptr) {
    m_bDynamic = false;
    int32_t motion = kKovanMotionStatic;
    if (m_bMoving || (Def().Word(kPlayFlags) & kRootMotion) != 0) {
      motion = kKovanMotionKinematic;
    } else if ((flags & kReplicated) != 0) {
      // Every machine's model follows the body; only the server's simulates it.
      m_bDynamic = true;
      motion = Kovan_Net_IsHost() ? kKovanMotionDynamic : kKovanMotionKinematic;
    }
    m_pxPhysics = Kovan_Physics_CreateObject(motion);
    // m_bDynamic may already be true here without a body, which is why Follow and Push test both.
    if (m_pxPhysics == nullptr) return;
    m_pxPhysics->SetShapeMode(static_cast<int32_t>(flags & kShapeModeMask));
    m_pxPhysics->SetShape(m_pxModel->GetHierarchy(0)->GetCollisionModel());
    m_pxPhysics->SetFlag(Kovan_Physics_BodyFlag::kRecordBodyContacts | Kovan_Physics_BodyFlag::kRecordEnvironmentContacts,
                         g_bRecordContacts);
    m_pxPhysics->SetFlag(Kovan_Physics_BodyFlag::kReportImpacts, g_bReportImpacts);
    m_pxPhysics->SetGravityEnabled(motion == kKovanMotionDynamic);
  }
  if (m_pxPhysics != nullptr) ApplyPhysicsValues();
}

// Without a parent group or its values the body keeps what it has.
void Kovan_FXComposite_ModelElement::ApplyPhysicsValues() {
  const Kovan_FXComposite_GroupElement* group = GroupOf(m_pxParent);
  const Kovan_FXComposite_FlatDef* values = group != nullptr ? group->GetPhysicsValues() : nullptr;
  if (values == nullptr) return;
  m_pxPhysics->SetGravityScale(values->Float(kGravityScale));
  m_pxPhysics->SetFriction(values->Float(kFriction));
  m_pxPhysics->SetRestitution(values->Float(kRestitution));
  m_pxPhysics->SetLinearDamping(values->Float(kLinearDamping));
  m_pxPhysics->SetAngularDamping(values->Float(kAngularDamping));
  const float inverse = values->Float(kInverseMass);
  // An inverse of 0.25 gives mass 4 and writes 0.25 back; an inverse of 0 gives mass 10 and writes
  // 0.1, so this path never sets an infinite mass.
  const float mass = inverse > 0.0f ? 1.0f / inverse : kMassWhenUnbounded;
  if (m_pxPhysics->GetInverseMass(false) != 1.0f / mass) m_pxPhysics->SetInverseMass(1.0f / mass);
}

void Kovan_FXComposite_ModelElement::Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) {
  // Cleared before ListPhysics, which may set it again for the Place that follows.
  m_bPlacedFromList = false;
  // The base gets the parent first, because MakeModel and MakePhysics look for their group through
  // m_pxParent.
  Kovan_FXComposite_Element::Bind(parent, counts);
  MakeModel();
  MakePhysics();
  m_bReplicatedPhysics = (ElementFlags() & kReplicated) != 0 && (ElementFlags() & kListedUnderOwnPath) == 0;
  if (m_pxPhysics != nullptr) {
    m_pxPhysics->SetOwnerEntity(counts.m_uOwnerGuid);
    ++counts.m_auCounts[kKovanFXPhysicsObjects];
  }
  // An element that moves is driven by its caller, so its body is not listed even if flagged as
  // replicated.
  if (m_pxPhysics != nullptr && (ElementFlags() & kReplicated) != 0 && !m_bMoving) ListPhysics(counts);
  CountModel(counts);
}

// The entity keeps the server's transforms of its replicated models by path: a model
// that already has one stands there at once.
void Kovan_FXComposite_ModelElement::ListPhysics(Kovan_FXBuildCounts& counts) {
  ++counts.m_auCounts[kKovanFXReplicatedPhysics];
  // Without the flag the lowest eight bits of the path are dropped: 0x1203 is listed as 0x12. The
  // same shortened path is used for the lookup below, so both sides must agree on it.
  const int32_t path = (ElementFlags() & kListedUnderOwnPath) != 0 ? m_iPath : (m_iPath >> 8);
  if (counts.m_pxPhysics != nullptr) counts.m_pxPhysics->push_back({path, m_pxPhysics});
  if (counts.m_pxReceived == nullptr) return;
  for (const Kovan_FXCompositeTransform& received : *counts.m_pxReceived) {
    if (received.m_iPath != path) continue;
    m_pxPhysics->Teleport(received.m_xPosition);
    m_pxPhysics->SetOrientation(received.m_xOrientation.ToMatrix33(), false);
    // Tells the next Place not to overwrite the received transform.
    m_bPlacedFromList = true;
    return;
  }
}

// Must run after MakePhysics, as it reads the body's motion type. A silent model still counts as a
// follower, and as drawn by the pass if its flags allow, but not among the drawn or moving models.
void Kovan_FXComposite_ModelElement::CountModel(Kovan_FXBuildCounts& counts) const {
  if (m_pxModel == nullptr) return;
  ++counts.m_auCounts[kKovanFXFollowers];
  if ((ElementFlags() & kHighlightBits) != 0) ++counts.m_auCounts[kKovanFXUpdaters];
  if ((RenderFlags() & kNotDrawnByElement) == 0) ++counts.m_auCounts[kKovanFXDrawnByPass];
  if (IsSilent()) return;
  ++counts.m_auCounts[kKovanFXDrawnModels];
  if (m_pxPhysics != nullptr && m_pxPhysics->GetMotionType() != kKovanMotionStatic)
    ++counts.m_auCounts[kKovanFXMovingModels];
}

void Kovan_FXComposite_ModelElement::MovePhysics(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  if (m_pxPhysics == nullptr) return;
  // The offset is measured from the body, not from the last call, so small steps are not lost:
  // they add up until the body is 0.001 units behind and is then moved. A shift of 0.0005 squares
  // to 2.5e-7 and is left alone.
  const Kovan_Vector3 offset = *m_pxPhysics->GetPosition() - position;
  if (Kovan_Dot(offset, offset) >= kMoveEpsilon) m_pxPhysics->Teleport(position);
  if (Differs(*m_pxPhysics->GetOrientation(), orientation)) m_pxPhysics->SetOrientation(orientation, false);
}

void Kovan_FXComposite_ModelElement::UpdateModel(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  m_xPosition = position;
  m_xOrientation = orientation;
  // Only the pose is prepared here; the draw pass submits the model.
  if (m_pxModel != nullptr) m_pxModel->Update(position, orientation, -1.0f, kKovanUpdateEvaluateOnly);
}

void Kovan_FXComposite_ModelElement::Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  // A body set from the received list keeps its transform through one Place; the flag is then
  // cleared, so later Places move the body too.
  if (!m_bPlacedFromList && m_pxPhysics != nullptr) {
    m_pxPhysics->Teleport(position);
    m_pxPhysics->SetOrientation(orientation, false);
  }
  m_bPlacedFromList = false;
  UpdateModel(position, orientation);
  if (m_pxModel != nullptr) MoveCarried(true);
}

void Kovan_FXComposite_ModelElement::Follow(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  if (IsSilent()) return;
  // Here the body leads and the passed transform is ignored. This holds on every machine for a
  // replicated model, whether its body is simulated or kinematic.
  if (m_bDynamic && m_pxPhysics != nullptr) {
    UpdateModel(*m_pxPhysics->GetPosition(), *m_pxPhysics->GetOrientation());
    if (m_pxModel != nullptr) MoveCarried(false);
    return;
  }
  Kovan_Vector3 at = position;
  Kovan_Vector3 root;
  // The root offset is turned by the orientation before it is added, so an animation that walks
  // forward moves along the element's own heading.
  if ((Def().Word(kPlayFlags) & kRootMotion) != 0 && m_pxModel != nullptr && m_pxModel->GetPoseRootPosition(&root))
    at = position + orientation.MultiplyVector(root);
  UpdateModel(at, orientation);
  // The same condition that made the body kinematic in MakePhysics; a static body stays where
  // Place put it.
  if (m_bMoving || (Def().Word(kPlayFlags) & kRootMotion) != 0) MovePhysics(at, orientation);
  if (m_pxModel != nullptr) MoveCarried(false);
}

void Kovan_FXComposite_ModelElement::Update() {
  const uint32_t flags = ElementFlags();
  if ((flags & kHighlightBits) == 0 || m_pxModel == nullptr) return;
  Kovan_Animation_InstanceShaderState& shading = m_pxModel->m_xShaderState;
  if ((flags & kNoHighlightWhileHidden) != 0 && !m_bVisible) {
    shading.EnableHighlight(false);
    return;
  }
  float intensity = Def().Float(kHighlightIntensity);
  float colour[3] = {1.0f, 1.0f, 1.0f};
  float second = 0.0f;
  if ((flags & (kHighlightFromColour | kHighlightFromIntensity)) != 0) {
    Kovan_FXModulation modulation;
    if (m_pxParent == nullptr || !m_pxParent->Modulate(modulation)) {
      shading.EnableHighlight(false);
      return;
    }
    if ((flags & kHighlightFromIntensity) != 0) intensity *= modulation.m_fIntensity;
    if ((flags & kHighlightFromColour) != 0) {
      for (int c = 0; c < 3; ++c) colour[c] = modulation.m_afColour[c];
      second = Def().Float(kHighlightSecond);
    }
  }
  shading.SetHighlight(intensity, second, colour[0], colour[1], colour[2], 1.0f);
}

// The view test applies to the normal pass only; shadows are submitted without it. Carried
// elements are drawn even if that test rejects the model, but not when the first line returns
// early.
void Kovan_FXComposite_ModelElement::Draw(Kovan_ShadowCasterContext* shadowView) {
  if (m_pxModel == nullptr || IsSilent() || (RenderFlags() & kNotDrawnByElement) != 0) return;
  if (shadowView != nullptr) {
    Kovan_Animation_RenderHeldShadow(m_pxModel.get(), shadowView, m_xPosition, m_xOrientation, RenderFlags());
  } else if (const Kovan_Anim_PresentationLink* link = Kovan_Animation_GetPresentationLink();
             link != nullptr && link->SubmitInstance != nullptr && IsSeenInCurrentViews()) {
    link->SubmitInstance(*m_pxModel, m_xPosition, m_xOrientation, RenderFlags() & ~kNotDrawnByElement);
  }
  for (Kovan_FXComposite_ReferenceElement* carried : m_apxCarried) carried->DrawWithCarrier(shadowView);
}

bool Kovan_FXComposite_ModelElement::IsSeenInCurrentViews() {
  // The box about the sphere's centre reaches a third of its radius each way: the heart of
  // the model, so that a model whose sphere only grazes a view is left out.
  const Kovan_Bounds sphereBox = m_pxModel->GetBounds(m_xPosition, m_xOrientation, true);
  const Kovan_Vector3 centre = sphereBox.Centre();
  // With radius 3 and a centre at x = 10 the box runs from 9 to 11 in x. A radius of zero or less
  // shrinks it to a point.
  const float reach = m_pxModel->GetRadius() > 0.0f ? m_pxModel->GetRadius() / 3.0f : 0.0f;
  const float box[6] = {centre.x - reach, centre.x + reach, centre.y - reach,
                        centre.y + reach, centre.z - reach, centre.z + reach};
  return Kovan_Visibility_IsBoxVisibleInCurrentViews(box, &m_uVisibilityCell);
}

// On false neither output is written. The centre is taken without the element's transform, unlike
// the box from GetBounds.
bool Kovan_FXComposite_ModelElement::GetSphere(float* radius, Kovan_Vector3* centre) const {
  if (m_pxModel == nullptr || m_pxModel->GetRadius() <= 0.0f) return false;
  *radius = m_pxModel->GetRadius();
  *centre = m_pxModel->GetSphereCentre();
  return true;
}

bool Kovan_FXComposite_ModelElement::GetBounds(Kovan_Bounds* box) {
  if (m_pxModel == nullptr) return false;
  *box = m_pxModel->GetBounds(m_xPosition, m_xOrientation, true);
  return true;
}

// Silent models cannot be hit. The ray is tested at the transform of the last UpdateModel.
bool Kovan_FXComposite_ModelElement::RayTest(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& hit) {
  if (m_pxModel == nullptr || IsSilent()) return false;
  return m_pxModel->RayCast(m_xPosition, m_xOrientation, ray, hit);
}

// Hands control from the body to the caller: with m_bDynamic cleared, Follow drives the body and
// Push does nothing. A body that already exists has to be switched here, since MakePhysics chooses
// the motion type only on creation.
void Kovan_FXComposite_ModelElement::SetMoving() {
  Kovan_FXComposite_Element::SetMoving();
  m_bDynamic = false;
  if (m_pxPhysics != nullptr) m_pxPhysics->SetMotionType(kKovanMotionKinematic);
}

// Returns this element if it owns the body asked for; kKovanFXAnyBody matches whatever body it
// has. An element without a body never matches.
Kovan_FXComposite_Element* Kovan_FXComposite_ModelElement::Query(int32_t bodyIndex) {
  if (m_pxPhysics == nullptr) return nullptr;
  return bodyIndex == kKovanFXAnyBody || m_pxPhysics->GetBodyIndex() == bodyIndex ? this : nullptr;
}

// Impulses act only on the host, where the replicated body is simulated; elsewhere the call has no
// effect. The body is woken first so that the impulse does not meet a sleeping one.
void Kovan_FXComposite_ModelElement::Push(const Kovan_Vector3& impulse, const Kovan_Vector3& point) {
  if (!m_bDynamic || m_pxPhysics == nullptr || !Kovan_Net_IsHost()) return;
  m_pxPhysics->Wake();
  m_pxPhysics->ApplyImpulseAtPoint(impulse, point, false);
}
