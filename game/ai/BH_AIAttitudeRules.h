#pragma once
// The attitude rules of an AI character: who it counts as friend or foe. Each rule
// holds the attitude it answers (value), what it matches (kind), an entity id (kind 7)
// and an extra word kept for its writer. Kinds: 1 other actors of type 0x802C and 3 of
// type 0x8033 (the squad soldier), both only when not player-controlled; 4 any
// player-controlled actor; 7 the one entity of the rule's id; other kinds never match.
// The first matching rule from the head answers.
//
// Message 0x8023 changes the rules: a word (not read), an entry count, then that many
// 16-byte entries {value, kind, id, extra}. Value 0 is skipped; value 3 removes the rule
// of that kind (and id, for kind 7); other values set it, a new rule going to the head.
// A count the payload cannot hold is refused whole. 0x8024 clears every rule.

#include <cstdint>
#include <list>

class Kovan_Stream;

inline constexpr uint16_t kBHMsgAttitudeChanges = 0x8023;
inline constexpr uint16_t kBHMsgAttitudeClear = 0x8024;
inline constexpr int32_t kBHAttitudeRemove = 3;
inline constexpr int32_t kBHAttitudeEntryBytes = 16;
inline constexpr uint16_t kBHTypeRuleSoldier = 0x802C;
inline constexpr uint16_t kBHTypeRuleSquadHuman = 0x8033;

struct BH_AIAttitudeRule {
  int32_t m_iValue = 0;
  int32_t m_iKind = 0;
  uint32_t m_uEntityId = 0;
  int32_t m_iExtra = 0;
  bool operator==(const BH_AIAttitudeRule& other) const = default;
};

struct BH_AIAttitudeSubject {
  uint16_t m_uType = 0;
  uint32_t m_uId = 0;
  bool m_bPlayerControlled = false;
};

class BH_AIAttitudeRuleList {
 public:
  void Clear() { m_xRules.clear(); }
  // The first rule equal to the record in all four words; null for none.
  const BH_AIAttitudeRule* Find(const BH_AIAttitudeRule& rule) const;
  // False for a null rule or one not in the list.
  bool Remove(const BH_AIAttitudeRule* rule);
  void PushFront(const BH_AIAttitudeRule& rule) { m_xRules.push_front(rule); }
  void PushBack(const BH_AIAttitudeRule& rule) { m_xRules.push_back(rule); }
  int32_t GetCount() const { return static_cast<int32_t>(m_xRules.size()); }
  const std::list<BH_AIAttitudeRule>& GetRules() const { return m_xRules; }

  // The value of the first rule matching the subject; false (value unchanged) for none.
  bool Match(const BH_AIAttitudeSubject& subject, int32_t* value) const;
  // Message 0x8023's payload; false, nothing changed, when its count does not fit.
  bool ApplyChanges(const uint8_t* payload, uint32_t length);

  // Per rule: a version word (0), value, kind, id, extra.
  void Save(Kovan_Stream& stream) const;
  // Appends `count` rules; false at a rule whose version word is not 0 (or a short read).
  bool Load(Kovan_Stream& stream, uint32_t count);

 private:
  BH_AIAttitudeRule& RuleFor(int32_t kind, uint32_t id);
  std::list<BH_AIAttitudeRule> m_xRules;
};

bool BH_AIAttitude_RuleMatches(const BH_AIAttitudeRule& rule, const BH_AIAttitudeSubject& subject);
