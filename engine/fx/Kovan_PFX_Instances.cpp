/*
 * Hands out slices of one locked buffer and fills them with ready-to-draw particle records. A
 * frame begins by locking the buffer, reservations then bump a shared counter, and the unlock ends
 * them while the base pointer and the counter stay readable. Building a record samples the
 * template's curves at the particle's age and varies the result by its seed; only random angles
 * step the generator. The static state has no thread synchronisation, so reservations must not run
 * at the same time.
 */
#include "engine/fx/Kovan_PFX_Instances.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/fx/Kovan_PFX_Templates.h"

namespace {

constexpr char16_t kFastPathSwitch[] = u"Render.PFX.EnableFastPath";

constexpr float kTwoPi = 6.2831853f;
constexpr float kPi = 3.14159265f;
constexpr uint32_t kFlagLoopFrames = 0x8;
constexpr uint32_t kFlagFramesByRate = 0x10;
constexpr uint32_t kFlagMirror = 0x100;
constexpr uint32_t kFlagRandomSpin = 0x400;
constexpr uint32_t kFlagFixedAngle = 0x8000;
constexpr uint32_t kFlagCrossFade = 0x200000;
constexpr uint32_t kFlagAspectWidth = 0x2000000;

struct FrameState {
  Kovan_PFX_Instance* m_pxLocked = nullptr;
  // Where this frame's slices point: it outlives the unlock, since every fast-path draw
  // after the first finds its slice's place in the buffer from it.
  const Kovan_PFX_Instance* m_pxFrameBase = nullptr;
  uint32_t m_uUsed = 0;
  bool m_bOverflow = false;
  bool m_bFastPath = true;
  Kovan_PFX_InstanceStorage m_xStorage;
};

FrameState& State() {
  static FrameState state;
  return state;
}

Kovan_PFX_Instance* OwnBlock() {
  static std::vector<Kovan_PFX_Instance> block(kKovanPFXInstanceCapacity);
  return block.data();
}

Kovan_PFX_Instance* Lock() {
  const FrameState& state = State();
  return state.m_xStorage.lock != nullptr ? state.m_xStorage.lock() : OwnBlock();
}

const Kovan_PFX_Frame kWholeTexture{};

// An index outside the frames gives the default frame, which covers a template with no frames,
// where the search returns 0.
const Kovan_PFX_Frame& FrameAt(const Kovan_PFX_ParticleTemplate& particle, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= particle.m_axFrames.size()) return kWholeTexture;
  return particle.m_axFrames[static_cast<size_t>(index)];
}

void CopyRectangle(const Kovan_PFX_Frame& frame, float (&out)[4]) {
  out[0] = frame.m_fUStart;
  out[1] = frame.m_fVStart;
  out[2] = frame.m_fUEnd;
  out[3] = frame.m_fVEnd;
}

int32_t Clamp(int32_t k, int32_t count) { return k < 0 ? 0 : k > count - 1 ? count - 1 : k; }

// The % operator keeps the sign of k, so a negative remainder is shifted up: with 4 frames, -1
// becomes 3 and 5 becomes 1. The count must not be 0.
int32_t Wrap(int32_t k, int32_t count) {
  const int32_t r = k % count;
  return r < 0 ? r + count : r;
}

bool LowestBitSet(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return (bits & 1u) != 0;
}

}  // namespace

void Kovan_PFX_SetInstanceStorage(const Kovan_PFX_InstanceStorage& storage) {
  // The unlock must come first, so the old storage's callback closes the lock that the old storage
  // opened.
  Kovan_PFX_UnlockInstanceBuffer();
  State().m_xStorage = storage;
  State().m_pxFrameBase = nullptr;
}

void Kovan_PFX_BeginInstanceBuffer() {
  Kovan_PFX_UnlockInstanceBuffer();
  FrameState& state = State();
  state.m_pxLocked = Lock();
  state.m_pxFrameBase = state.m_pxLocked;
  state.m_uUsed = 0;
  state.m_bOverflow = false;
}

void Kovan_PFX_UnlockInstanceBuffer() {
  FrameState& state = State();
  if (state.m_pxLocked == nullptr) return;
  state.m_pxLocked = nullptr;
  if (state.m_xStorage.unlock != nullptr) state.m_xStorage.unlock();
}

