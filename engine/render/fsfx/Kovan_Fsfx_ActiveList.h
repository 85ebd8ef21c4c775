#pragma once
// Running full-screen effects. Each owner (the local player) has an active list of entries,
// one per effect name hash given by the caller, each with a weight envelope and a screen
// region. Every list steps its envelopes by the real frame time (pausing or slowing the
// game does not stop a fade) and draws its effects one after another in priority order,
// each inside its region's scissor rectangle and at its own weight. Starting an exclusive
// effect above weight 0 silences the other exclusive effects of its list at once. Entries
// stay (at weight 0 they draw nothing) until Kovan_Fsfx_StopAll or the list goes.
//
// Main thread only.

#include <cstdint>
#include <vector>

class Kovan_Fsfx_Definition;

// Three stages: a ramp from the start weight to the target, a hold, a fade to the final
// weight; times are seconds from the envelope start.
struct Kovan_Fsfx_Fade {
  float elapsed = 0.0f;
  float current = 0.0f;
  float from = 0.0f;
  float target = 0.0f;
  float final = 0.0f;
  float rampEnd = 0.0f;
  float holdEnd = 0.0f;
  float end = 0.0f;

  void Update(float dt);
};

// The interpolation of the envelope's stages: `from` when equal or at 0 or below, `to` at 1
// or above.
float Kovan_Fsfx_Lerp(float from, float to, float fraction);

struct Kovan_Fsfx_Entry {
  uint32_t hash = 0;  // as the caller gave it, not substituted
  Kovan_Fsfx_Fade fade;
  float region[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

class Kovan_Fsfx_ActiveList {
 public:
  explicit Kovan_Fsfx_ActiveList(int32_t owner) : m_iOwner(owner) {}

  void StartEffect(uint32_t hash, float weight, float fadeTime);
  void StartEnvelope(uint32_t hash, float target, float final, float rampTime, float holdTime,
                     float fadeTime);
  // Weight 0 at once and the region reloaded from the definition; null when the entry or
  // the definition is missing. The entry stays.
  Kovan_Fsfx_Definition* StopEffect(uint32_t hash);
  // Starts the effect afresh as its definition describes it: its region reloaded and full
  // weight at once. False without a definition.
  bool RestartEffect(uint32_t hash);
  void RemoveAll() { m_axEntries.clear(); }
  void Update(float dt);
  // Nothing while the full-screen effects' scene switch is off.
  void Render();

  int32_t Owner() const { return m_iOwner; }
  const Kovan_Fsfx_Entry* FindEntry(uint32_t hash) const;
  // The entries' hashes in render order: by priority, then a fixed order between
  // definitions; entries whose definition is gone after all others, by hash.
  std::vector<uint32_t> RenderOrder() const;

 private:
  Kovan_Fsfx_Entry* Find(uint32_t hash);
  Kovan_Fsfx_Entry& FindOrInsert(uint32_t hash);
  void SilenceExclusive();

  int32_t m_iOwner;
  std::vector<Kovan_Fsfx_Entry> m_axEntries;
};

// Null when the owner has a list already.
Kovan_Fsfx_ActiveList* Kovan_Fsfx_CreateActiveList(int32_t owner);
Kovan_Fsfx_ActiveList* Kovan_Fsfx_FindActiveList(int32_t owner);
void Kovan_Fsfx_DestroyActiveList(Kovan_Fsfx_ActiveList* list);
void Kovan_Fsfx_DestroyAllActiveLists();

void Kovan_Fsfx_StartEffectAll(uint32_t hash, float weight, float fadeTime);
void Kovan_Fsfx_StopAll();
// The real frame time of the frame clock, for every list.
void Kovan_Fsfx_UpdateAll();
void Kovan_Fsfx_UpdateAllBy(float dt);
// Every list in creation order; afterwards the scissor region is full screen again.
void Kovan_Fsfx_RenderAll();

// The region passes draw in (fractions of the back buffer); the device is told only of a
// change. ReapplyScissorRegion tells it again (after a pass switched targets or viewports).
void Kovan_Fsfx_SetScissorRegion(float x, float y, float width, float height);
void Kovan_Fsfx_ReapplyScissorRegion();
