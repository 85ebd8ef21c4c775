/*
 * Each Sense call sets the range and memory time for the alert level, ages and drops the held
 * records in Forget, then lets Scan refresh them or take in new sightings. The range in use lives
 * in m_fMultiplier, which Score reads, so it has to be settled before the scan. Records are
 * borrowed from the stimulus pool and keyed by source id in m_xSeen: AddSeen takes them, Forget
 * and ForgetEverything give them back.
 */
#include "game/ai/BH_AIVisionSensor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "zell/perception/Zell_Stimulus.h"
#include "zell/perception/Zell_StimulusPool.h"

namespace {

constexpr int32_t kVisionRecordVersion = 1;
constexpr float kVisionDegrees = 3.14159265358979f / 180.0f;
// Entry i is looked up for m_afTuning[i], so the order has to match the Tuning enum; an entry of 0
// is skipped and its value stays as it was.
constexpr uint32_t kVisionTuningKeys[kBHVisionTuningValues] = {
    0xF30D4374, 0x5739C427, 0x510FC946, 0x196680C4, 0x4C3AD6F7, 0xF81B7256, 0x9CAE8654, 0,
    0x18C61F5F, 0xC5EE14F1, 0x2F076C3E, 0xBE2E033A, 0x379E5B32, 0x84AB85B6, 0xF7189843};
constexpr float kVisionCloseScore = 1000.0f;
constexpr float kVisionMostSpeedScore = 100.0f;

}  // namespace

BH_AIVisionSensor::BH_AIVisionSensor(void* owner) : Zell_VisionSensor(owner) {
  m_fMultiplier = 200.0f;
  m_fHorizontalTangent = std::tan(89.0f * kVisionDegrees);
  m_fDownTangent = m_fUpTangent = std::tan(60.0f * kVisionDegrees);
}

void BH_AIVisionSensor::ApplyTuning(const Kovan_PropertySet* set, const float (&anglesDegrees)[3]) {
  // Set ahead of the lookups so that a set without this value gives 1.5 and not the number of an
  // earlier set; the other values do carry over.
  m_afTuning[kRestrictedRange] = 1.5f;
  for (int32_t i = 0; set != nullptr && i < kBHVisionTuningValues; ++i) {
    Kovan_PropertyVariant value;
    if (kVisionTuningKeys[i] == 0 || !set->Lookup(kVisionTuningKeys[i], &value)) continue;
    const float number = value.AsNumber();
    // The close distance is kept squared because Score compares it with a squared length: a 5 in
    // the set is held as 25.
    m_afTuning[i] = i == kCloseDistanceSquared ? number * number : number;
  }
  // Comes after the values are read, since it copies the calm range into the range in use.
  ApplyViewAngles(anglesDegrees);
}

// Only the first angle is halved, being the whole width: 90 gives tan(45) = 1, and 45 below or
// above gives the same 1.
void BH_AIVisionSensor::ApplyViewAngles(const float (&anglesDegrees)[3]) {
  m_fMultiplier = m_afTuning[kRangeCalm];
  m_fHorizontalTangent = std::tan(anglesDegrees[0] * 0.5f * kVisionDegrees);
  m_fDownTangent = std::tan(anglesDegrees[1] * kVisionDegrees);
  m_fUpTangent = std::tan(anglesDegrees[2] * kVisionDegrees);
}

float BH_AIVisionSensor::GetLevelRange(int32_t alertLevel) const {
  if (alertLevel < 0 || alertLevel > 2) return m_fMultiplier;
  return m_afTuning[kRangeCalm + alertLevel];
}

BH_AIVisionResult BH_AIVisionSensor::Sense(float dt, const BH_AIVisionContext& context,
                                           const BH_AISensorWorld& world) {
  const int32_t level = context.m_iAlertLevel;
  m_fWorkingRange = 0.0f;
  m_fMemoryTime = m_afTuning[level == 1 || level == 2 ? kMemoryCalm + level : kMemoryCalm];
  // A level outside 0 to 2 leaves the range of the call before, while the memory time falls back
  // to the calm one.
  if (level >= 0 && level <= 2) m_fMultiplier = m_afTuning[kRangeCalm + level];
  BH_AIVisionResult result;
  if (context.m_pxOwner == nullptr || !context.m_pxOwner->m_bAlive) return result;
  if (context.m_bSoldier && context.m_bRestrictedVision) m_fMultiplier = m_afTuning[kRestrictedRange];
  m_xPosition = context.m_pxOwner->m_xEye;
  m_xDirection = context.m_pxOwner->m_xLook;
  // Ageing goes first, so a record refreshed by the scan ends the frame at age 0, and one dropped
  // here can come back at once as a new sighting.
  Forget(dt, context, world);
  Scan(context, world, &result);
  return result;
}

