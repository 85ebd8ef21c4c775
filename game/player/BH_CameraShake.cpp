#include "game/player/BH_CameraShake.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/cutscene/Kovan_CutsceneActor.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "game/flow/BH_GameSetup.h"

namespace {

// e and 1/e as 32-bit floats.
constexpr float kShakeE = 2.7182817f;
constexpr float kShakeInverseE = 0.36787945f;
// The yaw and roll run faster and weaker than the pitch so that the axes do not beat
// together.
constexpr float kYawRate = 0.7f;
constexpr float kYawShare = 0.3f;
constexpr float kRollRate = 2.3f;
constexpr float kRollShare = 0.5f;

BH_CameraShake g_axSlots[kBHCameraShakeSlots];

bool FindShakeOwnerPosition(uint32_t guid, Kovan_Vector3* position) {
  if (auto* entity = dynamic_cast<Kovan_ClientEntity*>(Kovan_Entity_FindClient(guid))) {
    if (entity->GetPosition(position)) return true;
  }
  if (const Kovan_CutsceneActor* actor = Kovan_CutsceneManager_Get().FindActorByEntity(guid)) {
    *position = actor->GetPosition();
    return true;
  }
  return false;
}

bool IsShakeOwnerLocal(uint32_t guid) {
  return guid != kBHCameraShakeNoOwner && guid == BH_Game_GetLocalPlayerCharacterId();
}

constexpr BH_CameraShakeWorld kShakeGameWorld{FindShakeOwnerPosition, IsShakeOwnerLocal};
const BH_CameraShakeWorld* g_pxWorld = &kShakeGameWorld;

BH_CameraShake* FreeShakeSlot() {
  for (BH_CameraShake& slot : g_axSlots) {
    if (!slot.m_bActive) return &slot;
  }
  return nullptr;
}

// Yaw and roll each take one step of the global generator: + when its bit 1 is set.
float DrawShakeSign() { return (Kovan_Random_Global().Step() & 2u) != 0 ? 1.0f : -1.0f; }

void FillShake(BH_CameraShake& slot, const Kovan_PropertySet& definition) {
  static const uint32_t kDuration = Kovan_Hash_NameNoCase("Duration");
  slot = BH_CameraShake{};
  for (int32_t axis = 0; axis < 3; ++axis) {
    slot.m_afBaseAmplitude[axis] = slot.m_afAmplitude[axis] =
        definition.GetFloat(kBHCameraShakeAmplitudeKeys[axis], 0.0f);
    slot.m_afFrequency[axis] = definition.GetFloat(kBHCameraShakeFrequencyKeys[axis], 0.0f);
  }
  slot.m_fDuration = definition.GetFloat(kDuration, 0.0f);
  slot.m_iCurve = definition.GetInt(kBHCameraShakeCurveKey, 0);
  if (definition.GetBool(kBHCameraShakeOwnViewportOnlyKey, false)) slot.m_uFlags |= kBHCameraShakeOwnViewportOnly;
  if (definition.GetBool(kBHCameraShakeFullInOwnViewportKey, false)) slot.m_uFlags |= kBHCameraShakeFullInOwnViewport;
}

// Only a shake that starts draws its signs: a refused one leaves the generator alone.
void ActivateShake(BH_CameraShake& slot) {
  slot.m_afSign[1] = DrawShakeSign();
  slot.m_afSign[2] = DrawShakeSign();
  slot.m_bActive = true;
}

Kovan_Vector3 ShakeViewPosition(int32_t viewport) {
  const float* p = Kovan_RenderCamera_GetView(viewport)->m_afPosition;
  return {p[0], p[1], p[2]};
}

// Some viewport's camera lies strictly within the radius of the point.
bool ShakeFeltFromAnyViewport(const Kovan_Vector3& source, float radiusSquared) {
  for (int32_t viewport = 0; viewport < Kovan_RenderCamera_GetViewCount(); ++viewport) {
    if ((ShakeViewPosition(viewport) - source).LengthSquared() < radiusSquared) return true;
  }
  return false;
}

// Without a duration a shake always starts. One for its owner's viewport only needs a
// local owner; one at full strength there starts for a local owner at once; any other
// starts where some viewport's camera lies within its range of the owner.
bool ShakeStartsFor(const BH_CameraShake& shake, uint32_t owner, bool local, float radiusSquared) {
  if (shake.m_fDuration <= 0.0f) return true;
  if ((shake.m_uFlags & kBHCameraShakeOwnViewportOnly) != 0 && !local) return false;
  if ((shake.m_uFlags & kBHCameraShakeFullInOwnViewport) != 0 && local) return true;
  Kovan_Vector3 source;
  if (!g_pxWorld->m_pfnFindPosition(owner, &source)) source = Kovan_Vector3{};
  return ShakeFeltFromAnyViewport(source, radiusSquared);
}

// The owner's place, its envelope and its time; an owner gone leaves the shake at its last
// place, or ends it when it never had one.
void StepShake(BH_CameraShake& shake, float gameSeconds, bool advance) {
  if (!shake.m_bGlobal && shake.m_uOwner != kBHCameraShakeNoOwner &&
      !g_pxWorld->m_pfnFindPosition(shake.m_uOwner, &shake.m_xPosition)) {
    const Kovan_Vector3& at = shake.m_xPosition;
    if (at.x == 0.0f && at.y == 0.0f && at.z == 0.0f) {
      shake.m_bActive = false;
      return;
    }
    shake.m_uOwner = kBHCameraShakeNoOwner;
  }
  if (!shake.m_bGlobal) {
    const float strength = BH_CameraShake_Envelope(shake.m_iCurve, shake.m_fElapsed, shake.m_fDuration);
    for (int32_t axis = 0; axis < 3; ++axis) shake.m_afAmplitude[axis] = strength * shake.m_afBaseAmplitude[axis];
  }
  for (float& amplitude : shake.m_afAmplitude) amplitude = std::max(amplitude, 0.0f);
  if (advance) shake.m_fElapsed += gameSeconds;
  if (shake.m_fDuration > 0.0f && shake.m_fElapsed > shake.m_fDuration) shake.m_bActive = false;
}

// The weight of the shake in the viewport: 1 for a global one and in the owner's viewport
// at full strength, else falling to 0 at the radius; none beyond it.
bool ShakeWeight(const BH_CameraShake& shake, int32_t viewport, const Kovan_Vector3& cameraPosition, float* weight) {
  if ((shake.m_uFlags & kBHCameraShakeOwnViewportOnly) != 0 && viewport != shake.m_iViewport) return false;
  const bool full = (shake.m_uFlags & kBHCameraShakeFullInOwnViewport) != 0 && viewport == shake.m_iViewport;
  if (full || shake.m_bGlobal) {
    *weight = 1.0f;
    return true;
  }
  const float distanceSquared = (cameraPosition - shake.m_xPosition).LengthSquared();
  if (!(shake.m_fRadiusSquared >= distanceSquared && shake.m_fRadiusSquared > 0.0f)) return false;
  *weight = 1.0f - distanceSquared / shake.m_fRadiusSquared;
  return true;
}

}  // namespace

