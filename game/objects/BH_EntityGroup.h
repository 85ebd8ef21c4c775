#pragma once
// BH_EntityGroup: a server entity holding member actors, in the order they joined, and
// relation rules saying how its members regard other entities. It hands enable, disable
// and order messages on to its members, keeps its rules by message, and fires 10100 when
// it has emptied after having had members (10101 when a member dies). The squads derive
// from it.
//
// Level record (written at version 3): version (2 or 3), the server entity record, the
// member count and guids, the group flags, version 3: the rule count and rules, each a
// null flag (written 0) and, when it is 0, {relation, kind, parameter, extra}. Only the
// members a checkpoint keeps are written: a soldier made at run time is not restored, and
// its guid is given out again after the restore.
//
// Message 0x8023 carries {word, count, count x {op, kind, parameter, relation}}: op 0
// skips an entry, op 3 removes the rule of its kind (kind 7: and parameter), any other
// op sets it (adding it when missing). 0x8024 drops every rule.

#include <cstdint>
#include <vector>

#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr uint16_t kBHConditionGroupEmptied = 10100;
inline constexpr uint16_t kBHConditionMemberDied = 10101;
inline constexpr uint16_t kBHMsgSetRules = 0x8023;
inline constexpr uint16_t kBHMsgClearRules = 0x8024;
inline constexpr uint16_t kBHMsgMemberOrder = 101;
inline constexpr uint32_t kBHGroupEmptiedFired = 1u << 1;
inline constexpr uint32_t kBHGroupHadMembers = 1u << 2;
// Rule kinds: any soldier of type 0x802C, any of type 0x8033, any player-controlled
// actor, one entity by guid.
inline constexpr int32_t kBHRuleKindType802C = 1;
inline constexpr int32_t kBHRuleKindType8033 = 3;
inline constexpr int32_t kBHRuleKindPlayerControlled = 4;
inline constexpr int32_t kBHRuleKindEntity = 7;
inline constexpr uint32_t kBHRuleEntryBytes = 16;

struct BH_GroupMember {
  uint32_t m_uGuid = kKovanGuidNone;
  int32_t m_iValue = 0;
};

struct BH_RelationRule {
  int32_t m_iRelation = 0;
  int32_t m_iKind = 0;
  uint32_t m_uParameter = 0;
  int32_t m_iExtra = 0;
};

class BH_EntityGroup : public Kovan_ServerEntity {
 public:
  explicit BH_EntityGroup(uint32_t guid);
  ~BH_EntityGroup() override;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsNetworked() const override { return false; }
  bool SavesMemoryRecord() const override { return false; }
  // A checkpoint keeps the group: a restored level without it would have lost its squads,
  // their orders and rules, and the soldiers' joins.
  bool IsSaveable() const override { return true; }

  virtual void OnMemberDied() { FireEventLinks(kBHConditionMemberDied); }
  virtual int32_t MemberValue(uint32_t guid) const {
    (void)guid;
    return 0;
  }
  virtual void OnMemberRemoved(int32_t value) { (void)value; }
  virtual void CheckEmptied();

  // The n-th member's guid, 999 out of range.
  uint32_t GetLinkedGuid(int32_t index) const;
  // Appends the guid unless it is a member already; whether it was added.
  bool AddMember(uint32_t guid);
  bool RemoveMember(uint32_t guid);
  bool HasMember(uint32_t guid) const;
  int32_t GetMemberCount() const { return static_cast<int32_t>(m_axMembers.size()); }
  const std::vector<BH_GroupMember>& GetMembers() const { return m_axMembers; }
  uint32_t GetGroupFlags() const { return m_uGroupFlags; }

  // The relation of the first rule that matches the entity; false when none does.
  bool FindRelation(uint32_t entityGuid, uint16_t entityType, int32_t* relation) const;
  const std::vector<BH_RelationRule>& GetRules() const { return m_axRules; }
  // One rule as in the record: null flag, then the rule when the flag is 0.
  static bool ReadRule(Kovan_Stream& stream, BH_RelationRule* rule);
  static void WriteRule(Kovan_Stream& stream, const BH_RelationRule& rule);

 protected:
  // The group's record after its version word; false when it was damaged.
  bool ReadGroupFields(Kovan_Stream& stream, uint32_t version);
  void WriteGroupRecord(Kovan_Stream& stream) const;
  // Hands the message to every existing member that is not player-controlled.
  void HandToMembers(Kovan_Message* message, bool removeFirst);
  void SetGroupFlag(uint32_t bit, bool on) {
    m_uGroupFlags = on ? (m_uGroupFlags | bit) : (m_uGroupFlags & ~bit);
  }

 private:
  void ApplyRuleEntries(const Kovan_Message& message);

  std::vector<BH_GroupMember> m_axMembers;
  uint32_t m_uGroupFlags = 0;
  std::vector<BH_RelationRule> m_axRules;
};

BH_EntityGroup* BH_EntityGroup_Find(uint32_t guid);
// Every group in table order (the director hands rule messages to every squad).
void BH_EntityGroup_ForEach(void (*visit)(BH_EntityGroup& group, void* context), void* context);
// Whether the member exists, is active and, when it has health, lives.
bool BH_EntityGroup_IsLivingActive(uint32_t guid);
