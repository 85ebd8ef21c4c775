/*
 * Writes lights, probes, fog and shadow settings as chunks or bare byte streams. Fields go out in
 * a fixed order, with zero runs holding the places of those the descriptions do not supply. Probes
 * take an extra step before writing: they are split at medians into a tree stored by node number,
 * with each split axis hidden in the low bits of the y coordinate. Fog has two layouts, a chunk
 * and a stream, and their fields differ.
 */
#include "tools/render/Kovan_LightingChunkWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "tools/curves/Kovan_CurveWriter.h"

namespace {

constexpr int32_t kLiteVersion = 0;
constexpr uint32_t kLiteHeaderValue = 0x41a00000;  // 20.0f
constexpr uint32_t kGisnFlags = 0x2;
constexpr int32_t kGisnVersionWithWord = 3;
constexpr uint32_t kCurveVersion = 10003;

void WriteDefinition(Kovan_ByteWriter& body, const Kovan_LightDefinitionDesc& d) {
  for (float v : d.m_afPosition) body.F32(v);
  // The zero runs keep the fields behind them at their offsets, so their lengths are part of the
  // layout.
  body.Zeros(12);
  for (float v : d.m_afColour) body.F32(v);
  body.F32(d.m_fIntensity).F32(d.m_fRadius);
  body.Zeros(8);
  body.F32(d.m_fDarkeningStrength);
  for (float v : d.m_afBox) body.F32(v);
  body.U32(d.m_uFlags);
  body.Zeros(24);
}

float Axis(const Kovan_ProbeSampleDesc& s, int32_t axis) { return s.m_afPosition[axis]; }

// Replaces the two lowest bits of y's bit pattern with the axis, which must be 0 to 3 to stay
// inside them. For 1.0f, 0x3F800000, axis 2 gives 0x3F800002, about 1.00000024, so the position
// barely moves.
float WithAxisBits(float y, int32_t axis) {
  return std::bit_cast<float>((std::bit_cast<uint32_t>(y) & ~3u) | static_cast<uint32_t>(axis));
}

// The range must not be empty, because the bounds start from s[first]. On a tie the lower axis
// wins: extents of 4, 1 and 4 give axis 0.
int32_t WidestAxis(const std::vector<Kovan_ProbeSampleDesc>& s, size_t first, size_t end) {
  float low[3], high[3];
  for (int32_t a = 0; a < 3; ++a) low[a] = high[a] = Axis(s[first], a);
  for (size_t i = first; i < end; ++i)
    for (int32_t a = 0; a < 3; ++a) {
      low[a] = std::min(low[a], Axis(s[i], a));
      high[a] = std::max(high[a], Axis(s[i], a));
    }
  int32_t best = 0;
  for (int32_t a = 1; a < 3; ++a)
    if (high[a] - low[a] > high[best] - low[best]) best = a;
  return best;
}

// Node `node` takes the median of [first, end) along the widest axis; the lower half
// goes under 2 node, the upper under 2 node + 1.
void Place(std::vector<Kovan_ProbeSampleDesc>& pool, size_t first, size_t end, size_t node,
           std::vector<Kovan_ProbeSampleDesc>& out) {
  if (first >= end || node >= out.size()) return;
  const int32_t axis = WidestAxis(pool, first, end);
  // Just this node's range is reordered, so ranges handled by other branches stay as they are.
  // Samples with equal coordinates may end up on either side of the split.
  std::sort(pool.begin() + static_cast<std::ptrdiff_t>(first),
            pool.begin() + static_cast<std::ptrdiff_t>(end),
            [axis](const Kovan_ProbeSampleDesc& a, const Kovan_ProbeSampleDesc& b) {
              return Axis(a, axis) < Axis(b, axis);
            });
  // With an even count the lower half is the larger: of four samples, two go below the median and
  // one above.
  const size_t middle = first + (end - first) / 2;
  out[node] = pool[middle];
  // The axis is stored in y whichever axis was split, and in the output copy alone, so the pool's
  // coordinates keep their cleared bits for the sorts further down.
  out[node].m_afPosition[1] = WithAxisBits(out[node].m_afPosition[1], axis);
  Place(pool, first, middle, 2 * node, out);
  Place(pool, middle + 1, end, 2 * node + 1, out);
}

}  // namespace

void Kovan_LightingChunk_AddLights(Kovan_ChunkWriter& chunks, const Kovan_LightSetDesc& lights) {
  Kovan_ByteWriter body;
  for (float v : lights.m_afAmbient) body.F32(v);
  body.Zeros(16);
  for (const Kovan_LightDefinitionDesc& d : lights.m_axDefinitions) WriteDefinition(body, d);
  // The count travels in the header words, not in the body. An override changes that word alone;
  // the definitions are still written in full.
  const uint32_t count = lights.m_iCountOverride >= 0 ? static_cast<uint32_t>(lights.m_iCountOverride)
                                                      : static_cast<uint32_t>(lights.m_axDefinitions.size());
  chunks.Add("LITE", kLiteVersion, {0, count, kLiteHeaderValue, kLiteHeaderValue, kLiteHeaderValue},
             body.Bytes());
}

