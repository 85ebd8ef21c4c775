#pragma once
// The record of a placed light (engine type 71) and the run-time state its client object
// saves. Records below version 2 keep every default; versions 2 to 10 store the turning
// per axis as {switch, speed, amplitude} in degrees and the cones in degrees (the reader
// converts them), 11 and above in radians as the fields are listed. Later fields join at
// the versions named in the reader; the written form is always the current one.

#include <cstdint>

#include "engine/core/curves/Kovan_Curve.h"
#include "engine/core/curves/Kovan_VectorCurve.h"
#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/render/lighting/Kovan_Light.h"

class Kovan_Stream;

inline constexpr uint32_t kKovanLightRecordVersion = 12;

enum Kovan_LightKind : int32_t {
  kKovanLightKindPoint = 0,
  kKovanLightKindProjector = 1,
  kKovanLightKindSpot = 2,
  kKovanLightKindDirectional = 3,
};

// Record flag bits.
inline constexpr uint32_t kKovanLightRecordTurns = 1u << 1;
inline constexpr uint32_t kKovanLightRecordOrthographic = 1u << 2;
inline constexpr uint32_t kKovanLightRecordClockCycle = 1u << 3;
inline constexpr uint32_t kKovanLightRecordCurveColour = 1u << 4;
inline constexpr uint32_t kKovanLightRecordCurveSize = 1u << 5;
inline constexpr uint32_t kKovanLightRecordFlicker = 1u << 6;
inline constexpr uint32_t kKovanLightRecordBlink = 1u << 7;
inline constexpr uint32_t kKovanLightRecordCorona = 1u << 9;
inline constexpr uint32_t kKovanLightRecordCoronaNoDistanceCull = 1u << 10;
inline constexpr uint32_t kKovanLightRecordBoxed = 1u << 11;
inline constexpr uint32_t kKovanLightRecordEnabled = 1u << 12;
inline constexpr uint32_t kKovanLightRecordClipPlane = 1u << 13;
inline constexpr uint32_t kKovanLightRecordAngularRange = 1u << 14;
inline constexpr uint32_t kKovanLightRecordCoronaCellTest = 1u << 15;
inline constexpr uint32_t kKovanLightRecordBoxPlaced = 1u << 16;
inline constexpr uint32_t kKovanLightRecordAnimated = kKovanLightRecordCurveColour |
                                                      kKovanLightRecordCurveSize | kKovanLightRecordFlicker |
                                                      kKovanLightRecordBlink;

struct Kovan_LightRecord {
  Kovan_LightRecord();
  Kovan_LightRecord(const Kovan_LightRecord&) = delete;
  Kovan_LightRecord& operator=(const Kovan_LightRecord&) = delete;

  // False when the stream fails before the record ends (the fields read stay).
  bool Read(Kovan_Stream& stream, uint32_t version);
  void Write(Kovan_Stream& stream) const;

  int32_t m_iKind = kKovanLightKindPoint;
  uint32_t m_uFlags = 0x1108;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  float m_fViewDistance = 100.0f;
  float m_fViewFade = 10.0f;
  uint32_t m_uSwingSwitches = 0;
  Kovan_Vector3 m_xAngularSpeeds;
  Kovan_Vector3 m_xSwingAmplitudes;
  float m_fTimeOffset = 0.0f;
  float m_fRadius = 10.0f;
  float m_fInnerAngle;
  float m_fOuterAngle;
  uint32_t m_auCubeMaps[2] = {};
  float m_fCubeBlendDistance = 5.0f;
  Kovan_Bounds m_xBox{0, 0, 0, 0, 0, 0};
  Kovan_Quaternion m_xBoxOrientation;
  uint32_t m_auProjectorTextures[2] = {};
  float m_fDetailScale = 4.0f;
  float m_fNear = 0.0f;
  float m_fFar = 15.0f;
  int32_t m_iProjectorMode = 0;
  float m_fSpotOuter;
  float m_fSpotInner;
  float m_fOrthographicSize = 1.0f;
  float m_fAspect = 1.0f;
  uint32_t m_uAttachGuid = 999;
  Kovan_Vector3 m_xAttachOffset;
  uint32_t m_uAttachMarker = 0;
  uint32_t m_uShardGuid = 999;
  int32_t m_iAttachMode = 1;
  float m_fCoronaRadius = 1.0f;
  uint32_t m_uCoronaTexture = 0;
  float m_fCoronaValue = 0.0f;
  float m_afFalloff[2] = {0.0f, 1.0f};
  float m_fIntensity = 1.0f;
  Kovan_Vector3 m_xColour{1.0f, 1.0f, 1.0f};
  float m_fCyclePeriod = 10.0f;
  float m_fCycleOffset = 0.0f;
  // Minimum and maximum seconds dark, then lit.
  float m_afBlink[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float m_afProjectorColour[4] = {};
  Kovan_Vector3 m_xClipNormal{0.0f, -1.0f, 0.0f};
  Kovan_Vector3 m_xClipPoint;
  Kovan_Curve4 m_xColourCurve;
  Kovan_Curve m_xFlickerCurve;
  Kovan_ShadowSettings m_xShadow;
};

// A deep copy (the curves own their samples), made through the record's written form.
void Kovan_LightRecord_Copy(const Kovan_LightRecord& from, Kovan_LightRecord* to);

// State flag bits.
inline constexpr uint32_t kKovanLightStateLit = 1u << 0;
inline constexpr uint32_t kKovanLightStateTransition = 1u << 1;
inline constexpr uint32_t kKovanLightStateFollowedFound = 1u << 2;
inline constexpr uint32_t kKovanLightStateFollowedMissing = 1u << 3;
inline constexpr uint32_t kKovanLightStateFading = 1u << 4;

// Red, green, blue, intensity, radius.
struct Kovan_LightValues {
  float m_afValues[5] = {1.0f, 1.0f, 1.0f, 1.0f, 0.0f};
};

struct Kovan_LightState {
  // The transition start goes out relative to the game clock and comes back on it.
  bool Read(Kovan_Stream& stream, float gameClock);
  void Write(Kovan_Stream& stream, float gameClock) const;

  uint32_t m_uFlags = 0;
  Kovan_Vector3 m_xColour{1.0f, 1.0f, 1.0f};
  float m_fSizeFactor = 1.0f;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  float m_fNextBlink = 0.0f;
  float m_fFadeDirection = 1.0f;
  float m_fFadeLevel = 0.0f;
  float m_fTransitionStart = 0.0f;
  float m_fTransitionTime = 0.0f;
  uint32_t m_uTransitionMask = 0;
  Kovan_LightValues m_xStart;
  Kovan_LightValues m_xTarget;
  Kovan_LightValues m_xCurrent;
};
