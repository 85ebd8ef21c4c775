/*
 * Spawns short-lived gibs that fly off, come to rest, fade and disappear. BH_SpawnGib hands the
 * model to a new gib and tries a physics prop first; without one the gib gets a simple box body.
 * With a prop, Step just updates it and the prop handles rest and fade; with a body, Step itself
 * runs the rest timer, follows the body, fades the model and deletes the gib. Damage events reach
 * either kind through Push.
 */
#include "game/objects/BH_Gib.h"

#include <algorithm>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/model/Kovan_ModelAttachments.h"
#include "engine/physics/ragdoll/Kovan_Physics_Ragdoll.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world_types/Kovan_PhysicsProp.h"
#include "game/objects/BH_DamageRecords.h"

namespace {

constexpr int32_t kPropPriority = 1;
constexpr float kPropImpulseScale = 30.0f;
constexpr float kNoBoundsHalfSize = 0.02f;
constexpr float kElasticity = 0.1f;
constexpr float kMass = 30.0f;

constexpr int32_t kNumberDigits = 1;
constexpr uint32_t kEffectSpawnFlags = 15;

// Raised in the constructor and lowered in the destructor, so a gib counts until it is really
// destroyed, not just until Delete is called.
int32_t g_iAlive = 0;

// Stores each numbered value into its pair's field, refusing numbers past the pairs.
class PairFill : public Kovan_PropertySet_NumberedKeyVisitor {
 public:
  // The member pointer selects which half of the pair is written, so one visitor class serves both
  // effects and markers.
  PairFill(BH_GibEffect (&pairs)[kBHGibMaxEffects], uint32_t BH_GibEffect::*field)
      : m_pxPairs(pairs), m_pField(field) {}
  bool Visit(int32_t index, const char*, const Kovan_PropertyVariant& value) override {
    if (index >= kBHGibMaxEffects) return false;
    m_pxPairs[index].*m_pField = value.AsHash();
    return true;
  }

 private:
  BH_GibEffect* m_pxPairs;
  uint32_t BH_GibEffect::*m_pField;
};

}  // namespace

// Effects and markers are paired by their number in the key. Only as many pairs as both lists can
// fill are reported: three effects and two markers give 2. A null set gives 0 and leaves the pairs
// untouched.
int32_t BH_GatherGibEffects(const Kovan_PropertySet* set, BH_GibEffect (&pairs)[kBHGibMaxEffects]) {
  if (set == nullptr) return 0;
  PairFill effects(pairs, &BH_GibEffect::m_uEffect);
  PairFill markers(pairs, &BH_GibEffect::m_uMarker);
  const int32_t effectCount = set->CountNumberedText("GibPFXEffect", kNumberDigits, effects);
  const int32_t markerCount = set->CountNumberedText("GibPFXMarker", kNumberDigits, markers);
  return std::min(effectCount, markerCount);
}

int32_t BH_Gib_Count() { return g_iAlive; }

BH_Gib::BH_Gib(uint32_t guid, std::unique_ptr<Kovan_Animation_HierarchyInstance> model)
    : Kovan_Entity(guid), Kovan_PlacedClientEntity(guid), m_xModel(std::move(model)) {
  SetType(kBHTypeGib);
  ++g_iAlive;
  StartUpdating();
}

BH_Gib::~BH_Gib() {
  StopUpdating();
  // Prop and body go here, before the members are destroyed, because the prop was given the
  // model's pointer and the body the address of m_xBounds.
  Kovan_PhysicsProp_Destroy(m_uPropId, false);
  if (m_pxBody != nullptr) Kovan_Physics_DestroyObject(m_pxBody);
  --g_iAlive;
}

// The prop deletes its owner, this gib, when its fade ends.
bool BH_Gib::MakeProp(const BH_GibSpawn& spawn) {
  // A false return, here or when the prop cannot be found after creation, makes BH_SpawnGib fall
  // back to MakeBody.
  if (spawn.m_pxTemplate == nullptr) return false;
  Kovan_PhysicsPropRequest request;
  request.m_uOwner = GetGuid();
  request.m_uSpareOwner = spawn.m_uSpareOwner;
  request.m_iPriority = kPropPriority;
  request.m_pxTemplate = spawn.m_pxTemplate;
  request.m_pxInstance = m_xModel.get();
  request.m_xPosition = spawn.m_xPosition;
  request.m_xOrientation = spawn.m_xOrientation;
  request.m_xVelocity = spawn.m_xPropVelocity;
  // The prop takes an impulse, not a speed: a spawn velocity of 2 becomes an impulse of 60 along
  // the same direction.
  request.m_xImpulse = spawn.m_xVelocity * kPropImpulseScale;
  request.m_xImpulsePoint = spawn.m_xPosition;
  m_uPropId = Kovan_PhysicsProp_Create(request);
  Kovan_PhysicsProp* prop = Kovan_PhysicsProp_Find(m_uPropId);
  if (prop == nullptr) return false;
  // The prop does its own timing from here on: it rests for kBHGibRestSeconds, then fades over
  // kBHGibFadeSeconds.
  prop->m_uFlags |= kKovanPhysicsPropTimed | kKovanPhysicsPropDeleteOwner;
  prop->m_fSettleTime = prop->m_fSettleCountdown = kBHGibRestSeconds;
  prop->m_fLifetime = kBHGibFadeSeconds;
  SetTransform(spawn.m_xPosition, spawn.m_xOrientation);
  return true;
}

