/*
 * Keeps the level's probe samples in one array and turns them, together with the dynamic lights,
 * into coefficient sets for a point. The chunk loader replaces the array, FindNearest searches it
 * as a tree in which node n has children 2n and 2n + 1, and SampleSet blends what it finds.
 * LightSet gathers the lights through the light tree. Kovan_Lighting_ProbeSample sits on top:
 * SetPosition decides whether its cached sets still hold, and Apply computes what is missing and
 * overwrites the single published record.
 */
#include "engine/render/lighting/Kovan_LightingProbes.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/render/Kovan_Render_LoadLog.h"
#include "engine/render/lighting/Kovan_Light.h"

namespace {

// Versions 0 to 3 are accepted.
constexpr int32_t kGisnVersions = 4;
constexpr uint32_t kGisnRequiredFlag = 0x2;
// From this version on, one extra word precedes the samples and is skipped.
constexpr int32_t kGisnVersionWithWord = 3;
constexpr int32_t kSearchStack = 32;
constexpr float kWeightBias = 0.001f;
// With these scales a direction straight towards a single light receives 12/17 of its faded
// colour, and the opposite direction -4/17, which the clamp in ColourForDirection turns into 0.
constexpr float kLightConstantScale = 4.0f / 17.0f;
constexpr float kLightLinearScale = 8.0f / 17.0f;
constexpr float kCachedMoveSquared = 0.01f;

std::vector<Kovan_Lighting_Probe>& Samples() {
  static std::vector<Kovan_Lighting_Probe> s_axSamples;
  return s_axSamples;
}

float Axis(const Kovan_Vector3& v, int32_t axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

bool HasChildren(int32_t node, int32_t count) { return 2 * node + 1 <= count - 1; }

// The best samples so far, unsorted, with squared distances. m_iFarthest must be brought up to
// date after each change, since it is both the slot to replace and the search's pruning limit. The
// pointers lead into the sample array, so they don't survive a new load.
struct Nearest {
  float m_afDistance[kKovanProbeNearestCount] = {};
  const Kovan_Lighting_Probe* m_apxSample[kKovanProbeNearestCount] = {};
  int32_t m_iHeld = 0;
  int32_t m_iFarthest = 0;

  void FindFarthest() {
    m_iFarthest = 0;
    for (int32_t i = 1; i < m_iHeld; ++i)
      if (m_afDistance[i] > m_afDistance[m_iFarthest]) m_iFarthest = i;
  }
  bool Full() const { return m_iHeld == kKovanProbeNearestCount; }
  // Fills free slots first, then replaces the farthest entry. At equal distance the sample already
  // held stays.
  void Offer(const Kovan_Lighting_Probe& sample, float s) {
    if (!Full()) {
      m_afDistance[m_iHeld] = s;
      m_apxSample[m_iHeld++] = &sample;
      FindFarthest();
    } else if (s < m_afDistance[m_iFarthest]) {
      m_afDistance[m_iFarthest] = s;
      m_apxSample[m_iFarthest] = &sample;
      FindFarthest();
    }
  }
};

// Expects at least two entries, because it reads index 1 as the root without a check.
Nearest FindNearest(const std::vector<Kovan_Lighting_Probe>& samples, const Kovan_Vector3& point) {
  const int32_t count = static_cast<int32_t>(samples.size());
  Nearest nearest;
  // The 0 in the bottom slot ends the loop when it is popped, as index 0 is not a node.
  int32_t stack[kSearchStack] = {0};
  int32_t depth = 1;
  int32_t node = 1;
  while (node != 0) {
    const Kovan_Lighting_Probe& sample = samples[static_cast<size_t>(node)];
    const int32_t axis = sample.SplitAxis();
    const float d = Axis(point, axis) - Axis(sample.m_xPosition, axis);
    // A node k levels below the root is reached with at most k + 1 entries on the stack, the
    // closing 0 included, so the 32 slots are enough for 30 levels of nodes with children.
    if (HasChildren(node, count) && depth + 2 <= kSearchStack) {
      const int32_t nearChild = d > 0.0f ? 2 * node + 1 : 2 * node;
      const int32_t farChild = d > 0.0f ? 2 * node : 2 * node + 1;
      // The far side can hold something nearer only if the splitting plane is closer than the
      // farthest held sample: with d = 3 that distance squared must exceed 9. Until six are held
      // it is searched regardless. The far child goes on first so that the near one is popped
      // first, which shrinks the limit early.
      if (!nearest.Full() || nearest.m_afDistance[nearest.m_iFarthest] > d * d) stack[depth++] = farChild;
      stack[depth++] = nearChild;
    }
    nearest.Offer(sample, (point - sample.m_xPosition).LengthSquared());
    node = stack[--depth];
  }
  return nearest;
}

// Three position floats and twelve terms make the 60 bytes of a stored sample. A failed read
// leaves the sample partly filled, so the caller has to discard it.
bool ReadSample(Kovan_Stream& stream, Kovan_Lighting_Probe& sample) {
  stream.ReadFloat(sample.m_xPosition.x).ReadFloat(sample.m_xPosition.y).ReadFloat(sample.m_xPosition.z);
  for (float& term : sample.m_xSet.m_af) stream.ReadFloat(term);
  return !stream.IsInError();
}

void Zero(Kovan_Lighting_CoefficientSet& set) { set = Kovan_Lighting_CoefficientSet{}; }

}  // namespace

void Kovan_Lighting_CoefficientSet::Add(const Kovan_Lighting_CoefficientSet& other) {
  for (int32_t i = 0; i < 12; ++i) m_af[i] += other.m_af[i];
}

float Kovan_Lighting_CoefficientSet::Evaluate(int32_t channel, const Kovan_Vector3& n) const {
  return At(channel, 0) + n.x * At(channel, 1) + n.y * At(channel, 2) + n.z * At(channel, 3);
}

Kovan_Vector3 Kovan_Math_LinearRgbDirection(const Kovan_Lighting_CoefficientSet& set) {
  Kovan_Vector3 direction;
  for (int32_t channel = 0; channel < 3; ++channel)
    direction = direction + Kovan_Vector3{set.At(channel, 1), set.At(channel, 2), set.At(channel, 3)};
  direction.Normalise();
  return direction;
}

int32_t Kovan_Lighting_Probe::SplitAxis() const {
  // The two bits shift y by at most three units in the last place, so the position can be used
  // without masking them out.
  return static_cast<int32_t>(std::bit_cast<uint32_t>(m_xPosition.y) & 3u);
}

namespace Kovan_Lighting_ProbeTree {

// Has to run before a level with this chunk is loaded, since it registers the loader.
void Init() {
  Samples().clear();
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("GISN"), Kovan_ChunkLoader_GISN);
}

void Reset() {
  Samples().clear();
  // Clearing alone would keep the vector's capacity, and with it the old level's memory.
  Samples().shrink_to_fit();
}

void Shutdown() {
  Reset();
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("GISN"), nullptr);
}

