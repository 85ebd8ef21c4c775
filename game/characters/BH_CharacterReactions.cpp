/*
 * Works out how a character answers a landing, a hit and a change of aim from numbered keys in
 * property sets. Keys are built as a name plus a two-digit number and hashed, and the list
 * readers, the landing and the hit reactions rest on that one helper. A landing is evaluated
 * first; its threshold index then selects the animations, and its damage can be sent as a message.
 * A hit goes from direction and strength to a name, and from the name to a random entry of its
 * list.
 */
#include "game/characters/BH_CharacterReactions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/characters/BH_ActorSenderChecks.h"
#include "game/objects/BH_DamageRecords.h"

namespace {

constexpr uint32_t kStrengthKey = 0x8abbfc88;
constexpr float kDefaultStrength = 2.5f;

// The hash of "<name>NN", or 0 when it would be longer than the longest key name.
uint32_t NumberedKey(const char* name, int32_t number) {
  // The buffer has room for one character more than the limit besides the terminator. The check
  // relies on snprintf answering the full length the text needed, even when it was cut.
  char key[kBHMostKeyNameLength + 2];
  const int written = std::snprintf(key, sizeof(key), "%s%02d", name, number);
  if (written < 0 || static_cast<size_t>(written) > kBHMostKeyNameLength) return 0;
  return Kovan_Hash_NameNoCase(key);
}

// Numbers run from 1 and the first gap ends the list: with 01, 02 and 04 present, 04 is not read.
// The existence test comes before the read, so a stored value of 0 still counts as an entry.
template <typename Read>
void ForEachNumbered(const Kovan_PropertySet& set, const char* name, int32_t most, Read read) {
  for (int32_t n = 1; n <= most; ++n) {
    const uint32_t key = NumberedKey(name, n);
    if (key == 0 || set.FindEntry(key, true) == nullptr) return;
    read(key);
  }
}

uint32_t HashAt(const Kovan_PropertySet& set, const char* name, int32_t number) {
  const uint32_t key = NumberedKey(name, number);
  return key != 0 ? set.GetHash(key, 0) : 0;
}

float FloatAt(const Kovan_PropertySet& set, const char* name, int32_t number) {
  const uint32_t key = NumberedKey(name, number);
  return key != 0 ? set.GetFloat(key, 0.0f) : 0.0f;
}

}  // namespace

std::vector<uint32_t> BH_NumberedHashes(const Kovan_PropertySet& set, const char* name, int32_t most) {
  std::vector<uint32_t> values;
  ForEachNumbered(set, name, most, [&](uint32_t key) { values.push_back(set.GetHash(key, 0)); });
  return values;
}

std::vector<float> BH_NumberedFloats(const Kovan_PropertySet& set, const char* name, int32_t most) {
  std::vector<float> values;
  ForEachNumbered(set, name, most, [&](uint32_t key) { values.push_back(set.GetFloat(key, 0.0f)); });
  return values;
}

BH_LandingResponse BH_Landing_Evaluate(const Kovan_PropertySet& resource, float drop) {
  const std::vector<float> thresholds =
      BH_NumberedFloats(resource, "Landing.MinDistance.", kBHMostLandingThresholds);
  int32_t lower = -1, upper = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(thresholds.size()); ++i) {
    const float t = thresholds[i];
    // The thresholds need not be sorted: this keeps the highest one at or below the drop, and the
    // next line the lowest one above it. Of equal thresholds the first wins, and its index also
    // selects the damage and animations.
    if (t <= drop && (lower < 0 || t > thresholds[lower])) lower = i;
    if (t > drop && (upper < 0 || t < thresholds[upper])) upper = i;
  }
  BH_LandingResponse response;
  if (lower < 0) return response;
  response.m_bLanded = true;
  response.m_iThreshold = lower;
  // Each threshold's damage is its own key: a missing one is 0 without hiding the next.
  auto damageAt = [&resource](int32_t i) { return i >= 0 ? FloatAt(resource, "Landing.Damage.", i + 1) : 0.0f; };
  // Thresholds 3 and 6 with damages 10 and 40 give a drop of 4 a t of one third and a damage of
  // 20. The divisor is above zero because the upper threshold lies beyond the drop and the lower
  // does not. Past the highest threshold t is 0 and the damage stays at that threshold's own.
  const float t = upper >= 0 ? (drop - thresholds[lower]) / (thresholds[upper] - thresholds[lower]) : 0.0f;
  const float low = damageAt(lower), high = damageAt(upper);
  // A lower threshold without damage makes a harmless landing, whatever the next one holds.
  response.m_fDamage = low > 0.0f ? (high - low) * t + low : 0.0f;
  return response;
}