void BH_AIVisionSensor::Forget(float dt, const BH_AIVisionContext& context, const BH_AISensorWorld& world) {
  const float forgetTime = context.m_iRootType == kBHRootSentry ? kBHSentryForgetSeconds : m_afTuning[kForgetTime];
  for (auto at = m_xSeen.begin(); at != m_xSeen.end();) {
    Zell_Stimulus* record = at->second;
    BH_AISensedCharacter source;
    const bool found = world.FindCharacter(record->m_uSourceId, &source);
    bool doomed = !found || !source.m_bActive;
    // The dead are dropped at once for an owner on the player's side, but for others only when
    // m_bBody is set; otherwise the record stays until it is too old.
    if (found && !source.m_bAlive && (context.m_pxOwner->m_iSide == kBHSidePlayer || source.m_bBody)) doomed = true;
    record->m_fAge += dt;
    const bool kept = found && source.m_bPlayer && context.m_iRootType == kBHRootCombat;
    if (doomed || (record->m_fAge >= forgetTime && !kept)) {
      Zell_StimulusPool_Give(record);
      at = m_xSeen.erase(at);
    } else {
      ++at;
    }
  }
}

bool BH_AIVisionSensor::IsCandidate(const BH_AIVisionContext& context, const BH_AISensedCharacter& character,
                                    const BH_AISensorWorld& world) const {
  const BH_AISensedCharacter& owner = *context.m_pxOwner;
  if (character.m_uId == owner.m_uId || !character.m_bActive) return false;
  if (owner.m_iSide == kBHSidePlayer && character.m_iSide == kBHSidePlayer) return false;
  if (!character.m_bAlive &&
      (owner.m_iSide == kBHSidePlayer || character.m_bBody || (context.m_bSoldier && !context.m_bBodyInterest)))
    return false;
  if (!character.m_bShown) return false;
  // A friend is of interest only as a body (an inactive one was skipped already).
  return world.IsEnemy(owner, character) || !character.m_bAlive;
}

void BH_AIVisionSensor::Scan(const BH_AIVisionContext& context, const BH_AISensorWorld& world,
                             BH_AIVisionResult* result) {
  const BH_AISensedCharacter& owner = *context.m_pxOwner;
  std::vector<BH_AISensedCharacter> characters;
  world.GatherCharacters(&characters);
  for (const BH_AISensedCharacter& character : characters) {
    if (!IsCandidate(context, character, world)) continue;
    const bool tracked = character.m_uId == context.m_uTrackedId;
    // The tracked character skips the range and view test, and further down a blocked line as
    // well, so its record can be refreshed even behind cover.
    if (!tracked && IsOutOfSight(owner, character)) continue;
    const bool clear = HasLineOfSight(owner, character, false, world);
    if (clear) result->m_bLineOfSight = true;
    if (!clear && !tracked) continue;
    const auto held = m_xSeen.find(character.m_uId);
    if (held != m_xSeen.end()) {
      // Under restricted vision a held record is not refreshed and goes on ageing towards the
      // forget time.
      if (context.m_bRestrictedVision) continue;
      result->m_bRefreshed = true;
      Zell_Stimulus* record = held->second;
      record->m_fAge = 0.0f;
      record->m_xSourcePosition = character.m_xPosition;
      record->AimFrom(owner.m_xPosition);
      continue;
    }
    if (Score(owner, character) <= 0.0f) continue;
    result->m_bNewSighting = true;
    Zell_Stimulus record;
    record.m_uSerial = Zell_Stimulus_NextSerial();
    record.m_uSourceId = character.m_uId;
    record.m_uSourceType = character.m_uType;
    record.m_iKind = 0;
    record.m_xSourcePosition = character.m_xPosition;
    record.AimFrom(owner.m_xPosition);
    if (AddSeen(record)) std::printf("ai: %u sees %u\n", owner.m_uId, character.m_uId);
  }
}

