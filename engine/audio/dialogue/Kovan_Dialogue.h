#pragma once
// Dialogue records: line templates (playback settings shared by many lines), lines (one
// recorded wave with its subtitle and speaker role) and events (lists of lines and
// nested events with delays and triggers), their stores and the DLLT, DLLN and DLEV
// chunk loaders. Playing them is the dialogue players'.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Random.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/world/events/Kovan_EventSystem.h"

struct Kovan_MixerCategory;

// Mode 0 plays every entry in turn; the others play one pick.
inline constexpr int32_t kKovanDialogueEveryEntry = 0;

struct Kovan_DialogueNode {
  virtual ~Kovan_DialogueNode() = default;
  virtual bool IsLine() const = 0;
  uint32_t m_uNameHash = 0;
};

struct Kovan_DialogueTemplate {
  uint32_t m_uNameHash = 0;
  float m_fVolume = 1.0f;
  float m_fInnerDistance = 5.0f;
  float m_fOuterDistance = 30.0f;
  float m_fReserved = 0.0f;
  uint8_t m_bReserved = 0;
  uint8_t m_b2D = 0;
  uint8_t m_bNoSubtitle = 0;
  uint32_t m_uDuckingPreset = 0;
  uint32_t m_uEffectChainHash = 0;
  uint32_t m_uCategoryHash = 0;  // cleared when a lookup finds no such category
  const Kovan_MixerCategory* m_pxCategory = nullptr;
  uint8_t m_bStream = 1;
};

struct Kovan_DialogueLine final : Kovan_DialogueNode {
  bool IsLine() const override { return true; }
  uint32_t m_uSpeakerRole = 0;
  std::vector<char16_t> m_asSubtitle;  // zero-terminated
  Kovan_DialogueTemplate* m_pxTemplate = nullptr;
  uint32_t m_uWaveHash = 0;
  uint32_t m_uSpeakerWord = 0;
  float m_fSubtitleTime = 0.0f;
};

struct Kovan_DialogueEntry {
  Kovan_DialogueNode* m_pxNode = nullptr;
  float m_fPreDelay = 0.0f;
  uint8_t m_uWeight = 0;
  uint32_t m_uStartTrigger = 0;
  uint32_t m_uEndTrigger = 0;
};

// An id the event or one of its entries names as a start or end trigger, and the
// trigger event system's actions it fires.
struct Kovan_DialogueTrigger {
  uint32_t m_uId = 0;
  std::unique_ptr<Kovan_EventActionList> m_pxActions;
};

struct Kovan_DialogueEvent final : Kovan_DialogueNode {
  // Every live event is listed, so that a reset before a level load reaches them all.
  Kovan_DialogueEvent();
  ~Kovan_DialogueEvent() override;
  Kovan_DialogueEvent(const Kovan_DialogueEvent&) = delete;
  Kovan_DialogueEvent& operator=(const Kovan_DialogueEvent&) = delete;
  bool IsLine() const override { return false; }
  // The entry to play: by turn (mode 1), by weight (2), shuffled without repeating the
  // last pick (3), every entry from the first (0) or the first (others); -1 without entries.
  int32_t PickIndex();
  // The play chance drawn from the global generator (100 always plays).
  bool CanPlay() const;
  // The trigger's actions, aimed at the speaker with the selector, on the machine that
  // runs the server side; 0 or an id without a trigger fires nothing.
  void FireTrigger(uint32_t triggerId, uint32_t speakerGuid, uint16_t selector) const;

  int32_t m_iMode = 3;
  std::vector<Kovan_DialogueEntry> m_axEntries;
  uint32_t m_uStartTrigger = 0;
  uint32_t m_uEndTrigger = 0;
  std::vector<Kovan_DialogueTrigger> m_axTriggers;
  float m_fReserved = 0.0f;  // the manager's cool-down in seconds between starts
  uint8_t m_uChance = 100;
  uint8_t m_uPriority = 100;
  uint8_t m_bReserved = 0;
  int32_t m_iLastPicked = -1;
  int32_t m_iCounter = 0;
  float m_fLastStart = -1.0e30f;  // game total time of the last start
  std::unique_ptr<Kovan_RandomSequence> m_pxShuffle;
};

// Find or create under the name's hash; an existing record is also registered with the
// current resource group and reported through existed. Null when no group is current.
Kovan_DialogueTemplate* Kovan_DialogueTemplate_Create(const char* name, bool* existed);
Kovan_DialogueLine* Kovan_DialogueLine_Create(const char* name, bool* existed);
Kovan_DialogueEvent* Kovan_DialogueEvent_Create(const char* name, bool* existed);
Kovan_DialogueTemplate* Kovan_DialogueTemplate_Find(uint32_t nameHash);
Kovan_DialogueLine* Kovan_Dialogue_FindLine(uint32_t nameHash);
Kovan_DialogueEvent* Kovan_Dialogue_FindEvent(uint32_t nameHash);
void Kovan_DialogueEvent_ResetAll();
void Kovan_Dialogue_ReleaseAll();

bool Kovan_ChunkLoader_DLLT(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_DLLN(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_DLEV(const Kovan_ChunkHeader& header, int32_t fileIndex);
void Kovan_Dialogue_InstallLoaders();