void BH_Landing_Animations(const Kovan_PropertySet& source, int32_t threshold, uint32_t* firstPerson,
                           uint32_t* thirdPerson) {
  *firstPerson = HashAt(source, "Landing.HUD.", threshold + 1);
  *thirdPerson = HashAt(source, "Landing.ThirdPerson.", threshold + 1);
}

// The character is source, destination, attacker and target at once. True means the message was
// handed on, not that the damage was applied.
bool BH_Landing_SendDamage(uint32_t guid, const Kovan_Vector3& position, float amount) {
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgDamageRequest, kBHDamagePayloadBytes, 0, nullptr);
  if (message == nullptr) return false;
  BH_DamageRecord record;
  record.m_uType = kBHDamageLanding;
  record.m_uAttacker = guid;
  record.m_uTarget = guid;
  record.m_fAmount = amount;
  record.m_xPosition = position;
  // World y points down, so this direction points up, against the fall.
  record.m_xDirection = {0.0f, -1.0f, 0.0f};
  record.m_xSecond = {0.0f, -1.0f, 0.0f};
  record.ToPayload(message->m_pPayload);
  message->m_uSource = guid;
  message->m_uDestination = guid;
  Kovan_Message_Send(message, true, true);
  return true;
}

bool BH_HitReaction_Name(const Kovan_Vector3& forward, const Kovan_Vector3& side,
                         const Kovan_Vector3& direction, bool strong,
                         char (&name)[kBHMostKeyNameLength + 1]) {
  // A dot product of exactly zero counts as Backward or Left. The longest result,
  // "BackwardRightStrong", has 19 characters and leaves room for the two digits added later.
  const int written = std::snprintf(
      name, sizeof(name), "%s%s%s", Kovan_Dot(forward, direction) > 0.0f ? "Forward" : "Backward",
      Kovan_Dot(side, direction) > 0.0f ? "Right" : "Left", strong ? "Strong" : "Weak");
  return written > 0 && static_cast<size_t>(written) <= kBHMostKeyNameLength;
}

uint32_t BH_HitReaction_Pick(const Kovan_PropertySet& set, const char* name, int32_t most) {
  const std::vector<uint32_t> choices = BH_NumberedHashes(set, name, most);
  // An empty list has to leave here, since the remainder by its size would divide by zero.
  if (choices.empty()) return 0;
  return choices[Kovan_Random_Global().Next() % choices.size()];
}

bool BH_HitReaction_IsStrong(const Kovan_PropertySet& set, float impact) {
  // An impact equal to the threshold is already strong.
  return set.GetFloat(kStrengthKey, kDefaultStrength) <= impact;
}

uint32_t BH_HitReaction_Choose(const Kovan_PropertySet& reactions, bool headRemoved,
                               const Kovan_Matrix33& orientation, const Kovan_Vector3& direction,
                               float impact) {
  if (headRemoved) {
    // A 0 from the head list, whether it is empty or holds a 0, falls through to the reaction by
    // direction.
    if (const uint32_t head = BH_HitReaction_Pick(reactions, "HeadRemoved", kBHMostHeadReactions))
      return head;
  }
  char name[kBHMostKeyNameLength + 1];
  if (!BH_HitReaction_Name(orientation.GetColumn(2), orientation.GetColumn(0), direction,
                           BH_HitReaction_IsStrong(reactions, impact), name)) {
    return 0;
  }
  return BH_HitReaction_Pick(reactions, name, kBHMostReactions);
}

float BH_Character_TurnRate(const Kovan_Vector3& localAim, float dt) {
  // Straight ahead is angle 0 and aim toward positive x turns positive. An angle of 0.2 over 0.1 s
  // gives 2 rad/s; over 0.016 s it would be 12.5 and is held to about 5.24. The least step keeps a
  // zero frame time from dividing by zero.
  const float rate = std::atan2(localAim.x, localAim.z) / std::max(dt, kBHLeastBodyTurnStep);
  return std::clamp(rate, -kBHMostBodyTurnRate, kBHMostBodyTurnRate);
}