int32_t GetCount() { return static_cast<int32_t>(Samples().size()); }
const Kovan_Lighting_Probe* GetSamples() { return Samples().empty() ? nullptr : Samples().data(); }

void SampleSet(Kovan_Lighting_CoefficientSet* out, const Kovan_Vector3& point) {
  Zero(*out);
  const std::vector<Kovan_Lighting_Probe>& samples = Samples();
  // Index 0 is not a sample, so an array of one entry counts as empty. The fallback evaluates to 1
  // straight down, 0 sideways and -1 straight up.
  if (samples.size() < 2) {
    for (int32_t channel = 0; channel < 3; ++channel) out->At(channel, 2) = -1.0f;
    return;
  }
  const Nearest nearest = FindNearest(samples, point);
  float total = 0.0f;
  for (int32_t i = 0; i < nearest.m_iHeld; ++i) {
    // The bias keeps the weight finite on top of a sample: squared distances 0 and 1 give weights
    // of 1000 and about 0.999, so the first sample all but decides the result. The total can't be
    // 0 here, because the root is offered in every search.
    const float weight = 1.0f / (nearest.m_afDistance[i] + kWeightBias);
    total += weight;
    for (int32_t term = 0; term < 12; ++term)
      out->m_af[term] += weight * nearest.m_apxSample[i]->m_xSet.m_af[term];
  }
  for (float& term : out->m_af) term /= total;
}

