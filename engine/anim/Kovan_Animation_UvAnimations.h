#pragma once
// Texture-coordinate animations: named lists of states, each a list of offset keys over
// a period played as a loop, a ping-pong, a step or a random jitter, which the material
// code asks for a 2D offset and flag bits. A playback is either the animation's own
// global one, advanced every frame, or one an instance carries.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/containers/Kovan_TreeMap.h"
#include "engine/core/text/Kovan_String.h"

inline constexpr uint32_t kKovanUvLoop = 0x1u;
inline constexpr uint32_t kKovanUvInterpolate = 0x2u;
inline constexpr uint32_t kKovanUvRandom = 0x4u;
inline constexpr uint32_t kKovanUvPingPong = 0x8u;

struct Kovan_Animation_UvKey {
  float m_fU = 0.0f;
  float m_fV = 0.0f;
  float m_fTime = 0.0f;  // a fraction of the period
  uint32_t m_uSetFlags = 0;
  uint32_t m_uClearFlags = 0;
};

struct Kovan_Animation_UvState {
  std::vector<Kovan_Animation_UvKey> m_axKeys;
  float m_fPeriod = 0.0f;
  uint32_t m_uMode = 0;
};

struct Kovan_Animation_UvPlayback {
  float m_fTime = 0.0f;
  int32_t m_iState = 0;
  float m_fSpeed = 1.0f;
};

struct Kovan_Animation_UvAnimation {
  Kovan_String m_xName;
  std::vector<Kovan_Animation_UvState> m_axStates;
  Kovan_Animation_UvPlayback m_xGlobal;
};

struct Kovan_Animation_UvResult {
  float m_fU = 0.0f;
  float m_fV = 0.0f;
  uint32_t m_uSetFlags = 0;
  uint32_t m_uClearFlags = 0;
};

// The texture-animation playback an instance carries, and its highlight colour.
struct Kovan_Animation_Highlight {
  float m_fIntensity = 0.0f;
  float m_fSecond = 0.0f;
  float m_afColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  bool m_bEnabled = false;
};

class Kovan_Animation_InstanceShaderState {
 public:
  void Init() { Reset(); }
  void Reset() {
    m_xPlayback = {};
    FreeHighlight();
  }
  void Advance(float dt) { m_xPlayback.m_fTime += m_xPlayback.m_fSpeed * dt; }
  // A new state restarts the time.
  void SetState(int32_t index) {
    if (index == m_xPlayback.m_iState) return;
    m_xPlayback.m_iState = index;
    m_xPlayback.m_fTime = 0.0f;
  }
  void SetHighlight(float intensity, float second, float r, float g, float b, float a);
  void EnableHighlight(bool on) {
    if (m_xHighlight) m_xHighlight->m_bEnabled = on;
  }
  void FreeHighlight() { m_xHighlight.reset(); }
  const Kovan_Animation_Highlight* GetHighlight() const { return m_xHighlight ? &*m_xHighlight : nullptr; }

  Kovan_Animation_UvPlayback m_xPlayback;

 private:
  std::optional<Kovan_Animation_Highlight> m_xHighlight;
};

class Kovan_Animation_UvAnimations {
 public:
  // A new entry for the name; null when the name hash is registered already.
  Kovan_Animation_UvAnimation* Load(const char* name);
  Kovan_Animation_UvAnimation* Find(uint32_t nameHash) { return m_xAnimations.Find(nameHash); }
  void Remove(uint32_t nameHash) {
    m_xAnimations.Erase(nameHash);
    m_bCacheValid = false;
  }

  bool GetOffset(uint32_t nameHash, Kovan_Animation_UvPlayback* playback, float* u, float* v);
  uint32_t ApplyFlags(uint32_t nameHash, Kovan_Animation_UvPlayback* playback, uint32_t flags);
  bool GetFlags(uint32_t nameHash, Kovan_Animation_UvPlayback* playback, uint32_t* set, uint32_t* clear);
  // Message 151's payload: the name hash, the speed in percent, the state index.
  Kovan_Animation_UvAnimation* HandleStateMessage(uint32_t nameHash, int16_t speedPercent, uint8_t state);
  // Message 151 as received: (u32 name hash, i16 speed percent, u8 state); a payload
  // shorter than that is ignored (null).
  Kovan_Animation_UvAnimation* HandleStateMessage(const uint8_t* payload, uint32_t size);
  // Every global playback moves on by its speed times the frame's game time.
  void AdvanceAll(float dt);
  void Clear() {
    m_xAnimations.Clear();
    m_bCacheValid = false;
  }

  // One evaluation into `result`; false when the state is out of range or has no keys.
  static bool Evaluate(Kovan_Animation_UvAnimation& animation, Kovan_Animation_UvPlayback* playback,
                       Kovan_Animation_UvResult* result);
  // Evaluate, reusing the previous answer for the same hash, playback and frame.
  const Kovan_Animation_UvResult* EvaluateCached(uint32_t nameHash, Kovan_Animation_UvPlayback* playback);

 private:
  Kovan_TreeMap<Kovan_Animation_UvAnimation> m_xAnimations;
  uint32_t m_uCachedHash = 0;
  const Kovan_Animation_UvPlayback* m_pxCachedPlayback = nullptr;
  uint32_t m_uCachedFrame = 0;
  bool m_bCacheValid = false;
  bool m_bCachedAnswer = false;
  Kovan_Animation_UvResult m_xResult;
};

Kovan_Animation_UvAnimations& Kovan_Animation_GetUvAnimations();