void BH_Gib::MakeBody(const BH_GibSpawn& spawn) {
  const float h = kNoBoundsHalfSize;
  // Kept as a member because the body gets its address as shape. Without bounds the box is 0.04 on
  // each side.
  m_xBounds = spawn.m_pxBounds != nullptr ? Kovan_BoxVolume::Kovan_BoxVolumeFromBounds(*spawn.m_pxBounds)
                                          : Kovan_BoxVolume(-h, h, -h, h, -h, h);
  SetTransform(spawn.m_xPosition, spawn.m_xOrientation);
  m_pxBody = Kovan_Physics_CreateObject(kKovanMotionDynamic);
  if (m_pxBody == nullptr) return;
  m_pxBody->SetShape(&m_xBounds);
  m_pxBody->SetPosition(spawn.m_xPosition);
  m_pxBody->SetOrientation(spawn.m_xOrientation, false);
  m_pxBody->SetGravityEnabled(true);
  m_pxBody->SetRestitution(kElasticity);
  m_pxBody->SetInverseMass(1.0f / kMass);
  m_pxBody->Wake();
  m_pxBody->ApplyImpulseAtPoint(spawn.m_xVelocity, spawn.m_xPosition, true);
}

// Stays 1 through the rest period, then falls evenly: halfway through the fade it is 0.5. Past the
// end it turns negative, which Step takes as the sign to delete. A gib with a prop reports 1
// because the prop does the fading.
float BH_Gib::GetAlpha() const {
  if (m_uPropId != 0 || m_fRestTimer <= kBHGibRestSeconds) return 1.0f;
  return 1.0f - (m_fRestTimer - kBHGibRestSeconds) / kBHGibFadeSeconds;
}

void BH_Gib::Step(float seconds) {
  // The prop is looked up by id at each step instead of keeping a pointer, since it may have gone
  // in the meantime.
  if (Kovan_PhysicsProp* prop = Kovan_PhysicsProp_Find(m_uPropId)) {
    prop->Update(m_xModel.get(), seconds);
    return;
  }
  if (m_pxBody == nullptr) return;
  // An awake body restarts the rest period, so the timer then holds no more than this step's
  // seconds. Once the period is complete the test no longer applies, and the fade runs on even if
  // the body is woken.
  if (m_fRestTimer < kBHGibRestSeconds && !m_pxBody->IsAsleep()) m_fRestTimer = 0.0f;
  m_fRestTimer += seconds;
  SetTransform(*m_pxBody->GetPosition(), *m_pxBody->GetOrientation());
  const float alpha = GetAlpha();
  // Negative alpha is cut to 0 for the model, while the unclamped value decides the deletion
  // below.
  if (m_xModel != nullptr) m_xModel->SetAlpha(std::max(alpha, 0.0f), true);
  if (alpha <= 0.0f) Delete();
}

void BH_Gib::FrameUpdate() {
  if (!IsDeleted()) Step(Kovan_Time_GetClock().gameDelta);
}

void BH_Gib::Push(const Kovan_Vector3& impulse, const Kovan_Vector3& point) {
  const Kovan_PhysicsProp* prop = Kovan_PhysicsProp_Find(m_uPropId);
  if (Kovan_Physics_Ragdoll* ragdoll = prop != nullptr ? prop->GetBody() : nullptr) {
    // The ragdoll takes the point first and the impulse second, the reverse of the body's call
    // below; both are vectors, so a swap would still compile.
    ragdoll->ApplyImpulseAtPoint(point, impulse);
  } else if (m_pxBody != nullptr) {
    // A push during the rest period also delays the fade, as Step sees the body awake; a fade
    // already begun is not stopped.
    m_pxBody->Wake();
    m_pxBody->ApplyImpulseAtPoint(impulse, point, true);
  }
}

// A damage outcome pushes the gib from its second point towards its first.
bool BH_Gib::HandleMessage(Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kBHMsgDamageEvent)
    return Kovan_PlacedClientEntity::HandleMessage(message);
  BH_DamageEvent event;
  // A payload that cannot be read still counts as handled and is not passed to the base class.
  if (!BH_DamageEvent::FromPayload(message->m_pPayload, message->m_uLength, &event)) return true;
  if (event.m_fPush == 0.0f) return true;
  // With the first point at (2, 0, 0), the second at the origin and a push of 5, the impulse is
  // (5, 0, 0), applied at the first point.
  Kovan_Vector3 direction = event.m_xPosition - event.m_xSecond;
  direction.Normalise();
  Push(direction * event.m_fPush, event.m_xPosition);
  return true;
}

// The model owns each attachment; one without its marker goes at once.
void BH_Gib::AttachEffects(const BH_GibSpawn& spawn) {
  for (int32_t i = 0; i < std::min(spawn.m_iEffectCount, kBHGibMaxEffects); ++i) {
    const BH_GibEffect& pair = spawn.m_axEffects[i];
    // Numbers may be missing from the property set, leaving half-filled pairs; these are passed
    // over without ending the loop.
    if (pair.m_uEffect == 0 || pair.m_uMarker == 0) continue;
    auto* effect = Kovan_Animation_EffectAttachment::CreateEffect(pair.m_uEffect, kEffectSpawnFlags, 0);
    if (!effect->AttachTo(m_xModel.get(), pair.m_uMarker, true)) delete effect;
  }
}

// Takes the model out of the spawn request, so the same request cannot make a second gib until it
// is given a new model. The other fields are still read afterwards for the body and the effects.
BH_Gib* BH_SpawnGib(BH_GibSpawn& spawn) {
  if (spawn.m_uModelHash == 0 || spawn.m_xModel == nullptr) return nullptr;
  auto* gib = new (std::nothrow) BH_Gib(Kovan_Entity_NextGuid(), std::move(spawn.m_xModel));
  if (gib == nullptr) return nullptr;
  if (!gib->MakeProp(spawn)) gib->MakeBody(spawn);
  gib->AttachEffects(spawn);
  return gib;
}