void TotalSet(Kovan_Lighting_CoefficientSet* out, const Kovan_Vector3& point) {
  SampleSet(out, point);
  Kovan_Lighting_CoefficientSet lights;
  Kovan_Lighting_LightSet(&lights, point);
  out->Add(lights);
}

}  // namespace Kovan_Lighting_ProbeTree

bool Kovan_ChunkLoader_GISN(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const uint32_t count = header.Word(4);
  if (header.Version() < 0 || header.Version() >= kGisnVersions ||
      (header.Word(3) & kGisnRequiredFlag) == 0 || count == 0) {
    Kovan_Render_LoadLog("GISN", "refused: version %d, flags 0x%x, %u samples", header.Version(),
                         header.Word(3), count);
    return false;
  }
  const bool extraWord = header.Version() >= kGisnVersionWithWord;
  // Computed in 64 bits so that a huge count can't wrap round and pass the size test. A version 3
  // chunk with 100 samples needs 4 + 6000 bytes.
  const uint64_t needed = (extraWord ? 4u : 0u) + static_cast<uint64_t>(count) * kKovanProbeSampleBytes;
  if (static_cast<uint64_t>(Kovan_Resource_GetChunkBytesLeft(fileIndex)) < needed) {
    Kovan_Render_LoadLog("GISN", "refused: %u samples do not fit in the chunk", count);
    return false;
  }
  Kovan_FileInputStream stream(fileIndex);
  if (extraWord) stream.SkipBytes(4);
  // Reads into a local array, so a failed read or a bad axis leaves the current samples in place.
  // The size test above has already bound this allocation to what the chunk holds.
  std::vector<Kovan_Lighting_Probe> samples(count);
  for (Kovan_Lighting_Probe& sample : samples)
    if (!ReadSample(stream, sample)) return false;
  // Index 0 is never searched; an axis of 3 would index past z.
  for (size_t i = 1; i < samples.size(); ++i) {
    if (samples[i].SplitAxis() == 3) {
      Kovan_Render_LoadLog("GISN", "refused: sample %zu has split axis 3", i);
      return false;
    }
  }
  Samples() = std::move(samples);
  return true;
}

void Kovan_Lighting_LightSet(Kovan_Lighting_CoefficientSet* out, const Kovan_Vector3& point) {
  Zero(*out);
  // The tree only narrows the choice: its boxes reach past the sphere at the corners, and a boxed
  // light is kept under its own box. The distance is therefore tested again below.
  Kovan_Light_GetTree().QueryPoint(point, [&](const Kovan_Light* light) {
    // Turning away a radius of 0 also protects the division by it further down.
    if ((light->m_uFlags & kKovanLightOn) == 0 || light->m_fRadius <= 0.0f) return;
    Kovan_Vector3 direction = light->m_xPosition - point;
    const float d = direction.Length();
    if (d >= light->m_fRadius) return;
    // Exactly at the light there is no direction, so it stays zero and the light adds to the
    // constant term alone.
    if (d != 0.0f) direction = direction * (1.0f / d);
    // Fades linearly to 0 at the radius. At distance 5 of radius 10, a channel of 0.8 gives v =
    // 0.4, which after scaling adds about 0.094 to the constant and 0.188 along the direction.
    const float f = 1.0f - d / light->m_fRadius;
    const float colour[3] = {light->m_xColour.x, light->m_xColour.y, light->m_xColour.z};
    for (int32_t channel = 0; channel < 3; ++channel) {
      const float v = colour[channel] * f;
      out->At(channel, 0) += v;
      out->At(channel, 1) += direction.x * v;
      out->At(channel, 2) += direction.y * v;
      out->At(channel, 3) += direction.z * v;
    }
  });
  for (int32_t channel = 0; channel < 3; ++channel) {
    out->At(channel, 0) *= kLightConstantScale;
    for (int32_t term = 1; term < 4; ++term) out->At(channel, term) *= kLightLinearScale;
  }
}