float BH_CameraShake_Envelope(int32_t curve, float elapsed, float duration) {
  const float p = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
  switch (curve) {
    case 1: return p;
    case 2: return 1.0f - p;
    case 3: return std::pow(p, kShakeE);
    case 4: return 1.0f - std::pow(p, kShakeE);
    case 5: return std::pow(p, kShakeInverseE);
    case 6: return 1.0f - std::pow(p, kShakeInverseE);
    case 7: return std::sin(std::numbers::pi_v<float> * p);
    default: return 1.0f;
  }
}

bool BH_CameraShake_Rotation(const BH_CameraShake& shake, int32_t viewport, const Kovan_Vector3& cameraPosition,
                             Kovan_Matrix33* rotation) {
  float w = 0.0f;
  if (!shake.m_bActive || !ShakeWeight(shake, viewport, cameraPosition, &w)) return false;
  const float t = shake.m_fElapsed;
  const float strength = shake.m_fScale * w;
  const float angles[3] = {
      std::sin(shake.m_afFrequency[0] * t) * shake.m_afSign[0] * shake.m_afAmplitude[0] * strength,
      std::sin(shake.m_afFrequency[1] * t * kYawRate) * shake.m_afSign[1] * shake.m_afAmplitude[1] * strength *
          kYawShare,
      std::sin(shake.m_afFrequency[2] * t * kRollRate) * shake.m_afSign[2] * shake.m_afAmplitude[2] * strength *
          kRollShare,
  };
  *rotation = Kovan_Matrix33::FromEuler(angles);
  return true;
}

