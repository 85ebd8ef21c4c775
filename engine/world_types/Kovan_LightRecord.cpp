/*
 * Turns a placed light's record and its run-time state into stream bytes and back. Reading a
 * record takes a version and branches on it, so older layouts load into the same fields and a
 * field the version lacks keeps the value it had; writing has a single layout, the newest. The
 * order of the stream calls is the format, so a field added to the writer needs its place in the
 * reader too, behind a version test. Copying a record runs both halves over a memory buffer. The
 * state has no version and rebases its transition start on the game clock.
 */
#include "engine/world_types/Kovan_LightRecord.h"

#include <cmath>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/render/deferred/Kovan_ShadowSettingsStream.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRadiansPerDegree = kPi / 180.0f;
constexpr uint32_t kCurveSamples = 16;
constexpr uint32_t kFirstRecordVersion = 2;
// Two things change at this version: the unit of the stored angles, and the turning block, which
// goes from three per-axis groups to one mask and two vectors.
constexpr uint32_t kRadiansVersion = 11;
// These texts sit between the clip plane and the curves. The reader skips them and the writer puts
// null texts in their place, so the curves stay where the reader looks for them.
constexpr uint32_t kDroppedTexts = 3;

// The stream order is minimum and maximum for each axis in turn, not one corner and then the
// other.
void ReadBox(Kovan_Stream& stream, Kovan_Bounds& b) {
  stream.ReadFloat(b.minX).ReadFloat(b.maxX).ReadFloat(b.minY).ReadFloat(b.maxY).ReadFloat(b.minZ).ReadFloat(
      b.maxZ);
}

void WriteBox(Kovan_Stream& stream, const Kovan_Bounds& b) {
  stream.WriteFloat(b.minX)
      .WriteFloat(b.maxX)
      .WriteFloat(b.minY)
      .WriteFloat(b.maxY)
      .WriteFloat(b.minZ)
      .WriteFloat(b.maxZ);
}

void ReadFloats(Kovan_Stream& stream, float* values, int count) {
  for (int i = 0; i < count; ++i) stream.ReadFloat(values[i]);
}

void WriteFloats(Kovan_Stream& stream, const float* values, int count) {
  for (int i = 0; i < count; ++i) stream.WriteFloat(values[i]);
}

// Any index other than 0 or 1 gives z, so callers must stay within 0 to 2.
float* Axis(Kovan_Vector3& v, int i) { return i == 0 ? &v.x : i == 1 ? &v.y : &v.z; }

// Versions 2 to 10: per axis a switch, a speed and an amplitude, in degrees.
void ReadOldTurning(Kovan_Stream& stream, Kovan_LightRecord& record) {
  // Cleared first because the loop ORs bits in; a bit left from earlier contents would otherwise
  // survive.
  record.m_uSwingSwitches = 0;
  for (int i = 0; i < 3; ++i) {
    int32_t swing = 0;
    float speed = 0.0f;
    float amplitude = 0.0f;
    stream.ReadInt32(swing).ReadFloat(speed).ReadFloat(amplitude);
    // Any nonzero switch counts as on. Switches 1, 0, 1 for x, y, z give a mask of 1 | 4 = 5.
    if (swing != 0) record.m_uSwingSwitches |= 1u << i;
    *Axis(record.m_xAngularSpeeds, i) = speed * kRadiansPerDegree;
    *Axis(record.m_xSwingAmplitudes, i) = amplitude * kRadiansPerDegree;
  }
}

void ReadCubeMaps(Kovan_Stream& stream, Kovan_LightRecord& record, uint32_t version) {
  // A text stands before each map id and is stepped over. The first pair joins at version 9, the
  // second with the blend distance at 10; version 9 therefore reads one pair and leaves the second
  // id alone.
  if (version >= 9) stream.SkipString().ReadUInt32(record.m_auCubeMaps[0]);
  if (version >= 10)
    stream.SkipString().ReadUInt32(record.m_auCubeMaps[1]).ReadFloat(record.m_fCubeBlendDistance);
}

void ReadProjector(Kovan_Stream& stream, Kovan_LightRecord& record, uint32_t version) {
  // From version 11 the factor is 1 and the cone angles pass unchanged; in version 10 a stored 45
  // becomes about 0.785.
  const float toRadians = version < kRadiansVersion ? kRadiansPerDegree : 1.0f;
  stream.ReadUInt32(record.m_auProjectorTextures[0]).ReadUInt32(record.m_auProjectorTextures[1]);
  stream.ReadFloat(record.m_fDetailScale).ReadFloat(record.m_fNear).ReadFloat(record.m_fFar);
  stream.ReadInt32(record.m_iProjectorMode).ReadFloat(record.m_fSpotOuter).ReadFloat(record.m_fSpotInner);
  record.m_fSpotOuter *= toRadians;
  record.m_fSpotInner *= toRadians;
  stream.ReadFloat(record.m_fOrthographicSize).ReadFloat(record.m_fAspect);
}

