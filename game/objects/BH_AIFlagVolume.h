#pragma once
// BH_AIFlagVolume (engine type 78): a shape trigger that tells the AI's behaviours where
// the actors stand. Kind 1 flags the actors inside (behaviour bit 0x20); kind 2 with
// parameter A set assigns them to the volume (bit 0x80, and the volume's guid as their
// zone guid). The marks are worked out afresh every frame: before the first such volume's
// test of a frame every actor loses them and every started marking volume marks its
// actors again, then each volume's own test marks once more, so an actor in two
// assigning volumes keeps the guid of the one tested last. Marking volumes never fire.
//
// Any other volume is inside while a subject of its mask stands in a shape: bit 0 the
// subject guid, bit 1 actors with an AI agent, bit 2 every actor, bit 3 the members and
// leader of the squad the AI is working on, bit 4 actors no player controls, bits 5 and
// 6 actors of side 1 and 2. Only active, living actors count.
//
// Record (written at version 3): version, the shape trigger record, the subject mask,
// from version 1 the kind (below version 2 the mask also takes bits 0-2), from version
// 3 for kind 2 the parameters A (word), B (float) and C (signed word), which the AI reads.

#include <cstdint>

#include "engine/world_types/Kovan_ShapeVolumeEntities.h"

class BH_Actor;

inline constexpr int32_t kBHFlagVolumeFlags = 1;
inline constexpr int32_t kBHFlagVolumeAssigns = 2;
inline constexpr uint32_t kBHFlagSubjectGuid = 1u << 0;
inline constexpr uint32_t kBHFlagSubjectAgents = 1u << 1;
inline constexpr uint32_t kBHFlagSubjectActors = 1u << 2;
inline constexpr uint32_t kBHFlagSubjectSquad = 1u << 3;
inline constexpr uint32_t kBHFlagSubjectNonPlayers = 1u << 4;
inline constexpr uint32_t kBHFlagSubjectSideOne = 1u << 5;
inline constexpr uint32_t kBHFlagSubjectSideTwo = 1u << 6;

class BH_AIFlagVolume : public Kovan_ShapeTriggerEntity {
 public:
  explicit BH_AIFlagVolume(uint32_t guid);
  ~BH_AIFlagVolume() override;

  void Stop() override;
  void OnDeleteMessage() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  // Saved in the stream form, which pads its chunk to a word: the record's length is odd
  // (the started byte), and an unpadded chunk would shift every later one in a snapshot.
  bool SavesMemoryRecord() const override { return false; }
  bool Condition() override;

  uint32_t GetSubjectMask() const { return m_uSubjectMask; }
  int32_t GetKind() const { return m_iKind; }
  uint32_t GetParameterA() const { return m_uParameterA; }
  float GetParameterB() const { return m_fParameterB; }
  int32_t GetParameterC() const { return m_iParameterC; }
  // Gives the actors inside this volume's mark while it is started; how many it marked.
  int32_t MarkActorsInside();

 private:
  bool Marks() const;
  bool Inside(const BH_Actor* actor) const;
  bool AnySubjectInside() const;
  bool SquadInside() const;
  void Report(int32_t marked);

  uint32_t m_uSubjectMask = kBHFlagSubjectAgents;
  int32_t m_iKind = 0;
  uint32_t m_uParameterA = 0;
  float m_fParameterB = 0.0f;
  int32_t m_iParameterC = 0;
  int32_t m_iReported = 0;
};

void BH_AIFlagVolume_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
BH_AIFlagVolume* BH_AIFlagVolume_Find(uint32_t guid);