// rgba[3] is read as well as written, so the caller must set it beforehand. The direction is not
// normalised here; its length scales the linear terms.
void Kovan_Lighting_ColourForDirection(float rgba[4], const Kovan_Vector3& point,
                                       const Kovan_Vector3& direction, bool includeLights) {
  Kovan_Lighting_CoefficientSet set;
  if (includeLights)
    Kovan_Lighting_ProbeTree::TotalSet(&set, point);
  else
    Kovan_Lighting_ProbeTree::SampleSet(&set, point);
  for (int32_t channel = 0; channel < 3; ++channel)
    rgba[channel] = std::clamp(set.Evaluate(channel, direction), 0.0f, 1.0f);
  rgba[3] = std::clamp(rgba[3], 0.0f, 1.0f);
}

Kovan_Lighting_Published& Kovan_Lighting_GetPublished() {
  static Kovan_Lighting_Published s_xPublished;
  return s_xPublished;
}

// The two flags decide which results Apply may keep. A set that isn't held can still be applied,
// but is computed anew each time.
Kovan_Lighting_ProbeSample::Kovan_Lighting_ProbeSample(bool holdSampleSet, bool holdLightSet)
    : m_uFlags((holdSampleSet ? kHoldsSample : 0u) | (holdLightSet ? kHoldsLight : 0u)) {}

void Kovan_Lighting_ProbeSample::SetPosition(const Kovan_Vector3& point) {
  const bool cached = (m_uFlags & (kSampleCached | kLightCached)) != 0;
  // Measured from the stored position, not from the last call, so small steps add up: with steps
  // of 0.04 in one direction the third reaches 0.12 and drops the caches. With nothing cached, the
  // point is always stored.
  if (cached && (point - m_xPosition).LengthSquared() < kCachedMoveSquared) return;
  Invalidate();
  m_xPosition = point;
}

// A cached light set does not follow lights that change while the sample stays put; the owner has
// to call Invalidate to pick them up.
void Kovan_Lighting_ProbeSample::Apply(bool wantSampleSet, bool wantLightSet) {
  Kovan_Lighting_Published& published = Kovan_Lighting_GetPublished();
  // Taken when exactly the wanted sets are cached, so nothing is searched. If both are cached and
  // one is wanted, the path below runs instead and leaves the other at zero.
  if (wantSampleSet == IsSampleCached() && wantLightSet == IsLightCached()) {
    published.m_xSample = IsSampleCached() ? m_xSampleSet : Kovan_Lighting_CoefficientSet{};
    published.m_xLight = IsLightCached() ? m_xLightSet : Kovan_Lighting_CoefficientSet{};
    published.m_xSum = published.m_xSample;
    published.m_xSum.Add(published.m_xLight);
    return;
  }
  // Cleared first because an unwanted set must read as zero and the sum is built up by adding.
  published = Kovan_Lighting_Published{};
  if (wantSampleSet) {
    Kovan_Lighting_CoefficientSet set = m_xSampleSet;
    if (!IsSampleCached()) Kovan_Lighting_ProbeTree::SampleSet(&set, m_xPosition);
    if (!IsSampleCached() && (m_uFlags & kHoldsSample) != 0) {
      m_xSampleSet = set;
      m_uFlags |= kSampleCached;
    }
    published.m_xSample = set;
    published.m_xSum.Add(set);
  }
  if (wantLightSet) {
    Kovan_Lighting_CoefficientSet set = m_xLightSet;
    if (!IsLightCached()) Kovan_Lighting_LightSet(&set, m_xPosition);
    if (!IsLightCached() && (m_uFlags & kHoldsLight) != 0) {
      m_xLightSet = set;
      m_uFlags |= kLightCached;
    }
    published.m_xLight = set;
    published.m_xSum.Add(set);
  }
}
