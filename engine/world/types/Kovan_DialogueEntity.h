#pragma once
// Type 62: level logic starts a dialogue event with its speakers on every machine.
// Triggered while started, the entity sends message 153 {dialogue id, pair count n, event
// id (16 bits), two zero bytes, n pairs {speaker key, entity guid}} to every machine,
// whose dialogue player starts the event and later answers 150 to this entity; the
// answer of this machine's player fires the entity's event links of condition 12. The
// entity needs no frame updates: it leaves the active list after reading and each start.
//
// Record (version 1): startable record, version, dialogue id, pair count n and n pairs,
// from version 1 the event id (16 bits; 0xFFFF before), zeros to a multiple of 4.

#include <cstdint>
#include <vector>

#include "engine/world/types/Kovan_PlaylistEntity.h"
#include "engine/world/types/Kovan_StartableEntity.h"

inline constexpr uint16_t kKovanTypeDialogue = 62;
inline constexpr int32_t kKovanDialogueRecordVersion = 1;
inline constexpr uint16_t kKovanMsgDialogueStart = 153;
inline constexpr uint32_t kKovanDialogueStartHeaderSize = 12;
inline constexpr uint16_t kKovanLinkOnDialogueEnded = 12;

class Kovan_DialogueEntity : public Kovan_StartableEntity {
 public:
  explicit Kovan_DialogueEntity(uint32_t guid);

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Trigger() override;

  uint32_t GetDialogueId() const { return m_uDialogueId; }
  uint16_t GetEventId() const { return m_uEventId; }
  const std::vector<Kovan_PlaylistSpeaker>& GetSpeakers() const { return m_axSpeakers; }

 private:
  uint32_t m_uDialogueId = 0;
  std::vector<Kovan_PlaylistSpeaker> m_axSpeakers;
  uint16_t m_uEventId = kKovanEventNone;
};

void Kovan_DialogueEntity_Create(uint32_t guid, Kovan_Stream& record);
