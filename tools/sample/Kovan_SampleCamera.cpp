/*
 * Writes camera tuning as property sets: fields of view, shakes and cover limits. The set builders
 * only turn a description into entries, while the last function fills in the sample's values and
 * adds the results to the caller's list. Fields of view and shakes share the "Players" category
 * and are told apart by their set hashes.
 */
#include "tools/sample/Kovan_SampleCamera.h"

#include "engine/core/Kovan_Hash.h"
#include "tools/characters/Kovan_WeaponAnimWriter.h"
#include "tools/sample/Kovan_SampleHuman.h"

namespace {

constexpr uint32_t kDefaultFovKey = 0x287382ec;
constexpr uint32_t kZoomedFovKey = 0x301e860d;
constexpr uint32_t kCoverLimitsSet = 0x096d8a48;
// A row for each pitch pair, minimum key first; the rows must keep the order of the pointers in
// the cover limits function.
constexpr uint32_t kPitchKeys[3][2] = {{0xf9f3da36, 0xf9f3d948}, {0x74d711f2, 0x74d71104}, {0x7a0cd86f, 0x7a0cd781}};
constexpr uint32_t kYawKeys[2] = {0x19efd6e3, 0x35938f7a};
constexpr uint32_t kUnusedIntKey = 0xdae82117;
constexpr uint32_t kAmplitudeKeys[3] = {0x87257BAE, 0xCB96B180, 0x1C61595D};
constexpr uint32_t kFrequencyKeys[3] = {0xFFF7C135, 0x2D7AACC7, 0x847D7B76};
constexpr uint32_t kCurveKey = 0x05AA00EF;
constexpr uint32_t kOwnViewportOnlyKey = 0x8DC7BCFA;
constexpr uint32_t kFullInOwnViewportKey = 0x62356B95;

uint32_t CameraHash(const char* name) { return Kovan_Hash_NameNoCase(name); }

Kovan_PropertyEntryDesc CameraFloat(uint32_t key, float value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromFloat(value));
}

}  // namespace

Kovan_PropertySetDesc Kovan_SampleCamera_FovSet(uint32_t characterSet, const Kovan_CameraFovDesc& fov) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = characterSet;
  set.m_axEntries = {CameraFloat(kDefaultFovKey, fov.m_fDefault), CameraFloat(kZoomedFovKey, fov.m_fZoomed)};
  return set;
}

// Writes eleven entries whatever the values, so a field left at its default is stored as zero or
// false and not left out.
Kovan_PropertySetDesc Kovan_SampleCamera_ShakeSet(const Kovan_CameraShakeDesc& shake) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = shake.m_uNameHash;
  for (int32_t axis = 0; axis < 3; ++axis) {
    set.m_axEntries.push_back(CameraFloat(kAmplitudeKeys[axis], shake.m_afAmplitude[axis]));
    set.m_axEntries.push_back(CameraFloat(kFrequencyKeys[axis], shake.m_afFrequency[axis]));
  }
  // This key and the one for "Range" are hashed from their names here, while the others are
  // constants.
  set.m_axEntries.push_back(CameraFloat(CameraHash("Duration"), shake.m_fDuration));
  set.m_axEntries.push_back(Kovan_PropertyEntry_Make(kCurveKey, Kovan_PropertyVariant::FromInt(shake.m_iCurve)));
  set.m_axEntries.push_back(
      Kovan_PropertyEntry_Make(kOwnViewportOnlyKey, Kovan_PropertyVariant::FromBool(shake.m_bOwnViewportOnly)));
  set.m_axEntries.push_back(
      Kovan_PropertyEntry_Make(kFullInOwnViewportKey, Kovan_PropertyVariant::FromBool(shake.m_bFullInOwnViewport)));
  set.m_axEntries.push_back(CameraFloat(CameraHash("Range"), shake.m_fRange));
  return set;
}

Kovan_PropertyCategoryDesc Kovan_SampleCamera_CoverLimits(const Kovan_CoverCameraLimitsDesc& limits) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = kCoverLimitsSet;
  // These point into the caller's limits and are read only during this call. Pair 1, end 0 writes
  // the low cover minimum, -11.459156 by default, under kPitchKeys[1][0].
  const float* pairs[3] = {limits.m_afMiddlePitch, limits.m_afLowPitch, limits.m_afEndPitch};
  for (int32_t pair = 0; pair < 3; ++pair) {
    for (int32_t end = 0; end < 2; ++end) set.m_axEntries.push_back(CameraFloat(kPitchKeys[pair][end], pairs[pair][end]));
  }
  for (int32_t side = 0; side < 2; ++side) set.m_axEntries.push_back(CameraFloat(kYawKeys[side], limits.m_afYaw[side]));
  // A fixed 2 that does not come from the limits; it brings the set to nine entries, after six
  // pitches and two yaws.
  set.m_axEntries.push_back(Kovan_PropertyEntry_Make(kUnusedIntKey, Kovan_PropertyVariant::FromInt(2)));
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = CameraHash("Camera");
  category.m_sName = "Camera";
  category.m_axSets = {set};
  return category;
}

void Kovan_SampleCamera_AddProperties(std::vector<Kovan_PropertyCategoryDesc>& categories) {
  const uint32_t players = CameraHash("Players");
  // The sample's humans see as the built-in camera does: the same picture, now read.
  Kovan_PropertyCategories_Add(categories, players, Kovan_SampleCamera_FovSet(CameraHash(kKovanSampleHumanSet), {}));
  // The empty description means the struct's defaults, 85 and 60 degrees, so changing those
  // changes every character here.
  for (const uint32_t characterSet : kKovanSampleCharacterSets)
    Kovan_PropertyCategories_Add(categories, players, Kovan_SampleCamera_FovSet(characterSet, {}));
  // Roll is not set and stays at zero. At 40 radians per second for 0.15 s the pitch runs through
  // 6 radians, just under one full cycle; the yaw, at 30, covers 4.5.
  Kovan_CameraShakeDesc recoil;
  recoil.m_uNameHash = CameraHash(kKovanSampleRecoilShake);
  recoil.m_afAmplitude[0] = 0.02f;
  recoil.m_afAmplitude[1] = 0.01f;
  recoil.m_afFrequency[0] = 40.0f;
  recoil.m_afFrequency[1] = 30.0f;
  recoil.m_fDuration = 0.15f;
  recoil.m_iCurve = 2;
  recoil.m_bFullInOwnViewport = true;
  recoil.m_fRange = 5.0f;
  Kovan_PropertyCategories_Add(categories, players, Kovan_SampleCamera_ShakeSet(recoil));
  // Appended as a category of its own, with no search of the list, unlike the "Players" sets
  // above.
  categories.push_back(Kovan_SampleCamera_CoverLimits({}));
}
