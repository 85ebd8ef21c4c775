/*
 * Ties kinematic bodies to bones of an animated model, with body, shape, bone and switch held
 * under one slot index. Set and EnableNamedBones choose the slots, Refresh then decides which
 * bodies exist and gives them a shape, and Follow moves those that exist but creates none. Refresh
 * belongs before Follow.
 */
#include "game/objects/BH_CollisionProxies.h"

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world_types/Kovan_ModelRender.h"

namespace {

// A skeleton whose boxes have not loaded yet gets this many more frames.
constexpr uint32_t kMaxRetries = 10;

}  // namespace

BH_CollisionProxies::~BH_CollisionProxies() {
  for (int32_t slot = 0; slot < kBHProxyCount; ++slot) Destroy(slot);
}

void BH_CollisionProxies::Set(int32_t slot, int32_t bone, bool enabled) {
  if (slot < 0 || slot >= kBHProxyCount) return;
  m_aiBones[slot] = bone;
  m_abEnabled[slot] = enabled;
}

void BH_CollisionProxies::Destroy(int32_t slot) {
  // The body goes first because SetShape handed it a plain pointer to the shape freed below.
  // Clearing both entries makes a second call on the slot harmless.
  if (m_apxBodies[slot] != nullptr) Kovan_Physics_DestroyObject(m_apxBodies[slot]);
  m_apxBodies[slot] = nullptr;
  m_apxShapes[slot].reset();
}

bool BH_CollisionProxies::MakeBody(int32_t slot, uint32_t guid) {
  if (m_apxBodies[slot] != nullptr) return false;
  m_apxBodies[slot] = Kovan_Physics_CreateObject(kKovanMotionKinematic);
  if (m_apxBodies[slot] == nullptr) return false;
  m_apxBodies[slot]->SetOwnerEntity(guid);
  return true;
}

bool BH_CollisionProxies::EnableNamedBones(uint32_t guid) {
  bool made = false;
  for (int32_t slot = 0; slot < kBHProxyCount; ++slot) {
    if (m_aiBones[slot] <= 0 || m_apxBodies[slot] != nullptr) continue;
    m_abEnabled[slot] = true;
    // MakeBody stands left of the "or" so that it runs for later slots too; with made first, the
    // loop would make no body after its first success.
    made = MakeBody(slot, guid) || made;
  }
  return made;
}

const Kovan_BoxVolume* BH_CollisionProxies::BoneShape(int32_t slot, const Kovan_Animation_Hierarchy* skeleton) {
  // A kept shape is returned before the bone index is looked at, so a bone changed by Set or
  // SetBone shows in the shape once Destroy has emptied the slot, as a rebuild does. A null result
  // is not kept and is asked for again.
  if (m_apxShapes[slot] != nullptr) return m_apxShapes[slot].get();
  const int32_t bone = m_aiBones[slot];
  if (skeleton == nullptr || bone < 0 || static_cast<size_t>(bone) >= skeleton->m_axBoneBoxes.size()) return nullptr;
  const Kovan_Animation_BoneBox& box = skeleton->m_axBoneBoxes[static_cast<size_t>(bone)];
  if ((box.m_uFlags & kKovanBoneBoxValid) == 0) return nullptr;
  m_apxShapes[slot] = std::make_unique<Kovan_BoxVolume>(Kovan_BoxVolume::Kovan_BoxVolumeFromBounds(box.m_xBounds));
  return m_apxShapes[slot].get();
}

void BH_CollisionProxies::Refresh(const BH_ProxyOwner& owner, bool rebuild) {
  m_bReady = owner.active;
  rebuild = rebuild || !owner.active;
  for (int32_t slot = 0; slot < kBHProxyCount; ++slot) {
    if (!m_abEnabled[slot] || rebuild) Destroy(slot);
  }
  if (!owner.active) return;
  // The count starts again only when every slot found its box, so that one bone without
  // a box among good ones still gives up after ten frames.
  bool everyBoxFound = true;
  for (int32_t slot = 0; slot < kBHProxyCount; ++slot) {
    if (!m_abEnabled[slot]) continue;
    MakeBody(slot, owner.guid);
    Kovan_Physics_Object* body = m_apxBodies[slot];
    if (body == nullptr) continue;
    if (const Kovan_BoxVolume* shape = BoneShape(slot, owner.skeleton)) {
      body->SetShape(shape);
      continue;
    }
    everyBoxFound = false;
    // While retries remain, a missing box holds IsReady at false; once they are used up, the
    // missing box no longer does.
    if (m_uRetries < kMaxRetries) m_bReady = false;
    ++m_uRetries;
    if (owner.fallback != nullptr) body->SetShape(owner.fallback);
  }
  if (everyBoxFound) m_uRetries = 0;
}

void BH_CollisionProxies::Follow(Kovan_ModelInstance& model, const Kovan_Matrix33* orientation) {
  for (int32_t slot = 0; slot < kBHProxyCount; ++slot) {
    Kovan_Physics_Object* body = m_apxBodies[slot];
    if (!m_abEnabled[slot] || body == nullptr) continue;
    Kovan_Vector3 position;
    Kovan_Matrix33 rotation;
    const int32_t bone = m_aiBones[slot];
    // The pose is evaluated only when the first read fails, and the bone is then read a second
    // time.
    if (model.GetBoneTransform(bone, &position, &rotation) ||
        (model.EvaluatePose() && model.GetBoneTransform(bone, &position, &rotation))) {
      body->Teleport(position);
      body->SetOrientation(rotation, false);
      continue;
    }
    Kovan_Quaternion turn;
    model.GetWorldTransform(&position, &turn);
    body->Teleport(position);
    if (orientation != nullptr) body->SetOrientation(*orientation, false);
  }
}