bool Kovan_PFX_IsInstanceBufferLocked() { return State().m_pxLocked != nullptr; }

Kovan_PFX_Instance* Kovan_PFX_ReserveInstances(uint32_t n) {
  return State().m_bFastPath ? Kovan_PFX_ReserveInstancesUnchecked(n) : nullptr;
}

Kovan_PFX_Instance* Kovan_PFX_ReserveInstancesUnchecked(uint32_t n) {
  FrameState& state = State();
  if (state.m_pxLocked == nullptr) return nullptr;
  // The 64-bit sum keeps a huge n from wrapping past the test. The total stays at 9999 at most:
  // with 9990 used, 9 more fit and 10 are refused. A refusal leaves the counter alone, so a
  // smaller request can still succeed.
  if (static_cast<uint64_t>(state.m_uUsed) + n >= kKovanPFXInstanceCapacity) {
    state.m_bOverflow = true;
    return nullptr;
  }
  Kovan_PFX_Instance* slice = state.m_pxLocked + state.m_uUsed;
  state.m_uUsed += n;
  return slice;
}

uint32_t Kovan_PFX_GetInstancesUsed() { return State().m_uUsed; }
bool Kovan_PFX_HasInstanceOverflow() { return State().m_bOverflow; }
const Kovan_PFX_Instance* Kovan_PFX_GetInstanceBase() { return State().m_pxFrameBase; }
bool Kovan_PFX_IsFastPathEnabled() { return State().m_bFastPath; }
void Kovan_PFX_SetFastPathEnabled(bool enabled) { State().m_bFastPath = enabled; }

void Kovan_PFX_RegisterFastPathSwitch() {
  Kovan_Console_RegisterBoolVar(kFastPathSwitch, &State().m_bFastPath, 0, 0);
}

void Kovan_PFX_UnregisterFastPathSwitch() { Kovan_Console_UnregisterVarByName(kFastPathSwitch, false); }

float Kovan_PFX_ParticleAngle(const Kovan_PFX_ParticleTemplate& particle, float age, float seed,
                              Kovan_Random& generator, float timeScale) {
  if ((particle.m_uFlags & kFlagFixedAngle) != 0) {
    float angle = particle.m_fFixedAngle * kPi / 180.0f;
    // The seed picks one of the equal sectors: 0.6 with 4 sectors gives floor(2.4) = 2, a further
    // half turn. A seed below 1 keeps the sector under the count.
    if (particle.m_uAngleSectors > 1) {
      const float sectors = static_cast<float>(particle.m_uAngleSectors);
      angle += std::floor(seed * sectors) * kTwoPi / sectors;
    }
    return angle;
  }
  float angle = 0.0f;
  if ((particle.m_uFlags & kKovanPFXParticleRandomAngle) != 0) {
    // A new angle is drawn on each call, so it changes with every build; while paused the
    // generator is not stepped.
    angle = timeScale == 0.0f ? 0.0f : generator.NextUnit() * kTwoPi;
  } else {
    angle = (particle.m_xRotation.SampleTable(age) + seed) * kTwoPi;
  }
  if ((particle.m_uFlags & kFlagRandomSpin) != 0 && LowestBitSet(seed)) angle = -angle;
  return angle;
}

int32_t Kovan_PFX_FindFrame(const Kovan_PFX_ParticleTemplate& particle, float g) {
  const int32_t count = static_cast<int32_t>(particle.m_axFrames.size());
  if (count <= 1) return 0;
  if ((particle.m_uFlags & kFlagFramesByRate) != 0) {
    // At 10 frames per second, a lifetime of 2 and age 0.37, floor(7.4) is frame 7; with 5 frames
    // that wraps to 2 or clamps to 4.
    const int32_t k = static_cast<int32_t>(std::floor(particle.m_fFrameRate * particle.m_fLifetime * g));
    return (particle.m_uFlags & kFlagLoopFrames) != 0 ? Wrap(k, count) : Clamp(k, count);
  }
  // The highest index whose start age is reached wins, and frame 0 stands when none is. Starts of
  // 0, 0.3 and 0.6 give frame 1 at age 0.5.
  int32_t found = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (particle.m_axFrames[static_cast<size_t>(i)].m_fStartAge <= g) found = i;
  }
  return found;
}

