#pragma once
// The soldiers' speech. Each human owns a BH_AISpeech that picks one line of its speaker
// set for a category (0..30) and sends it to the speaker (message 0x8085, the line id) for
// the audio side to play. A shared cool-down keeps the soldiers from talking over each
// other: a line played starts it (2.5 to 5.0 s), every game frame ages it, and a new line
// waits for it unless it is a death or injury cry (3, 10). Category 17, the second
// "INJURED", is never played.
//
// The speaker sets are the "Dialogue" category's sets derived from "New", loaded when a
// level loads into a table of ten; a level with more logs the ones that do not fit.

#include <cstdint>
#include <vector>

#include "game/characters/BH_Human.h"


// The cool-down a played line leaves: a random 2.5 to 5.0 s from the global generator.
void BH_AISpeech_StartGlobalCooldown();
// No cooldown running: a level starts with every soldier free to speak.
void BH_AISpeech_ClearGlobalCooldown();
// The cool-down loses the seconds while above 0 (once per game frame).
void BH_AISpeech_TickCooldown(float seconds);
float BH_AISpeech_GetCooldown();
// Whether a line of the category may start now.
bool BH_AISpeech_IsGlobalReady(int32_t category);

inline constexpr int32_t kBHSpeechSetSlots = 10;
inline constexpr int32_t kBHSpeechCategoryCount = kBHSpeechCategories;
inline constexpr int32_t kBHSpeechNeverPlayed = 17;

// One category's lines.
struct BH_AISpeechLines {
  // A line drawn uniformly (one step of the global generator); 0 when empty.
  uint32_t PickRandom() const;
  std::vector<uint32_t> m_auLines;
};

struct BH_AISpeechSet {
  uint32_t m_uSetHash = 0;
  BH_AISpeechLines m_axCategories[kBHSpeechCategoryCount];
};

class BH_AISpeech {
 public:
  // Also lifts the speech's mute.
  explicit BH_AISpeech(uint32_t speaker);

  void SetSpeaker(uint32_t speaker) { m_uSpeaker = speaker; }
  void SetSet(const BH_AISpeechSet* set) { m_pxSet = set; }
  void SetEnabled(bool enabled) { m_bEnabled = enabled; }
  // The line sent (0 none): refused while muted, off, disabled and not forced, busy,
  // cooling down (but for 3 and 10), without a set, for category 17 or while the speaker
  // talks; an empty category only notes the category.
  uint32_t Play(int32_t category, bool force);
  bool CanSpeak(bool force) const;
  bool IsTalking() const;
  int32_t GetLastCategory() const { return m_iLastCategory; }

 private:
  uint32_t m_uSpeaker;
  int32_t m_iBusy = -1;
  const BH_AISpeechSet* m_pxSet = nullptr;
  bool m_bEnabled = true;
  int32_t m_iLastCategory = -1;
};

// Speech on and not muted: a game starts.
void BH_AISpeech_Enable();
void BH_AISpeech_Disable();
// The table refilled from the property database (a level loads); the sets freed (it unloads).
void BH_AISpeech_ReloadSets();
void BH_AISpeech_FreeSets();
int32_t BH_AISpeech_GetSetCount();
// The loaded set of the hash; null when none.
const BH_AISpeechSet* BH_AISpeech_FindSet(uint32_t setHash);
