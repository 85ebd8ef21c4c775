/*
 * Holds the fog as two settings objects, a base and a current one, plus an on/off switch. The
 * plain setters change the current settings, the base setters change both, and each then has the
 * fog texture updated. Distance queries go through Evaluate on the current settings, using either
 * a straight ramp or a curve with one knee. The settings can be written to and read from a stream,
 * and the "FOG " chunk loader fills them through the same setters.
 */
#include "engine/render/lighting/Kovan_Fog.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/curves/Kovan_Curve.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/render/lighting/Kovan_PC_Fog.h"

namespace {

constexpr uint32_t kFogBodyBytes = 40;
constexpr uint32_t kRampSamples = 2;
constexpr uint32_t kStoredCurveSamples = 64;

struct FogState {
  bool m_bEnabled = false;
  Kovan_FogSettings m_xCurrent;
  Kovan_FogSettings m_xBase;
};

// A function static is built on first use, so the settings exist even for a caller that runs
// during static initialisation.
FogState& State() {
  static FogState s_xState;
  return s_xState;
}

// Clamping first keeps a channel within its 8 bits, so it cannot spill into its neighbour in
// PackArgb. 0.5 gives 127.5, rounded to 128.
uint32_t Byte(float value) {
  return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Alpha is the top byte: (1, 0.5, 0) with alpha 0 packs to 0x00FF8000.
uint32_t PackArgb(const float colour[4]) {
  return Byte(colour[3]) << 24 | Byte(colour[0]) << 16 | Byte(colour[1]) << 8 | Byte(colour[2]);
}

// Weights outside 0 to 1 act as the nearest end, and the ends return the stored value exactly,
// without rounding error.
float BlendValue(float own, float target, float weight) {
  if (own == target || weight <= 0.0f) return own;
  if (weight >= 1.0f) return target;
  return (1.0f - weight) * own + weight * target;
}

// Settings own their curve, so copying them needs a second curve. Keys are added one by one to
// give the copy its own list, and the list's limits and flags are then taken over from the source.
std::unique_ptr<Kovan_Curve> CopyCurve(const Kovan_Curve& source) {
  auto curve = std::make_unique<Kovan_Curve>();
  if (const Kovan_CurveKeyList* keys = source.GetKeys()) {
    for (const Kovan_CurveKey* key = keys->first; key != nullptr; key = key->next)
      curve->AddKey(key->value, key->time);
    if (Kovan_CurveKeyList* copied = curve->GetKeys()) {
      copied->minimum = keys->minimum;
      copied->maximum = keys->maximum;
      copied->flags = keys->flags;
    }
  }
  // SetSamples carries the range along with the samples; a curve without samples needs its range
  // set separately.
  if (source.GetSampleCount() > 0)
    curve->SetSamples(source.GetSamples(), source.GetSampleCount(), source.GetRangeStart(),
                      source.GetRangeEnd());
  else
    curve->SetRange(source.GetRangeStart(), source.GetRangeEnd());
  return curve;
}

// The phantom end keys mirror their inner neighbours again after a key was inserted.
void MirrorEnds(Kovan_Curve& curve) {
  Kovan_CurveKeyList* keys = curve.GetKeys();
  if (keys == nullptr || keys->first == nullptr) return;
  Kovan_CurveKey* first = keys->first;
  Kovan_CurveKey* last = first;
  while (last->next != nullptr) last = last->next;
  // With at least three keys, both neighbours read at each end exist.
  if (first->next == nullptr || first->next->next == nullptr) return;
  // Continues the line through the two inner neighbours: inner values 0, 0.3 and 1 give ends of
  // -0.3 and 1.7.
  first->value = 2.0f * first->next->value - first->next->next->value;
  last->value = 2.0f * last->previous->value - last->previous->previous->value;
}

// Stored curves are tables: the curve's keys are written as its values at even steps.
void WriteCurveTable(Kovan_Stream& stream, const Kovan_Curve& curve) {
  float values[kStoredCurveSamples];
  for (uint32_t i = 0; i < kStoredCurveSamples; ++i)
    values[i] = curve.Evaluate(static_cast<float>(i) / static_cast<float>(kStoredCurveSamples - 1));
  Kovan_Curve table;
  table.SetSamples(values, kStoredCurveSamples, 0.0f, 1.0f);
  table.Write(stream, true, false);
}

void Changed() { Kovan_PC_UpdateFogTexture(); }

template <typename Fn>
void OnCurrent(Fn&& change) {
  change(State().m_xCurrent);
  Changed();
}

// Applies one change to base and current, so a new base shows at once, and updates the texture
// once after both.
template <typename Fn>
void OnBoth(Fn&& change) {
  change(State().m_xBase);
  change(State().m_xCurrent);
  Changed();
}

}  // namespace

Kovan_FogSettings::Kovan_FogSettings() { m_uPackedColour = PackArgb(m_afColour); }
Kovan_FogSettings::~Kovan_FogSettings() = default;
Kovan_FogSettings::Kovan_FogSettings(const Kovan_FogSettings& other) { *this = other; }

// Each field is listed by hand because the owned curve has to be copied, not shared. A new field
// must be added here too: the copy constructor, Read and Kovan_Fog_SetCurrent all go through this
// operator.
Kovan_FogSettings& Kovan_FogSettings::operator=(const Kovan_FogSettings& other) {
  if (this == &other) return *this;
  std::copy(std::begin(other.m_afColour), std::end(other.m_afColour), m_afColour);
  m_uPackedColour = other.m_uPackedColour;
  m_fNear = other.m_fNear;
  m_fFar = other.m_fFar;
  m_fDensity = other.m_fDensity;
  m_fInverseRange = other.m_fInverseRange;
  m_fFactor = other.m_fFactor;
  m_bUseCurve = other.m_bUseCurve;
  m_fKneePosition = other.m_fKneePosition;
  m_fKneeValue = other.m_fKneeValue;
  m_pxCurve = other.m_pxCurve != nullptr ? CopyCurve(*other.m_pxCurve) : nullptr;
  return *this;
}

// Alpha is forced to 0, and the packed colour is renewed along with the floats so that the two
// agree.
void Kovan_FogSettings::SetColour(float red, float green, float blue) {
  m_afColour[0] = red;
  m_afColour[1] = green;
  m_afColour[2] = blue;
  m_afColour[3] = 0.0f;
  m_uPackedColour = PackArgb(m_afColour);
}

void Kovan_FogSettings::SetNear(float distance) {
  m_fNear = distance;
  RecomputeInverse();
}

void Kovan_FogSettings::SetFar(float distance) {
  m_fFar = distance;
  RecomputeInverse();
}

// Equal distances give 1 instead of a division by zero. Near 50 and far 250 give 0.005.
void Kovan_FogSettings::RecomputeInverse() {
  m_fInverseRange = m_fFar == m_fNear ? 1.0f : 1.0f / (m_fFar - m_fNear);
}

void Kovan_FogSettings::SetFactor(float factor) { m_fFactor = std::clamp(factor, 0.0f, 1.0f); }

// Builds a ramp from 0 to the density and puts the knee into it. The density is taken as it is
// now, so it has to be set before the build.
void Kovan_FogSettings::BuildCurve() {
  m_pxCurve = std::make_unique<Kovan_Curve>();
  m_pxCurve->InitRamp(kRampSamples, 0.0f, m_fDensity, 0.0f, 1.0f);
  m_pxCurve->AddKey(m_fKneeValue, m_fKneePosition);
  MirrorEnds(*m_pxCurve);
}

void Kovan_FogSettings::SetUseCurve(bool on) {
  m_bUseCurve = on;
  // A curve already present is kept when the curve is switched on again.
  if (on == (m_pxCurve != nullptr)) return;
  if (on)
    BuildCurve();
  else
    FreeCurve();
}

// Without a curve the knee is only stored; BuildCurve picks it up when the curve is switched on.
void Kovan_FogSettings::SetCurveKnee(float position, float value) {
  m_fKneePosition = position;
  m_fKneeValue = value;
  if (m_pxCurve != nullptr) BuildCurve();
}

void Kovan_FogSettings::FreeCurve() { m_pxCurve.reset(); }

// Moves these settings towards the target in place, so repeated calls add up. The curve, its knee
// and its switch are not blended.
void Kovan_FogSettings::BlendFrom(const Kovan_FogSettings& target, float weight) {
  for (int32_t i = 0; i < 4; ++i) m_afColour[i] += (target.m_afColour[i] - m_afColour[i]) * weight;
  m_uPackedColour = PackArgb(m_afColour);
  m_fNear = BlendValue(m_fNear, target.m_fNear, weight);
  m_fFar = BlendValue(m_fFar, target.m_fFar, weight);
  m_fDensity = BlendValue(m_fDensity, target.m_fDensity, weight);
  m_fInverseRange = BlendValue(m_fInverseRange, target.m_fInverseRange, weight);
  m_fFactor = BlendValue(m_fFactor, target.m_fFactor, weight);
  // Must follow the blended distances, as the mean of two inverses is not the inverse of the mean:
  // near 0 with far 100 and far 300 at weight 0.5 gives far 200 and 0.005, not 0.00667.
  RecomputeInverse();
}

// Without the curve, near 50, far 250 and density 0.8 give 0.25 * 0.8 = 0.2 at distance 100. The
// tests at both ends keep the position within 0 to 1.
float Kovan_FogSettings::Evaluate(float distance) const {
  if (distance < m_fNear) return 0.0f;
  if (distance > m_fFar) return m_fDensity;
  const float position = (distance - m_fNear) * m_fInverseRange;
  if (!m_bUseCurve) return position * m_fDensity;
  // Curve mode without a curve, as after FreeCurve, gives no fog between near and far.
  return m_pxCurve != nullptr ? m_pxCurve->Evaluate(position) : 0.0f;
}

// The order of the fields is the stream format and has to match Read. The curve is stored only
// while it is in use.
bool Kovan_FogSettings::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kKovanFogStreamVersion);
  for (float value : m_afColour) stream.WriteFloat(value);
  stream.WriteFloat(m_fNear)
      .WriteFloat(m_fFar)
      .WriteFloat(m_fDensity)
      .WriteFloat(m_fFactor)
      .WriteFloat(m_fInverseRange);
  stream.WriteUInt32(m_uPackedColour);
  stream.WriteBool(m_bUseCurve);
  stream.WriteFloat(m_fKneePosition).WriteFloat(m_fKneeValue);
  const bool curve = m_bUseCurve && m_pxCurve != nullptr;
  stream.WriteBool(curve);
  if (curve) WriteCurveTable(stream, *m_pxCurve);
  return !stream.IsInError();
}

