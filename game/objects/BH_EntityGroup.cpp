/*
 * Keeps a group's member list and relation rules, passes messages on to the members and fires an
 * event once the group has run empty. Each group enters a table on construction and leaves it on
 * destruction, and the lookup and visiting functions at the end work from that table. Messages
 * change the rules and, on disable, the members, while the frame update tracks through two flag
 * bits whether the group ever had members and has already reported being empty. Reading and
 * writing mirror each other field by field, so a change to one needs the same change in the other.
 */
#include "game/objects/BH_EntityGroup.h"

#include <algorithm>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_Actor.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_StreamLimits.h"

namespace {

constexpr uint32_t kRecordVersion = 3;
// A version 2 record ends after the group flags; version 3 adds the rules.
constexpr uint32_t kOldestVersion = 2;
constexpr uint32_t kRuleOpSkip = 0;
constexpr uint32_t kRuleOpRemove = 3;
constexpr uint32_t kRuleHeaderBytes = 8;

BH_GuidTable<BH_EntityGroup> g_xGroups;

bool IsPlayerControlled(uint32_t guid) {
  const BH_Actor* actor = BH_ServerActor_Find(guid);
  return actor != nullptr && actor->IsPlayerControlled();
}

// The two type kinds leave out player-controlled actors, so a player's actor of type 0x802C is
// matched by kind 4, or by kind 7 with its guid, but not by kind 1. An unknown kind matches
// nothing.
bool RuleMatches(const BH_RelationRule& rule, uint32_t guid, uint16_t type) {
  switch (rule.m_iKind) {
    case kBHRuleKindType802C:
      return type == 0x802C && !IsPlayerControlled(guid);
    case kBHRuleKindType8033:
      return type == 0x8033 && !IsPlayerControlled(guid);
    case kBHRuleKindPlayerControlled:
      return IsPlayerControlled(guid);
    case kBHRuleKindEntity:
      return rule.m_uParameter == guid;
    default:
      return false;
  }
}

}  // namespace

// An active entity that is not an actor has no health to test and counts as living.
bool BH_EntityGroup_IsLivingActive(uint32_t guid) {
  const Kovan_Entity* entity = Kovan_Entity_FindServer(guid);
  if (entity == nullptr || !entity->IsActive()) return false;
  const BH_Actor* actor = BH_ServerActor_Find(guid);
  return actor == nullptr || actor->GetHealth() > 0.0f;
}

BH_EntityGroup::BH_EntityGroup(uint32_t guid) : Kovan_ServerEntity(guid) { g_xGroups.Insert(this); }

BH_EntityGroup::~BH_EntityGroup() { g_xGroups.Remove(this); }

uint32_t BH_EntityGroup::GetLinkedGuid(int32_t index) const {
  return index >= 0 && index < GetMemberCount() ? m_axMembers[static_cast<size_t>(index)].m_uGuid
                                                : kKovanGuidNone;
}

bool BH_EntityGroup::HasMember(uint32_t guid) const {
  return std::any_of(m_axMembers.begin(), m_axMembers.end(),
                     [guid](const BH_GroupMember& member) { return member.m_uGuid == guid; });
}

// The value is taken from the virtual MemberValue at the moment of joining and kept with the guid,
// so that it can be given back to OnMemberRemoved later.
bool BH_EntityGroup::AddMember(uint32_t guid) {
  if (HasMember(guid)) return false;
  m_axMembers.push_back({guid, MemberValue(guid)});
  return true;
}

bool BH_EntityGroup::RemoveMember(uint32_t guid) {
  const auto found = std::find_if(m_axMembers.begin(), m_axMembers.end(),
                                  [guid](const BH_GroupMember& member) { return member.m_uGuid == guid; });
  if (found == m_axMembers.end()) return false;
  // Copied out first because the erase invalidates the iterator. The hook runs after the erase, so
  // an override already sees the list without this member.
  const int32_t value = found->m_iValue;
  m_axMembers.erase(found);
  OnMemberRemoved(value);
  return true;
}

// Order decides: with a kind 4 rule ahead of a kind 7 rule for the same player's actor, the kind 4
// relation is returned. On false the output is left untouched, and a null output just asks whether
// a rule matches.
bool BH_EntityGroup::FindRelation(uint32_t entityGuid, uint16_t entityType, int32_t* relation) const {
  for (const BH_RelationRule& rule : m_axRules) {
    if (!RuleMatches(rule, entityGuid, entityType)) continue;
    if (relation != nullptr) *relation = rule.m_iRelation;
    return true;
  }
  return false;
}

