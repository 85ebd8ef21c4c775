/*
 * Turns raw impact records into effects, reading fields at fixed offsets once the length has been
 * checked. A surface impact goes from material to surface effect to the effect sink. A damage
 * outcome is written back into record form, so its particles take the same path as a record handed
 * to BH_ImpactEffects_SpawnOnModel. Both foliage shapes are reduced to a box and share
 * BH_FoliageDisturb_Box, which hands the untouched record to the registered foliage source.
 */
#include "game/options/BH_ImpactEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "game/objects/BH_DamageRecords.h"
#include "game/objects/BH_GameChunks.h"
#include "game/options/BH_SurfaceEffects.h"

namespace {

constexpr uint32_t kImpactKindOffset = 4;
// Shared by all four record kinds read here; the other offsets belong to particular kinds, which
// is why 44 appears twice.
constexpr uint32_t kPositionOffset = 20;
constexpr uint32_t kNormalOffset = 44;
constexpr uint32_t kMaterialOffset = 56;
constexpr uint32_t kFullEffectOffset = 62;
constexpr uint32_t kRadiusOffset = 36;
constexpr uint32_t kSegmentVectorOffset = 32;
constexpr uint32_t kOwnerOffset = 8;
constexpr uint32_t kHitNormalOffset = 44;
constexpr uint32_t kBoneOffset = 72;
constexpr uint32_t kFreeStandingFlags = 15;

BH_FoliageSource* g_pxFoliage = nullptr;

// Falls back to a source with no patches, so callers need no null check.
BH_FoliageSource& Foliage() {
  static BH_FoliageSource none;
  return g_pxFoliage != nullptr ? *g_pxFoliage : none;
}

// Copied bytewise because a record has no guaranteed alignment; the value is taken in the
// machine's own byte order.
uint32_t Word(const uint8_t* record, uint32_t offset) {
  uint32_t value;
  std::memcpy(&value, record + offset, sizeof(value));
  return value;
}

// False when a coordinate is not a finite number.
bool ReadFloats(const uint8_t* record, uint32_t offset, float* out, int32_t count) {
  std::memcpy(out, record + offset, sizeof(float) * static_cast<size_t>(count));
  return std::all_of(out, out + count, [](float v) { return std::isfinite(v); });
}

// Leaves the output untouched when a coordinate is refused.
bool ReadVector(const uint8_t* record, uint32_t offset, Kovan_Vector3* out) {
  float v[3];
  if (!ReadFloats(record, offset, v, 3)) return false;
  *out = {v[0], v[1], v[2]};
  return true;
}

BH_Box BoxAround(const Kovan_Vector3& p, float r) {
  return {{p.x - r, p.y - r, p.z - r}, {p.x + r, p.y + r, p.z + r}};
}

}  // namespace

// Boxes meet only if their ranges overlap on all three axes: 0 to 2 and 2 to 5 do on one axis,
// since 2 >= 2 and 5 >= 0.
bool BH_Box::Meets(const BH_Box& o) const {
  return m_xMax.x >= o.m_xMin.x && o.m_xMax.x >= m_xMin.x && m_xMax.y >= o.m_xMin.y &&
         o.m_xMax.y >= m_xMin.y && m_xMax.z >= o.m_xMin.z && o.m_xMax.z >= m_xMin.z;
}

int32_t BH_FoliageSource::GetPatchCount() { return 0; }
bool BH_FoliageSource::GetPatch(int32_t, BH_Box*, int32_t*, float*) { return false; }
Kovan_Vector3 BH_FoliageSource::GetInstancePosition(int32_t, int32_t) { return {}; }
bool BH_FoliageSource::Disturb(int32_t, int32_t, const uint8_t*, uint32_t) { return false; }

// The pointer is kept but not owned: the source must outlive its registration, or be replaced by
// null first.
void BH_ImpactEffects_SetFoliage(BH_FoliageSource* foliage) { g_pxFoliage = foliage; }

// True means the record was accepted and its material found, not that anything appeared: an effect
// whose ids are all zero also returns true.
bool BH_ImpactEffects_OnSurfaceImpact(const uint8_t* record, uint32_t length) {
  Kovan_Vector3 position, normal;
  if (record == nullptr || length != kBHSurfaceImpactSize ||
      !ReadVector(record, kPositionOffset, &position) || !ReadVector(record, kNormalOffset, &normal))
    return false;
  const Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(Word(record, kMaterialOffset), true);
  if (material == nullptr) return false;
  BH_SurfaceEffect effect;
  effect.Load(BH_SurfaceEffects_Find(material->m_uSurfaceSet, Word(record, kImpactKindOffset)));
  BH_SurfaceEffectSink& sink = BH_SurfaceEffects_GetSink();
  if (effect.m_uPrimaryPfx != 0) sink.SpawnParticles(effect.m_uPrimaryPfx, position, normal);
  // A zero byte here limits the impact to its primary particles, without secondary particles,
  // decal or sound.
  if (record[kFullEffectOffset] == 0) return true;
  if (effect.m_uSecondaryPfx != 0) sink.SpawnParticles(effect.m_uSecondaryPfx, position, normal);
  if (effect.m_iDecal != 0) sink.PlaceDecal(effect.m_iDecal, position, normal);
  if (effect.m_uSound != 0) sink.PlaySound(effect.m_uSound, position, 1.0f, nullptr);
  return true;
}