bool Kovan_FogSettings::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (stream.IsInError() || version > kKovanFogStreamVersion) return false;
  // Everything is read into a temporary, so a stream that fails halfway leaves these settings
  // untouched.
  Kovan_FogSettings read;
  for (float& value : read.m_afColour) stream.ReadFloat(value);
  stream.ReadFloat(read.m_fNear).ReadFloat(read.m_fFar).ReadFloat(read.m_fDensity).ReadFloat(read.m_fFactor);
  stream.ReadFloat(read.m_fInverseRange).ReadUInt32(read.m_uPackedColour);
  uint8_t useCurve = 0, curvePresent = 0;
  stream.ReadUInt8(useCurve)
      .ReadFloat(read.m_fKneePosition)
      .ReadFloat(read.m_fKneeValue)
      .ReadUInt8(curvePresent);
  read.m_bUseCurve = useCurve != 0;
  if (curvePresent != 0) {
    // The curve comes back as the stored table, not as keys; a later SetCurveKnee replaces it with
    // a newly built one.
    read.m_pxCurve = std::make_unique<Kovan_Curve>();
    if (!read.m_pxCurve->Read(stream)) return false;
  }
  if (stream.IsInError()) return false;
  *this = read;
  return true;
}

// Changes made directly through these references do not update the fog texture, unlike those made
// through the setters below.
Kovan_FogSettings& Kovan_Fog_GetCurrent() { return State().m_xCurrent; }
Kovan_FogSettings& Kovan_Fog_GetBase() { return State().m_xBase; }
bool Kovan_Fog_IsEnabled() { return State().m_bEnabled; }