void Kovan_PFX_FindFramePair(const Kovan_PFX_ParticleTemplate& particle, float g, int32_t* a, int32_t* b,
                             float* weightA) {
  const int32_t count = static_cast<int32_t>(particle.m_axFrames.size());
  *a = *b = 0;
  *weightA = count == 0 ? 0.0f : 1.0f;
  if (count == 0) return;
  if ((particle.m_uFlags & kFlagFramesByRate) != 0) {
    // The fraction of x fades from a to b: x = 7.4 gives weight 0.6 to frame 7 and the rest to
    // frame 8, before both are wrapped or clamped.
    const float x = particle.m_fFrameRate * particle.m_fLifetime * g;
    const int32_t k = static_cast<int32_t>(std::floor(x));
    *weightA = 1.0f - (x - static_cast<float>(k));
    const bool loop = (particle.m_uFlags & kFlagLoopFrames) != 0;
    *a = loop ? Wrap(k, count) : Clamp(k, count);
    *b = loop ? Wrap(k + 1, count) : Clamp(k + 1, count);
    return;
  }
  const auto& frames = particle.m_axFrames;
  if (g >= frames.back().m_fStartAge) {
    *a = *b = count - 1;
    *weightA = 0.0f;
    return;
  }
  for (int32_t k = count - 2; k >= 0; --k) {
    const float start = frames[static_cast<size_t>(k)].m_fStartAge;
    // Scanning down with a strict test puts the next start at or above g, so the divisor is above
    // 0. Starts 0, 0.4 and 0.8 at age 0.5 give frames 1 and 2 with weight 0.3 / 0.4 = 0.75. If no
    // start lies below g, frame 0 keeps full weight.
    if (start < g) {
      const float next = frames[static_cast<size_t>(k + 1)].m_fStartAge;
      *a = k;
      *b = k + 1;
      *weightA = (next - g) / (next - start);
      return;
    }
  }
}

void Kovan_PFX_BuildInstances(const Kovan_PFX_ParticleTemplate& particle, const Kovan_PFX_Particle* particles,
                              Kovan_PFX_Instance* slice, uint32_t n, Kovan_Random& generator, float timeScale) {
  const bool crossFade = (particle.m_uFlags & kFlagCrossFade) != 0;
  for (uint32_t i = 0; i < n; ++i) {
    const Kovan_PFX_Particle& p = particles[i];
    Kovan_PFX_Instance& out = slice[i];
    const float g = p.m_fAge;
    const float r = p.m_fSeed;
    out.m_afPosition[0] = p.m_xPosition.x;
    out.m_afPosition[1] = p.m_xPosition.y;
    out.m_afPosition[2] = p.m_xPosition.z;
    const auto colour = particle.m_xColour.SampleTable(g);
    for (int c = 0; c < 4; ++c) out.m_afColour[c] = colour[static_cast<size_t>(c)];
    // The seed shrinks the particle by its share of the variation: size 2, variation 0.5 and seed
    // 0.4 give 1.6.
    const float size = particle.m_xSize.SampleTable(g) * (1.0f - particle.m_xSizeVariation.SampleTable(g) * r);
    out.m_afSize[0] = out.m_afSize[1] = size;
    out.m_fAngle = Kovan_PFX_ParticleAngle(particle, g, r, generator, timeScale);
    out.m_fVariant = (particle.m_uFlags & kFlagMirror) != 0 ? std::floor(r * 4.0f) : 0.0f;
    int32_t a = 0;
    int32_t b = 0;
    float weight = 0.0f;
    if (crossFade) {
      Kovan_PFX_FindFramePair(particle, g, &a, &b, &weight);
    } else {
      a = b = Kovan_PFX_FindFrame(particle, g);
    }
    const Kovan_PFX_Frame& frameA = FrameAt(particle, a);
    CopyRectangle(frameA, out.m_afFrameA);
    CopyRectangle(FrameAt(particle, b), out.m_afFrameB);
    out.m_fWeightA = weight;
    if ((particle.m_uFlags & kFlagAspectWidth) != 0) {
      const float vExtent = frameA.m_fVEnd - frameA.m_fVStart;
      // Only the width changes, by frame A's proportions: 0.5 in u and 0.25 in v doubles it. A
      // frame with no v extent keeps the square size.
      if (vExtent != 0.0f) out.m_afSize[0] *= (frameA.m_fUEnd - frameA.m_fUStart) / vExtent;
    }
  }
}