// Spawns the effect free-standing in the world first, then tries to hand it to the bone, so a
// failed attachment still leaves a visible effect.
bool BH_ImpactEffects_SpawnOnModel(const uint8_t* record, uint32_t length, uint32_t effect,
                                   BH_ImpactModel* model) {
  Kovan_Vector3 hit, normal;
  if (record == nullptr || length != kBHDamageOutcomeSize || !ReadVector(record, kPositionOffset, &hit) ||
      !ReadVector(record, kHitNormalOffset, &normal))
    return false;
  BH_SurfaceEffectSink& sink = BH_SurfaceEffects_GetSink();
  const int32_t spawned =
      sink.SpawnAttachable(effect, hit, normal, kFreeStandingFlags, Word(record, kOwnerOffset));
  // The signed cast makes a stored 0xFFFFFFFF compare equal to -1.
  const auto bone = static_cast<int32_t>(Word(record, kBoneOffset));
  if (spawned < 0 || model == nullptr || bone == -1) return spawned >= 0;
  const Kovan_Transform placement = model->GetPlacement();
  // The conjugate is the inverse only for a unit quaternion, so the placement's rotation must be
  // normalised.
  const Kovan_Quaternion inverse = placement.rotation.Conjugate();
  const Kovan_Vector3 offset{hit.x - placement.position.x, hit.y - placement.position.y,
                             hit.z - placement.position.z};
  // World to model frame: subtract the model's position, then undo its rotation. For an unrotated
  // model at (10, 0, 0), a hit at (12, 1, 0) becomes (2, 1, 0). The orientation is a basis built
  // from the surface normal, taken into the same frame.
  const Kovan_Transform local{
      inverse.RotateVector(offset),
      inverse.Multiply(Kovan_Quaternion::FromMatrix33(Kovan_Math_OrthonormalBasis(normal)))};
  Kovan_Transform onBone;
  return model->SolveForBone(bone, local, &onBone) && sink.AttachToBone(spawned, *model, bone, onBone);
}

// The stored placement plays no part, because the transform has already been brought into the
// model's frame.
bool BH_HierarchyImpactModel::SolveForBone(int32_t bone, const Kovan_Transform& local, Kovan_Transform* out) {
  return m_xInstance.ToBoneSpace(local.position, local.rotation, bone, &out->position, &out->rotation);
}

void BH_ImpactEffects_OnDamageOutcome(const BH_DamageEvent& event, uint32_t surface, uint32_t entity,
                                      BH_ImpactModel* model) {
  BH_SurfaceEffect effect;
  effect.Load(BH_SurfaceEffects_Find(surface, event.m_uType));
  BH_SurfaceEffect_PlayAllButParticles(effect, event.m_xPosition, event.m_xSecond, 1.0f, entity, nullptr);
  uint8_t record[kBHDamageOutcomeSize];
  event.ToPayload(record);
  // Each effect is tried on its own with the result ignored, so a primary that fails does not hold
  // back the secondary.
  for (uint32_t particles : {effect.m_uPrimaryPfx, effect.m_uSecondaryPfx})
    if (particles != 0) BH_ImpactEffects_SpawnOnModel(record, kBHDamageOutcomeSize, particles, model);
}

// Tests the patch box first and its plants only if that meets, so a patch box must enclose its
// plants' full extents or some are passed over. One radius serves all plants of a patch, and a
// plant counts only if Disturb reports that it acted.
int32_t BH_FoliageDisturb_Box(const BH_Box& box, const uint8_t* record, uint32_t length) {
  BH_FoliageSource& foliage = Foliage();
  int32_t acted = 0;
  for (int32_t patch = 0; patch < foliage.GetPatchCount(); ++patch) {
    BH_Box patchBox;
    int32_t instances = 0;
    float radius = 0.0f;
    if (!foliage.GetPatch(patch, &patchBox, &instances, &radius) || instances <= 0 || !patchBox.Meets(box))
      continue;
    for (int32_t instance = 0; instance < instances; ++instance) {
      if (BoxAround(foliage.GetInstancePosition(patch, instance), radius).Meets(box) &&
          foliage.Disturb(patch, instance, record, length))
        ++acted;
    }
  }
  return acted;
}

// Selects by the cube around the sphere: with radius 1, a tiny plant at (0.9, 0.9, 0.9) from the
// centre is still offered to Disturb, though about 1.56 away.
int32_t BH_FoliageDisturb_Sphere(const uint8_t* record, uint32_t length) {
  Kovan_Vector3 centre;
  float radius = 0.0f;
  if (record == nullptr || length != kBHFoliageSphereSize || !ReadVector(record, kPositionOffset, &centre) ||
      !ReadFloats(record, kRadiusOffset, &radius, 1))
    return -1;
  return BH_FoliageDisturb_Box(BoxAround(centre, radius), record, length);
}

int32_t BH_FoliageDisturb_Segment(const uint8_t* record, uint32_t length) {
  Kovan_Vector3 start, along;
  if (record == nullptr || length != kBHFoliageSegmentSize || !ReadVector(record, kPositionOffset, &start) ||
      !ReadVector(record, kSegmentVectorOffset, &along))
    return -1;
  // The record holds the segment as start and offset. From (5, 0, 0) along (-3, 0, 2) the end is
  // (2, 0, 2), so each axis must be sorted to give a box of 2 to 5 in x and 0 to 2 in z.
  const Kovan_Vector3 end{start.x + along.x, start.y + along.y, start.z + along.z};
  const BH_Box box{{std::min(start.x, end.x), std::min(start.y, end.y), std::min(start.z, end.z)},
                   {std::max(start.x, end.x), std::max(start.y, end.y), std::max(start.z, end.z)}};
  return BH_FoliageDisturb_Box(box, record, length);
}