void Kovan_Fog_SetEnabled(bool enabled) {
  State().m_bEnabled = enabled;
  Changed();
}

void Kovan_Fog_SetUseCurve(bool on) {
  OnCurrent([on](Kovan_FogSettings& fog) { fog.SetUseCurve(on); });
}
void Kovan_Fog_SetDensity(float density) {
  OnCurrent([density](Kovan_FogSettings& fog) { fog.SetDensity(density); });
}
void Kovan_Fog_SetFactor(float factor) {
  OnCurrent([factor](Kovan_FogSettings& fog) { fog.SetFactor(factor); });
}
void Kovan_Fog_SetColour(float red, float green, float blue) {
  OnCurrent([=](Kovan_FogSettings& fog) { fog.SetColour(red, green, blue); });
}
void Kovan_Fog_SetNear(float distance) {
  OnCurrent([distance](Kovan_FogSettings& fog) { fog.SetNear(distance); });
}
void Kovan_Fog_SetFar(float distance) {
  OnCurrent([distance](Kovan_FogSettings& fog) { fog.SetFar(distance); });
}
void Kovan_Fog_SetBaseColourFromVector(const float rgb[3]) {
  OnBoth([rgb](Kovan_FogSettings& fog) { fog.SetColour(rgb[0], rgb[1], rgb[2]); });
}
void Kovan_Fog_SetBaseNear(float distance) {
  OnBoth([distance](Kovan_FogSettings& fog) { fog.SetNear(distance); });
}
void Kovan_Fog_SetBaseFar(float distance) {
  OnBoth([distance](Kovan_FogSettings& fog) { fog.SetFar(distance); });
}
void Kovan_Fog_SetBaseDensity(float density) {
  OnBoth([density](Kovan_FogSettings& fog) { fog.SetDensity(density); });
}
void Kovan_Fog_SetBaseFactor(float factor) {
  OnBoth([factor](Kovan_FogSettings& fog) { fog.SetFactor(factor); });
}
void Kovan_Fog_SetBaseCurveKnee(float position, float value) {
  OnBoth([=](Kovan_FogSettings& fog) { fog.SetCurveKnee(position, value); });
}
// Replaces the current settings as a whole, curve included, and leaves the base alone.
void Kovan_Fog_SetCurrent(const Kovan_FogSettings& settings) {
  OnCurrent([&settings](Kovan_FogSettings& fog) { fog = settings; });
}

