#pragma once
// Kovan_EntityGroup (type 34): a group of member entities. Messages 17 and 18 {value}
// fire the event of the first entry with that value in map A or map B; the start
// values are looked up in map A and fired once, on the first frame; deactivating the
// group takes its live members out of range (their own enabled flags stay) and
// activating brings them back; message 2 deletes the group and passes a copy on to
// every member. Not networked. The game-mode filter asks the table of groups for the
// group that lists an entity.
//
// Record (version 11): version, option, map A {count, entries {value, u16 event, and 2
// padding bytes below version 9}}, map B alike, members {count, guids} (version > 7),
// group flags (version > 8), skip count k and k bytes, start values {count, values}
// (version > 8), then the server record (version > 5).

#include <cstdint>
#include <vector>

#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr uint16_t kKovanTypeEntityGroup = 34;
inline constexpr uint32_t kKovanGroupStartValuesFired = 1;

struct Kovan_GroupValueEvent {
  uint32_t m_uValue = 0;
  uint16_t m_uEventId = kKovanEventNone;
};

class Kovan_EntityGroup : public Kovan_ServerEntity {
 public:
  explicit Kovan_EntityGroup(uint32_t guid);
  ~Kovan_EntityGroup() override;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Activate() override;
  void Deactivate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsNetworked() const override { return false; }

  bool HasMember(uint32_t guid) const;
  const std::vector<uint32_t>& GetMembers() const { return m_auMembers; }

 private:
  void SetMembersInRange(bool inRange);
  void ForwardToMembers(const Kovan_Message* message);
  bool ReadCounted(Kovan_Stream& stream, std::vector<uint32_t>& words);
  bool ReadMap(Kovan_Stream& stream, std::vector<Kovan_GroupValueEvent>& map, int32_t version);

  std::vector<Kovan_GroupValueEvent> m_axMapA;
  std::vector<Kovan_GroupValueEvent> m_axMapB;
  std::vector<uint32_t> m_auMembers;
  std::vector<uint32_t> m_auStartValues;
  bool m_bOption = false;
  uint32_t m_uGroupFlags = 0;
};

void Kovan_EntityGroup_Create(uint32_t guid, Kovan_Stream& record);
// The game-mode mask of the first group that lists the guid; false when none does.
bool Kovan_EntityGroup_FindMaskOf(uint32_t guid, uint32_t* mask);