// Having members rearms the event. A group with members has flags 4; once it is emptied,
// CheckEmptied makes them 6 and fires, later frames stay quiet, and a new member brings them back
// to 4.
void BH_EntityGroup::FrameUpdate() {
  if (!m_axMembers.empty()) {
    SetGroupFlag(kBHGroupEmptiedFired, false);
    SetGroupFlag(kBHGroupHadMembers, true);
  }
  CheckEmptied();
}

void BH_EntityGroup::CheckEmptied() {
  if (!m_axMembers.empty() || (m_uGroupFlags & kBHGroupHadMembers) == 0 ||
      (m_uGroupFlags & kBHGroupEmptiedFired) != 0)
    return;
  // Set before firing, so that a check reached again from the event's own links does not fire it
  // twice.
  SetGroupFlag(kBHGroupEmptiedFired, true);
  FireEventLinks(kBHConditionGroupEmptied);
}

void BH_EntityGroup::HandToMembers(Kovan_Message* message, bool removeFirst) {
  // A copy: a member's handling may change the list.
  const std::vector<BH_GroupMember> members = m_axMembers;
  for (const BH_GroupMember& member : members) {
    // Looked up anew for each member, because the handling of an earlier one may have removed this
    // entity. Missing and player-controlled members are passed over before the removal, so they
    // stay in the list even with removeFirst.
    Kovan_Entity* entity = Kovan_Entity_FindServer(member.m_uGuid);
    if (entity == nullptr || IsPlayerControlled(member.m_uGuid)) continue;
    // Leaves the group before it handles the message, so its handler already finds it gone from
    // the member list.
    if (removeFirst) RemoveMember(member.m_uGuid);
    entity->HandleMessage(message);
  }
}

void BH_EntityGroup::ApplyRuleEntries(const Kovan_Message& message) {
  if (message.m_pPayload == nullptr || message.m_uLength < kRuleHeaderBytes) return;
  const uint32_t count = Kovan_LoadLittleEndian32(message.m_pPayload + 4);
  // Dividing the remaining length avoids the overflow that multiplying a huge count could cause. A
  // 40-byte payload has room for (40 - 8) / 16 = 2 entries; a count of 3 drops the whole message,
  // with no entry applied.
  if (count > (message.m_uLength - kRuleHeaderBytes) / kBHRuleEntryBytes) return;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = message.m_pPayload + kRuleHeaderBytes + i * kBHRuleEntryBytes;
    const uint32_t op = Kovan_LoadLittleEndian32(entry);
    if (op == kRuleOpSkip) continue;
    BH_RelationRule wanted;
    wanted.m_iKind = static_cast<int32_t>(Kovan_LoadLittleEndian32(entry + 4));
    wanted.m_uParameter = Kovan_LoadLittleEndian32(entry + 8);
    wanted.m_iRelation = static_cast<int32_t>(Kovan_LoadLittleEndian32(entry + 12));
    // For every kind but 7 the kind alone identifies a rule, so there the parameter is ignored and
    // a new entry replaces the old one.
    auto found = std::find_if(m_axRules.begin(), m_axRules.end(), [&](const BH_RelationRule& rule) {
      return rule.m_iKind == wanted.m_iKind &&
             (wanted.m_iKind != kBHRuleKindEntity || rule.m_uParameter == wanted.m_uParameter);
    });
    if (op == kRuleOpRemove) {
      if (found != m_axRules.end()) m_axRules.erase(found);
      continue;
    }
    // A new rule goes to the end and a known one is overwritten in place, so existing rules keep
    // their precedence in FindRelation. The message carries no extra word, so m_iExtra becomes 0
    // either way.
    if (found == m_axRules.end()) found = m_axRules.insert(m_axRules.end(), BH_RelationRule{});
    *found = wanted;
  }
}

bool BH_EntityGroup::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return Kovan_ServerEntity::HandleMessage(message);
  switch (message->m_uId) {
    case kKovanMsgDisable:
      // The members are released and handed the message before the group itself is disabled by the
      // base class.
      HandToMembers(message, true);
      return Kovan_ServerEntity::HandleMessage(message);
    case kBHMsgMemberOrder:
      HandToMembers(message, false);
      return true;
    case kBHMsgSetRules:
      ApplyRuleEntries(*message);
      return true;
    case kBHMsgClearRules:
      m_axRules.clear();
      return true;
    default:
      return Kovan_ServerEntity::HandleMessage(message);
  }
}

