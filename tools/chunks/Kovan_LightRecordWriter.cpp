/*
 * Writes light records across their versions, either as a whole record or as a bare body for a
 * record that embeds a light. Both ways go through Body, which holds the single field order and
 * tests the version at each field that came or went. Kovan_LightRecord_Write adds the version
 * word, the entity part and the optional state around it. Kovan_LightRecord_WriteBody adds none of
 * these, so its caller writes the version first.
 */
#include "tools/chunks/Kovan_LightRecordWriter.h"

#include "tools/curves/Kovan_CurveWriter.h"
#include "tools/render/Kovan_LightingChunkWriter.h"

namespace {

constexpr float kDegreesPerRadian = 57.2957795f;
constexpr uint32_t kCurveVersion = 10003;
constexpr uint32_t kFirstEntityRecordVersion = 11;
constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The pointer must reach at least count values; no count is written to the record.
void Floats(Kovan_ByteWriter& out, const float* values, int count) {
  for (int i = 0; i < count; ++i) out.F32(values[i]);
}

// Angles go out in degrees before version 11.
float Angle(const Kovan_LightRecordDesc& record, float radians) {
  // At version 10 an angle of 1 radian goes out as 57.2957795; at version 11 it stays 1.
  return record.m_uVersion < kFirstEntityRecordVersion ? radians * kDegreesPerRadian : radians;
}

void Curve(Kovan_ByteWriter& out, const std::vector<float>& values, int components) {
  // The values are a flat list, so 8 floats with 4 components make 2 samples. The division rounds
  // down, and values short of a full sample are not counted.
  const auto count = static_cast<uint32_t>(values.size()) / static_cast<uint32_t>(components);
  const std::vector<uint8_t> table =
      Kovan_CurveWriter_SampleTable(values.data(), count, components, kCurveVersion, 0);
  out.Raw(Kovan_Bytes(table.begin(), table.end()));
}

void Turning(Kovan_ByteWriter& out, const Kovan_LightRecordDesc& record) {
  // From version 11 the switches share one word, followed by all three speeds and then all three
  // amplitudes. Earlier versions write a switch, speed and amplitude for each axis in turn, so
  // switches of 5 become 1, 0 and 1.
  if (record.m_uVersion >= kFirstEntityRecordVersion) {
    out.U32(record.m_uSwingSwitches);
    Floats(out, record.m_afAngularSpeeds, 3);
    Floats(out, record.m_afSwingAmplitudes, 3);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    out.I32((record.m_uSwingSwitches >> i) & 1);
    out.F32(Angle(record, record.m_afAngularSpeeds[i])).F32(Angle(record, record.m_afSwingAmplitudes[i]));
  }
}

// The tests follow the order of the fields in the record, not the order of the versions: the
// version 8 angles come before the version 3 box. Callers make sure the version is at least 2.
void Body(Kovan_ByteWriter& out, const Kovan_LightRecordDesc& r) {
  const uint32_t v = r.m_uVersion;
  out.I32(r.m_iKind).U32(r.m_uFlags);
  Floats(out, r.m_afPosition, 3);
  Floats(out, kIdentity, 9);
  out.F32(100.0f).F32(10.0f);
  Turning(out, r);
  out.F32(r.m_fTimeOffset).F32(r.m_fRadius);
  if (v >= 8) out.F32(Angle(r, r.m_afAngles[0])).F32(Angle(r, r.m_afAngles[1]));
  if (v >= 9) out.PaddedText("cube").U32(r.m_auCubeMaps[0]);
  if (v >= 10) out.PaddedText("blurred").U32(r.m_auCubeMaps[1]).F32(r.m_fCubeBlendDistance);
  if (v >= 3) Floats(out, r.m_afBox, 6);
  Floats(out, r.m_afBoxOrientation, 4);
  out.U32(r.m_auProjectorTextures[0]).U32(r.m_auProjectorTextures[1]).F32(4.0f).F32(0.0f).F32(15.0f);
  out.I32(r.m_iProjectorMode);
  out.F32(Angle(r, r.m_afSpotCone[0])).F32(Angle(r, r.m_afSpotCone[1])).F32(1.0f).F32(1.0f);
  out.U32(r.m_uAttachGuid);
  Floats(out, r.m_afAttachOffset, 3);
  out.U32(r.m_uAttachMarker);
  if (v >= 7) out.U32(r.m_uShardGuid);
  out.I32(1).F32(r.m_fCoronaRadius).U32(r.m_uCoronaTexture);
  if (v >= 6) out.F32(r.m_fCoronaValue);
  Floats(out, r.m_afFalloff, 2);
  out.F32(r.m_fIntensity);
  Floats(out, r.m_afColour, 3);
  out.F32(r.m_fCyclePeriod).F32(r.m_fCycleOffset);
  Floats(out, r.m_afBlink, 4);
  if (v >= 4) Floats(out, r.m_afProjectorColour, 4);
  if (v >= 5) {
    Floats(out, r.m_afClipNormal, 3);
    Floats(out, r.m_afClipPoint, 3);
  }
  // Three fixed texts fill the name places that stand ahead of the curves.
  for (const char* text : {"a", "b", "c"}) out.PaddedText(text);
  Curve(out, r.m_afColourCurve, 4);
  Curve(out, r.m_afFlickerCurve, 1);
  out.Raw(Kovan_LightingChunk_ShadowSettings(r.m_xShadow));
}

}  // namespace

// The layout has no version of its own, so a change here reaches both the light record and the
// lamp record.
void Kovan_LightState_Write(Kovan_ByteWriter& out, const Kovan_LightStateDesc& state) {
  out.U32(state.m_uFlags);
  Floats(out, state.m_afColour, 3);
  out.F32(state.m_fSizeFactor);
  Floats(out, state.m_afPosition, 3);
  Floats(out, kIdentity, 9);
  out.F32(state.m_fNextBlink).F32(state.m_fFadeDirection).F32(state.m_fFadeLevel);
  out.F32(state.m_fTransitionStart).F32(state.m_fTransitionTime).U32(state.m_uTransitionMask);
  Floats(out, state.m_afValues, 15);
}

void Kovan_LightRecord_WriteBody(Kovan_ByteWriter& out, const Kovan_LightRecordDesc& record) {
  // Versions 0 and 1 have no body, so nothing is written for them.
  if (record.m_uVersion >= 2) Body(out, record);
}

Kovan_Bytes Kovan_LightRecord_Write(const Kovan_LightRecordDesc& record) {
  Kovan_ByteWriter out;
  out.U32(record.m_uVersion);
  if (record.m_uVersion >= kFirstEntityRecordVersion) out.Raw(Kovan_EntityRecord_Write(record.m_xServer));
  if (record.m_uVersion < 2) return out.Bytes();
  Body(out, record);
  // The state begins one version after the entity part, at 12. Its presence byte is written even
  // when there is no state, so version 11 ends with the body and version 12 has at least one byte
  // more.
  if (record.m_uVersion > kFirstEntityRecordVersion) {
    out.U8(record.m_bState ? 1 : 0);
    if (record.m_bState) Kovan_LightState_Write(out, record.m_xState);
  }
  return out.Bytes();
}
