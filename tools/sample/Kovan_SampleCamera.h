#pragma once
// The character camera's and the camera shakes' tuning in the sample, and their writers:
// the "Players" sets that give each player character its fields of view, the shake
// definitions (also "Players", one set per shake name) and the "Camera" set of the cover
// view's pitch and yaw limits. Angles are written in degrees, as the camera reads them.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_PropertyChunkWriter.h"

// The fields of view of a character's "Players" set (degrees).
struct Kovan_CameraFovDesc {
  float m_fDefault = 85.0f;
  float m_fZoomed = 60.0f;
};

// One shake definition: (pitch, yaw, roll) amplitudes in radians and frequencies in
// radians per second, its life (0: endless), envelope curve, flags and range.
struct Kovan_CameraShakeDesc {
  uint32_t m_uNameHash = 0;
  float m_afAmplitude[3] = {};
  float m_afFrequency[3] = {};
  float m_fDuration = 0.0f;
  int32_t m_iCurve = 0;
  bool m_bOwnViewportOnly = false;
  bool m_bFullInOwnViewport = false;
  float m_fRange = 0.0f;
};

// The cover view's limits (degrees): three (minimum, maximum) pitch pairs (the middle of
// high cover, low cover, the end of high cover) and the two yaw limits as angles around
// 180 degrees.
struct Kovan_CoverCameraLimitsDesc {
  float m_afMiddlePitch[2] = {-1.1459156f, 1.1459156f};
  float m_afLowPitch[2] = {-11.459156f, 22.918312f};
  float m_afEndPitch[2] = {17.188734f, 22.918312f};
  float m_afYaw[2] = {185.0f, 185.0f};
};

// The sample's recoil shake, which its rifle starts when it fires.
inline constexpr const char* kKovanSampleRecoilShake = "Sample.RifleRecoil";

Kovan_PropertySetDesc Kovan_SampleCamera_FovSet(uint32_t characterSet, const Kovan_CameraFovDesc& fov);
Kovan_PropertySetDesc Kovan_SampleCamera_ShakeSet(const Kovan_CameraShakeDesc& shake);
// The "Camera" category with the cover limits' set.
Kovan_PropertyCategoryDesc Kovan_SampleCamera_CoverLimits(const Kovan_CoverCameraLimitsDesc& limits);

// The sample's sets: every player character's fields of view, the recoil shake and the
// cover limits, added to the list's "Players" category (made when missing).
void Kovan_SampleCamera_AddProperties(std::vector<Kovan_PropertyCategoryDesc>& categories);
