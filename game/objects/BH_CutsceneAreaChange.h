#pragma once
// The game's cutscene event (kind 1000): while it runs, the local player's character is
// moved into another area (lighting, full-screen effect), and back into the area it was
// in when the event ends or the cutscene stops. Its record: a version word (0; any other
// leaves the event as made, nothing more read), the common event fields, the time
// offset added to the event's time for its end, the area hash and its flags (bit 0
// switch at once when applied, bit 1 when reverted; bit 2, applied, is run-time only).

#include <cstdint>

#include "engine/cutscene/Kovan_CutsceneEvent.h"

inline constexpr int32_t kBHCutsceneEventAreaChange = 1000;
inline constexpr uint32_t kBHAreaChangeAtOnce = 0x1;
inline constexpr uint32_t kBHAreaChangeBackAtOnce = 0x2;
inline constexpr uint32_t kBHAreaChangeApplied = 0x4;

// Where the event finds the area of the local player's character (0: no such character
// or area, and nothing happens) and how it moves it; the defaults know no character yet
// and change areas through the game's area change.
struct BH_CutsceneAreaLink {
  uint32_t (*CurrentArea)();
  void (*ChangeArea)(uint32_t area, uint32_t previousArea, bool atOnce);
};
// Null restores the defaults.
void BH_CutsceneAreaChange_SetLink(const BH_CutsceneAreaLink* link);

class BH_CutsceneEvent_AreaChange : public Kovan_CutsceneEvent {
 public:
  explicit BH_CutsceneEvent_AreaChange(Kovan_Cutscene* cutscene)
      : Kovan_CutsceneEvent(kBHCutsceneEventAreaChange, cutscene) {}

  void Fire(Kovan_Cutscene& cutscene) override;
  void Update(Kovan_Cutscene& cutscene) override;
  void Stop() override;

  void Set(uint32_t area, float timeOffset, uint32_t flags) {
    m_uArea = area;
    m_fTimeOffset = timeOffset;
    m_uAreaFlags = flags;
  }
  uint32_t GetArea() const { return m_uArea; }
  float GetTimeOffset() const { return m_fTimeOffset; }
  uint32_t GetAreaFlags() const { return m_uAreaFlags; }
  bool IsApplied() const { return (m_uAreaFlags & kBHAreaChangeApplied) != 0; }

 protected:
  int32_t FormWord() const override { return 0; }
  bool AcceptsForm(uint32_t form) const override { return form == 0; }
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  float EndTime() const { return GetTime() + m_fTimeOffset; }
  void Revert();

  uint32_t m_uArea = 0;
  float m_fTimeOffset = 0.0f;
  uint32_t m_uAreaFlags = 0;
  uint32_t m_uPreviousArea = 0;
};

// The game's cutscene event factory: kind 1000, null for any other.
Kovan_CutsceneEvent* BH_Hooks_CreateCutsceneEvent(int32_t kind, Kovan_Cutscene* cutscene);