// The curve switch stays as it was, and the fog texture is not updated.
void Kovan_Fog_FreeCurves() {
  State().m_xBase.FreeCurve();
  State().m_xCurrent.FreeCurve();
}

void Kovan_Fog_Init() { Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("FOG "), Kovan_ChunkLoader_FOG); }

void Kovan_Fog_Shutdown() {
  // The loader is taken out of the table before the curves are freed.
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("FOG "), nullptr);
  Kovan_Fog_FreeCurves();
}

float Kovan_Fog_Amount(float distance) {
  return State().m_bEnabled ? State().m_xCurrent.Evaluate(distance) : 0.0f;
}

// Fog that is enabled with a density of 0 counts as inactive.
bool Kovan_Fog_IsActive() { return State().m_bEnabled && State().m_xCurrent.m_fDensity > 0.0f; }

bool Kovan_ChunkLoader_FOG(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const uint32_t flags = header.Word(3);
  Kovan_Fog_SetEnabled((flags & kKovanFogChunkEnabled) != 0);
  Kovan_Fog_SetUseCurve((flags & kKovanFogChunkUseCurve) != 0);
  // A chunk of another version is accepted, but only its two flags take effect.
  if (header.Version() != kKovanFogChunkBodyVersion) return true;
  // Ten floats of 4 bytes. On this or a read failure the flags are already applied, while the
  // distances, colour and knee keep their old values.
  if (Kovan_Resource_GetChunkBytesLeft(fileIndex) < kFogBodyBytes) return false;
  Kovan_FileInputStream stream(fileIndex);
  float body[10] = {};
  for (float& value : body) stream.ReadFloat(value);
  if (stream.IsInError()) return false;
  // Only the first three floats are used; body[3] is read to keep the later ones in place.
  Kovan_Fog_SetBaseColourFromVector(body);
  Kovan_Fog_SetBaseNear(body[4]);
  Kovan_Fog_SetBaseFar(body[5]);
  Kovan_Fog_SetBaseDensity(body[6]);
  Kovan_Fog_SetBaseFactor(body[7]);
  // Comes after the density because it rebuilds an existing curve, and BuildCurve reads the
  // density.
  Kovan_Fog_SetBaseCurveKnee(body[8], body[9]);
  return true;
}