void ReadAttachment(Kovan_Stream& stream, Kovan_LightRecord& record, uint32_t version) {
  stream.ReadUInt32(record.m_uAttachGuid)
      .ReadVector3(record.m_xAttachOffset)
      .ReadUInt32(record.m_uAttachMarker);
  // This id joined in the middle of the block, so it has to be read before the attach mode.
  // Reading it for version 6 would shift every later field by four bytes.
  if (version >= 7) stream.ReadUInt32(record.m_uShardGuid);
  stream.ReadInt32(record.m_iAttachMode)
      .ReadFloat(record.m_fCoronaRadius)
      .ReadUInt32(record.m_uCoronaTexture);
  if (version >= 6) stream.ReadFloat(record.m_fCoronaValue);
}

void ReadColour(Kovan_Stream& stream, Kovan_LightRecord& record, uint32_t version) {
  stream.ReadFloat(record.m_afFalloff[0]).ReadFloat(record.m_afFalloff[1]).ReadFloat(record.m_fIntensity);
  stream.ReadVector3(record.m_xColour).ReadFloat(record.m_fCyclePeriod).ReadFloat(record.m_fCycleOffset);
  ReadFloats(stream, record.m_afBlink, 4);
  if (version >= 4) ReadFloats(stream, record.m_afProjectorColour, 4);
  if (version >= 5) stream.ReadVector3(record.m_xClipNormal).ReadVector3(record.m_xClipPoint);
}

}  // namespace

// Sets the defaults that need arithmetic or a call; the plain ones are initialised in the class.
// Angles are held in radians here, so 200 degrees is stored as about 3.49.
Kovan_LightRecord::Kovan_LightRecord()
    : m_fInnerAngle(kPi),
      m_fOuterAngle(200.0f * kRadiansPerDegree),
      m_fSpotOuter(kPi / 4.0f),
      m_fSpotInner(kPi / 8.0f) {
  m_xAngularSpeeds = {10.0f * kRadiansPerDegree, 10.0f * kRadiansPerDegree, 10.0f * kRadiansPerDegree};
  m_xSwingAmplitudes = m_xAngularSpeeds;
  // Sixteen samples of four channels make 64 floats, all 1, so the default colour curve is flat.
  float white[kCurveSamples * 4];
  for (float& value : white) value = 1.0f;
  m_xColourCurve.SetSamples(white, kCurveSamples, 0.0f, 1.0f);
  m_xFlickerCurve.InitRamp(kCurveSamples, 0.0f, 0.0f, 0.0f, 1.0f);
}

bool Kovan_LightRecord::Read(Kovan_Stream& stream, uint32_t version) {
  // Success with nothing consumed or changed: a new record keeps its constructor values, a reused
  // one keeps what it held.
  if (version < kFirstRecordVersion) return true;
  stream.ReadInt32(m_iKind).ReadUInt32(m_uFlags).ReadVector3(m_xPosition).ReadMatrix33(m_xOrientation);
  stream.ReadFloat(m_fViewDistance).ReadFloat(m_fViewFade);
  if (version >= kRadiansVersion) {
    stream.ReadUInt32(m_uSwingSwitches).ReadVector3(m_xAngularSpeeds).ReadVector3(m_xSwingAmplitudes);
  } else {
    ReadOldTurning(stream, *this);
  }
  stream.ReadFloat(m_fTimeOffset).ReadFloat(m_fRadius);
  if (version >= 8) {
    stream.ReadFloat(m_fInnerAngle).ReadFloat(m_fOuterAngle);
    // The conversion sits inside the version 8 test on purpose. Below version 8 the angles are
    // still the defaults, already in radians, and scaling them again would shrink 3.49 to about
    // 0.061.
    if (version < kRadiansVersion) {
      m_fInnerAngle *= kRadiansPerDegree;
      m_fOuterAngle *= kRadiansPerDegree;
    }
  }
  ReadCubeMaps(stream, *this, version);
  // The box joined at version 3, but its orientation is read for every version from 2 on.
  if (version >= 3) ReadBox(stream, m_xBox);
  stream.ReadQuaternion(m_xBoxOrientation);
  ReadProjector(stream, *this, version);
  ReadAttachment(stream, *this, version);
  ReadColour(stream, *this, version);
  for (uint32_t i = 0; i < kDroppedTexts; ++i) stream.SkipString();
  // The error test comes before the curves, and the first failure ends the chain, so no later part
  // is read from a position that is already wrong.
  if (stream.IsInError() || !m_xColourCurve.Read(stream) || !m_xFlickerCurve.Read(stream)) return false;
  return Kovan_ShadowSettings_Read(stream, &m_xShadow) && !stream.IsInError();
}