bool BH_EntityGroup::ReadRule(Kovan_Stream& stream, BH_RelationRule* rule) {
  // Starts as null, so a flag that could not be read does not pass for a rule.
  uint32_t isNull = 1;
  stream.ReadUInt32(isNull);
  if (isNull != 0) return false;
  // The record puts the relation first, unlike the message entries, where it comes last.
  stream.ReadInt32(rule->m_iRelation)
      .ReadInt32(rule->m_iKind)
      .ReadUInt32(rule->m_uParameter)
      .ReadInt32(rule->m_iExtra);
  return !stream.IsInError();
}

void BH_EntityGroup::WriteRule(Kovan_Stream& stream, const BH_RelationRule& rule) {
  stream.WriteUInt32(0).WriteInt32(rule.m_iRelation).WriteInt32(rule.m_iKind).WriteUInt32(rule.m_uParameter);
  stream.WriteInt32(rule.m_iExtra);
}

bool BH_EntityGroup::ReadGroupFields(Kovan_Stream& stream, uint32_t version) {
  Kovan_ServerEntity::Read(stream);
  // For a version outside 2 to 3 only the base entity's record is read, and the group's own fields
  // keep their values.
  if (version < kOldestVersion || version > kRecordVersion) return !stream.IsInError();
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // Checked before the loop, so a damaged count cannot drive it. Each guid takes 4 bytes.
  if (!BH_Stream_HasRoomFor(stream, count, 4)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t guid = kKovanGuidNone;
    stream.ReadUInt32(guid);
    // Goes through AddMember, which drops repeated guids and works out the member's value again,
    // since the record holds only guids.
    AddMember(guid);
  }
  stream.ReadUInt32(m_uGroupFlags);
  if (version < kRecordVersion) return !stream.IsInError();
  uint32_t rules = 0;
  stream.ReadUInt32(rules);
  // Each rule takes at least its null flag.
  if (!BH_Stream_HasRoomFor(stream, rules, 4)) return false;
  for (uint32_t i = 0; i < rules; ++i) {
    BH_RelationRule rule;
    // A null rule takes up only its flag and is skipped without ending the loop.
    if (ReadRule(stream, &rule)) m_axRules.push_back(rule);
  }
  return !stream.IsInError();
}

void BH_EntityGroup::WriteGroupRecord(Kovan_Stream& stream) const {
  std::vector<uint32_t> kept;
  for (const BH_GroupMember& member : m_axMembers) {
    // The cast gives null both for a missing entity and for one that is not a server entity, and
    // such members are left out. Collecting the guids first makes the written count agree with the
    // guids that follow.
    const auto* entity = dynamic_cast<const Kovan_ServerEntity*>(Kovan_Entity_FindServer(member.m_uGuid));
    if (entity != nullptr && entity->IsSaveable()) kept.push_back(member.m_uGuid);
  }
  stream.WriteUInt32(kRecordVersion);
  Kovan_ServerEntity::Write(stream);
  stream.WriteUInt32(static_cast<uint32_t>(kept.size()));
  for (uint32_t guid : kept) stream.WriteUInt32(guid);
  stream.WriteUInt32(m_uGroupFlags).WriteUInt32(static_cast<uint32_t>(m_axRules.size()));
  for (const BH_RelationRule& rule : m_axRules) WriteRule(stream, rule);
}

void BH_EntityGroup::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // A damaged record leaves no half-read members or rules behind.
  if (!ReadGroupFields(stream, version)) {
    m_axMembers.clear();
    m_axRules.clear();
  }
}

void BH_EntityGroup::Write(Kovan_Stream& stream) const { WriteGroupRecord(stream); }

BH_EntityGroup* BH_EntityGroup_Find(uint32_t guid) { return g_xGroups.Find(guid); }

void BH_EntityGroup_ForEach(void (*visit)(BH_EntityGroup& group, void* context), void* context) {
  // The lambda returns false for every group, so a visitor has no way to end the walk early.
  g_xGroups.Walk([&](BH_EntityGroup& group) {
    visit(group, context);
    return false;
  });
}