// With range 200, a target 100 units off and beyond the close distance scores 100 - 100 * 10000 /
// 40000 = 75 for distance. Dead ahead at speed 3 it totals 75 + 100 + 30 = 205; straight behind,
// 75 - 100 + 30 = 5, which is still taken in. Past the range the distance part turns negative.
float BH_AIVisionSensor::Score(const BH_AISensedCharacter& owner, const BH_AISensedCharacter& target) const {
  const Kovan_Vector3 offset = target.m_xPosition - owner.m_xPosition;
  const float distanceSquared = offset.LengthSquared();
  const float range = m_fMultiplier;
  float distanceScore = kVisionCloseScore;
  if (distanceSquared > m_afTuning[kCloseDistanceSquared])
    distanceScore = range > 0.0f ? 100.0f - 100.0f * distanceSquared / (range * range) : -kVisionCloseScore;
  const float facingScore = 100.0f * Kovan_Dot(owner.m_xLook, Kovan_Normalised(offset));
  const float speedScore = std::min(10.0f * target.m_fSpeed, kVisionMostSpeedScore);
  return speedScore + distanceScore + facingScore;
}

bool BH_AIVisionSensor::IsOutOfSight(const BH_AISensedCharacter& owner, const BH_AISensedCharacter& target) const {
  const Kovan_Vector3 offset = target.m_xPosition - owner.m_xPosition;
  return IsBeyondRange(offset.Length()) || IsOutsideView(offset);
}

bool BH_AIVisionSensor::HasLineOfSight(const BH_AISensedCharacter& owner, const BH_AISensedCharacter& target,
                                       bool requireInSight, const BH_AISensorWorld& world) const {
  if (requireInSight && IsOutOfSight(owner, target)) return false;
  if (!owner.m_bActive || !target.m_bActive || !owner.m_bAlive) return false;
  // Either line is enough, so a target whose aim origin is covered still counts as seen when its
  // eyes are in view.
  return world.IsLineClear(owner.m_xEye, target.m_xAimOrigin, owner.m_uId) ||
         world.IsLineClear(owner.m_xEye, target.m_xEye, owner.m_uId);
}

bool BH_AIVisionSensor::AddSeen(const Zell_Stimulus& stimulus) {
  // Tested before the pool is asked, so a duplicate uses up no record.
  if (m_xSeen.count(stimulus.m_uSourceId) != 0) return false;
  Zell_Stimulus* record = Zell_StimulusPool_Take();
  if (record == nullptr) {
    std::fprintf(stderr, "ai: no stimulus record left for a sighting of %u\n", stimulus.m_uSourceId);
    return false;
  }
  *record = stimulus;
  m_xSeen[stimulus.m_uSourceId] = record;
  return true;
}

void BH_AIVisionSensor::ForgetEverything() {
  for (auto& [id, record] : m_xSeen) Zell_StimulusPool_Give(record);
  m_xSeen.clear();
}

void BH_AIVisionSensor::Load(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Zell_Sensor::Load(stream);
  // Version 0 records carry no tuning values, and the current ones then stand. The reading order
  // has to match Save.
  for (int32_t i = 0; version != 0 && i < kBHVisionTuningValues; ++i) stream.ReadFloat(m_afTuning[i]);
  m_fMultiplier = m_afTuning[kRangeCalm];
}

void BH_AIVisionSensor::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kVisionRecordVersion);
  Zell_Sensor::Save(stream);
  for (float value : m_afTuning) stream.WriteFloat(value);
}

// A null result suits ApplyTuning, which then looks up nothing and still applies the view angles.
const Kovan_PropertySet* BH_AIVisionSensor_FindTuning(uint16_t characterType) {
  uint32_t set = 0;
  switch (characterType) {
    case 0x802C: set = 0xB66DFEEF; break;
    case 0x8032: set = 0x4B5AD85B; break;
    case 0x8033: set = 0xED4B34FC; break;
    default: return nullptr;
  }
  return Kovan_PropertySet_Find(kBHVisionTuningCategory, set);
}