// Writes every field without a test, as the reader expects them at the current version. The
// version number itself is not written here; the caller has to keep it beside the record.
void Kovan_LightRecord::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(m_iKind).WriteUInt32(m_uFlags).WriteVector3(m_xPosition).WriteMatrix33(m_xOrientation);
  stream.WriteFloat(m_fViewDistance).WriteFloat(m_fViewFade);
  stream.WriteUInt32(m_uSwingSwitches).WriteVector3(m_xAngularSpeeds).WriteVector3(m_xSwingAmplitudes);
  stream.WriteFloat(m_fTimeOffset).WriteFloat(m_fRadius).WriteFloat(m_fInnerAngle).WriteFloat(m_fOuterAngle);
  // The null text fills the place of the string the reader skips before each cube map id.
  stream.WritePaddedText(nullptr).WriteUInt32(m_auCubeMaps[0]);
  stream.WritePaddedText(nullptr).WriteUInt32(m_auCubeMaps[1]).WriteFloat(m_fCubeBlendDistance);
  WriteBox(stream, m_xBox);
  stream.WriteQuaternion(m_xBoxOrientation);
  stream.WriteUInt32(m_auProjectorTextures[0]).WriteUInt32(m_auProjectorTextures[1]);
  stream.WriteFloat(m_fDetailScale).WriteFloat(m_fNear).WriteFloat(m_fFar);
  stream.WriteInt32(m_iProjectorMode).WriteFloat(m_fSpotOuter).WriteFloat(m_fSpotInner);
  stream.WriteFloat(m_fOrthographicSize).WriteFloat(m_fAspect);
  stream.WriteUInt32(m_uAttachGuid).WriteVector3(m_xAttachOffset).WriteUInt32(m_uAttachMarker);
  stream.WriteUInt32(m_uShardGuid).WriteInt32(m_iAttachMode).WriteFloat(m_fCoronaRadius);
  stream.WriteUInt32(m_uCoronaTexture).WriteFloat(m_fCoronaValue);
  stream.WriteFloat(m_afFalloff[0]).WriteFloat(m_afFalloff[1]).WriteFloat(m_fIntensity);
  stream.WriteVector3(m_xColour).WriteFloat(m_fCyclePeriod).WriteFloat(m_fCycleOffset);
  WriteFloats(stream, m_afBlink, 4);
  WriteFloats(stream, m_afProjectorColour, 4);
  stream.WriteVector3(m_xClipNormal).WriteVector3(m_xClipPoint);
  for (uint32_t i = 0; i < kDroppedTexts; ++i) stream.WritePaddedText(nullptr);
  m_xColourCurve.Write(stream);
  m_xFlickerCurve.Write(stream, true, false);
  Kovan_ShadowSettings_Write(stream, m_xShadow);
}

void Kovan_LightRecord_Copy(const Kovan_LightRecord& from, Kovan_LightRecord* to) {
  if (&from == to) return;
  Kovan_BufferStream image(1024);
  from.Write(image);
  // Writing leaves the position at the end of the image, so it must go back to the start before
  // reading.
  image.Seek(0);
  // The image holds no version, so the reader is told the current one; a lower number would take
  // branches that do not match these bytes.
  to->Read(image, kKovanLightRecordVersion);
}

namespace {

void ReadValues(Kovan_Stream& stream, Kovan_LightValues& values) { ReadFloats(stream, values.m_afValues, 5); }
void WriteValues(Kovan_Stream& stream, const Kovan_LightValues& values) {
  WriteFloats(stream, values.m_afValues, 5);
}

}  // namespace

bool Kovan_LightState::Read(Kovan_Stream& stream, float gameClock) {
  stream.ReadUInt32(m_uFlags).ReadVector3(m_xColour).ReadFloat(m_fSizeFactor);
  stream.ReadVector3(m_xPosition).ReadMatrix33(m_xOrientation);
  stream.ReadFloat(m_fNextBlink).ReadFloat(m_fFadeDirection).ReadFloat(m_fFadeLevel);
  stream.ReadFloat(m_fTransitionStart).ReadFloat(m_fTransitionTime).ReadUInt32(m_uTransitionMask);
  ReadValues(stream, m_xStart);
  ReadValues(stream, m_xTarget);
  ReadValues(stream, m_xCurrent);
  // Read to step over its bytes, then dropped: unlike the transition start, it was written without
  // being made relative to the clock.
  m_fNextBlink = 0.0f;
  // Undoes the subtraction in Write. A transition begun at 100 and saved at clock 103 is stored as
  // -3; loaded at clock 20 it starts at 17, so three seconds of it have still passed.
  m_fTransitionStart += gameClock;
  return !stream.IsInError();
}

void Kovan_LightState::Write(Kovan_Stream& stream, float gameClock) const {
  stream.WriteUInt32(m_uFlags).WriteVector3(m_xColour).WriteFloat(m_fSizeFactor);
  stream.WriteVector3(m_xPosition).WriteMatrix33(m_xOrientation);
  stream.WriteFloat(m_fNextBlink).WriteFloat(m_fFadeDirection).WriteFloat(m_fFadeLevel);
  stream.WriteFloat(m_fTransitionStart - gameClock)
      .WriteFloat(m_fTransitionTime)
      .WriteUInt32(m_uTransitionMask);
  WriteValues(stream, m_xStart);
  WriteValues(stream, m_xTarget);
  WriteValues(stream, m_xCurrent);
}