void BH_CameraShake_SetWorld(const BH_CameraShakeWorld* world) { g_pxWorld = world != nullptr ? world : &kShakeGameWorld; }

void BH_CameraShake_Start(uint32_t shake, uint32_t owner) {
  static const uint32_t kCategory = Kovan_Hash_NameNoCase("Players");
  static const uint32_t kRange = Kovan_Hash_NameNoCase("Range");
  const Kovan_PropertySet* definition = shake != 0 ? Kovan_PropertySet_Find(kCategory, shake) : nullptr;
  if (definition == nullptr) return;
  BH_CameraShake* slot = FreeShakeSlot();
  if (slot == nullptr) return;
  if (owner == kBHCameraShakeNoOwner) {
    FillShake(*slot, *definition);
    ActivateShake(*slot);
    slot->m_bGlobal = true;
    return;
  }
  BH_CameraShake started;
  FillShake(started, *definition);
  const float radius = definition->GetFloat(kRange, 0.0f);
  const bool local = g_pxWorld->m_pfnIsLocalCharacter(owner);
  if (!ShakeStartsFor(started, owner, local, radius * radius)) return;
  ActivateShake(started);
  started.m_uOwner = owner;
  started.m_iViewport = local ? 0 : -1;
  started.m_fRadiusSquared = radius * radius;
  StepShake(started, 0.0f, false);
  *slot = started;
}

void BH_CameraShake_UpdateAll(float gameSeconds) {
  for (BH_CameraShake& slot : g_axSlots) {
    if (slot.m_bActive) StepShake(slot, gameSeconds, true);
  }
}

void BH_CameraShake_ApplyAll() {
  const int32_t current = Kovan_RenderCamera_GetCurrentIndex();
  for (int32_t viewport = 0; viewport < Kovan_RenderCamera_GetViewCount(); ++viewport) {
    Kovan_RenderCamera_SelectViewport(viewport);
    const Kovan_RenderCamera& camera = *Kovan_RenderCamera_GetCurrent();
    Kovan_Matrix33 orientation;
    std::memcpy(orientation.m, camera.m_afOrientation, sizeof(orientation.m));
    const Kovan_Vector3 position = ShakeViewPosition(viewport);
    Kovan_Matrix33 rotation;
    bool felt = false;
    for (const BH_CameraShake& slot : g_axSlots) {
      if (!BH_CameraShake_Rotation(slot, viewport, position, &rotation)) continue;
      orientation = orientation.Multiply(rotation);
      felt = true;
    }
    // An unshaken view is left alone, so that the device need not apply it again.
    if (felt) Kovan_RenderCamera_SetOrientation(orientation.m);
  }
  Kovan_RenderCamera_SelectViewport(current);
}

void BH_CameraShake_StopAll() {
  for (BH_CameraShake& slot : g_axSlots) slot.m_bActive = false;
}

const BH_CameraShake& BH_CameraShake_GetSlot(int32_t index) { return g_axSlots[std::clamp(index, 0, kBHCameraShakeSlots - 1)]; }

int32_t BH_CameraShake_CountActive() {
  return static_cast<int32_t>(
      std::count_if(std::begin(g_axSlots), std::end(g_axSlots), [](const BH_CameraShake& s) { return s.m_bActive; }));
}
