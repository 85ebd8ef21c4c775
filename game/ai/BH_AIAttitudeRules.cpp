/*
 * Keeps an ordered list of attitude rules and answers a subject with the value of the first rule
 * that matches. Order is therefore priority: changes put new rules at the head, edit known ones
 * where they stand, and loading appends in saved order. Changes arrive as a packed payload whose
 * size is checked before any rule is touched.
 */
#include "game/ai/BH_AIAttitudeRules.h"

#include <algorithm>
#include <cstring>

#include "engine/core/stream/Kovan_Stream.h"

namespace {

constexpr int32_t kKindSoldier = 1;
constexpr int32_t kKindSquadHuman = 3;
constexpr int32_t kKindPlayer = 4;
constexpr int32_t kKindEntity = 7;
constexpr uint32_t kHeaderBytes = 8;

// Copied bytewise because a payload need not be aligned for a 32-bit read; the word is taken in
// the machine's own byte order.
uint32_t WordAt(const uint8_t* bytes, uint32_t offset) {
  uint32_t word = 0;
  std::memcpy(&word, bytes + offset, sizeof(word));
  return word;
}

}  // namespace

bool BH_AIAttitude_RuleMatches(const BH_AIAttitudeRule& rule, const BH_AIAttitudeSubject& subject) {
  switch (rule.m_iKind) {
    case kKindPlayer:
      return subject.m_bPlayerControlled;
    case kKindEntity:
      return rule.m_uEntityId == subject.m_uId;
    case kKindSoldier:
      // A player-controlled actor of this type is left to the player and entity kinds.
      return !subject.m_bPlayerControlled && subject.m_uType == kBHTypeRuleSoldier;
    case kKindSquadHuman:
      return !subject.m_bPlayerControlled && subject.m_uType == kBHTypeRuleSquadHuman;
    default:
      return false;
  }
}

const BH_AIAttitudeRule* BH_AIAttitudeRuleList::Find(const BH_AIAttitudeRule& rule) const {
  const auto found = std::find(m_xRules.begin(), m_xRules.end(), rule);
  return found != m_xRules.end() ? &*found : nullptr;
}

bool BH_AIAttitudeRuleList::Remove(const BH_AIAttitudeRule* rule) {
  // Looks for the very element, by address: an equal copy held elsewhere removes nothing, so
  // callers pass what Find returned.
  const auto found = std::find_if(m_xRules.begin(), m_xRules.end(),
                                  [rule](const BH_AIAttitudeRule& held) { return &held == rule; });
  if (rule == nullptr || found == m_xRules.end()) return false;
  m_xRules.erase(found);
  return true;
}

bool BH_AIAttitudeRuleList::Match(const BH_AIAttitudeSubject& subject, int32_t* value) const {
  for (const BH_AIAttitudeRule& rule : m_xRules) {
    if (!BH_AIAttitude_RuleMatches(rule, subject)) continue;
    *value = rule.m_iValue;
    return true;
  }
  return false;
}

// Finds the rule an entry is about, or puts a blank one at the head for the caller to fill. The id
// counts only for kind 7; for other kinds the first rule of that kind is taken whatever its id.
BH_AIAttitudeRule& BH_AIAttitudeRuleList::RuleFor(int32_t kind, uint32_t id) {
  for (BH_AIAttitudeRule& rule : m_xRules) {
    if (rule.m_iKind == kind && (kind != kKindEntity || rule.m_uEntityId == id)) return rule;
  }
  m_xRules.push_front({});
  return m_xRules.front();
}

bool BH_AIAttitudeRuleList::ApplyChanges(const uint8_t* payload, uint32_t length) {
  if (payload == nullptr || length < kHeaderBytes) return false;
  const uint32_t count = WordAt(payload, 4);
  // Dividing the room left, not multiplying the count, keeps a huge count from overflowing past
  // the test. With 40 bytes, (40 - 8) / 16 allows 2 entries, and a count of 3 is refused.
  if (count > (length - kHeaderBytes) / kBHAttitudeEntryBytes) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = kHeaderBytes + i * kBHAttitudeEntryBytes;
    const BH_AIAttitudeRule entry{static_cast<int32_t>(WordAt(payload, at)),
                                  static_cast<int32_t>(WordAt(payload, at + 4)), WordAt(payload, at + 8),
                                  static_cast<int32_t>(WordAt(payload, at + 12))};
    if (entry.m_iValue == 0) continue;
    BH_AIAttitudeRule& rule = RuleFor(entry.m_iKind, entry.m_uEntityId);
    if (entry.m_iValue == kBHAttitudeRemove) {
      // When no rule was known, RuleFor has just added a blank one at the head; Find meets that
      // one first and it goes again, leaving the list as it was. The reference is dead after this.
      Remove(Find(rule));
    } else {
      rule = entry;
    }
  }
  return true;
}

// The number of rules is not written here; the caller has to store it, as Load needs it.
void BH_AIAttitudeRuleList::Save(Kovan_Stream& stream) const {
  for (const BH_AIAttitudeRule& rule : m_xRules) {
    stream.WriteUInt32(0).WriteInt32(rule.m_iValue).WriteInt32(rule.m_iKind).WriteUInt32(rule.m_uEntityId);
    stream.WriteInt32(rule.m_iExtra);
  }
}

bool BH_AIAttitudeRuleList::Load(Kovan_Stream& stream, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    // Starts at a value the test refuses, so a word left unread cannot pass for version 0.
    uint32_t version = 1;
    stream.ReadUInt32(version);
    if (version != 0 || stream.IsInError()) return false;
    BH_AIAttitudeRule rule;
    stream.ReadInt32(rule.m_iValue)
        .ReadInt32(rule.m_iKind)
        .ReadUInt32(rule.m_uEntityId)
        .ReadInt32(rule.m_iExtra);
    if (stream.IsInError()) return false;
    // Rules read before a failure stay in the list, and those held before the call are not
    // cleared.
    m_xRules.push_back(rule);
  }
  return true;
}