std::vector<Kovan_ProbeSampleDesc> Kovan_LightingChunk_ArrangeProbes(
    const std::vector<Kovan_ProbeSampleDesc>& samples) {
  if (samples.empty()) return {};
  // The axis bits change y itself: every y starts with them clear, so a node's bits never
  // carry it past a sample of the other side.
  std::vector<Kovan_ProbeSampleDesc> pool = samples;
  for (Kovan_ProbeSampleDesc& s : pool) s.m_afPosition[1] = WithAxisBits(s.m_afPosition[1], 0);
  // Nodes are numbered from 1, so slot 0 is never placed and stays a copy of the first sample,
  // with its y bits as given.
  std::vector<Kovan_ProbeSampleDesc> out(samples.size() + 1, samples.front());
  Place(pool, 0, pool.size(), 1, out);
  return out;
}

void Kovan_LightingChunk_AddProbes(Kovan_ChunkWriter& chunks, int32_t version,
                                   const std::vector<Kovan_ProbeSampleDesc>& samples) {
  const std::vector<Kovan_ProbeSampleDesc> arranged = Kovan_LightingChunk_ArrangeProbes(samples);
  Kovan_ByteWriter body;
  if (version >= kGisnVersionWithWord) body.U32(0);
  for (const Kovan_ProbeSampleDesc& s : arranged) {
    for (float v : s.m_afPosition) body.F32(v);
    for (float v : s.m_afCoefficients) body.F32(v);
  }
  // The count includes slot 0, so five samples are announced as six records, while an empty list
  // gives a count of 0.
  chunks.Add("GISN", version, {kGisnFlags, static_cast<uint32_t>(arranged.size())}, body.Bytes());
}

void Kovan_LightingChunk_AddFog(Kovan_ChunkWriter& chunks, int32_t version, const Kovan_FogDesc& fog) {
  // Bit 0 is the enabled flag and bit 1 the curve flag, so a fog with both set has flags 3.
  const uint32_t flags = (fog.m_bEnabled ? 1u : 0u) | (fog.m_bUseCurve ? 2u : 0u);
  Kovan_ByteWriter body;
  // Other versions get the header and its flags with an empty body.
  if (version == 1) {
    for (float v : fog.m_afColour) body.F32(v);
    body.F32(0.0f).F32(fog.m_fNear).F32(fog.m_fFar).F32(fog.m_fDensity).F32(fog.m_fFactor);
    body.F32(fog.m_fKneePosition).F32(fog.m_fKneeValue);
  }
  chunks.Add("FOG ", version, {flags}, body.Bytes());
}

Kovan_Bytes Kovan_LightingChunk_FogStream(const Kovan_FogDesc& fog, const std::vector<float>& curveSamples) {
  Kovan_ByteWriter out;
  out.U32(1);
  for (float v : fog.m_afColour) out.F32(v);
  out.F32(0.0f);
  // Equal near and far distances would divide by zero, so 1 is written for them. Otherwise near 10
  // and far 60 give 1 / 50 = 0.02.
  const float inverse = fog.m_fFar == fog.m_fNear ? 1.0f : 1.0f / (fog.m_fFar - fog.m_fNear);
  out.F32(fog.m_fNear).F32(fog.m_fFar).F32(fog.m_fDensity).F32(fog.m_fFactor).F32(inverse);
  out.U32(0);
  // The samples decide whether there is a curve; m_bUseCurve is not read here. Both flag bytes get
  // the same value, and the table follows only when they are 1.
  const bool curve = !curveSamples.empty();
  out.U8(curve ? 1 : 0).F32(fog.m_fKneePosition).F32(fog.m_fKneeValue).U8(curve ? 1 : 0);
  if (curve) {
    const std::vector<uint8_t> table = Kovan_CurveWriter_SampleTable(
        curveSamples.data(), static_cast<uint32_t>(curveSamples.size()), 1, kCurveVersion, 0);
    out.Raw(Kovan_Bytes(table.begin(), table.end()));
  }
  return out.Bytes();
}

Kovan_Bytes Kovan_LightingChunk_ShadowSettings(const Kovan_ShadowSettingsDesc& shadow) {
  Kovan_ByteWriter out;
  out.U32(shadow.m_uVersion).U32(shadow.m_uFlags).F32(shadow.m_fStrength).F32(shadow.m_fHeightOffset);
  // Version 0 ends after 16 bytes, and later versions add the softness for 20. The version is the
  // first word, so a reader can tell the two apart.
  if (shadow.m_uVersion >= 1) out.F32(shadow.m_fSoftness);
  return out.Bytes();
}
