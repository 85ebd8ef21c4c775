/*
 * Turns sounds and reported events into pooled stimuli and tests points against a sensor's view
 * cone and reach. Hearing is rebuilt from the sound registry on each update, while events stay
 * keyed by source id until they expire. Stimuli held by a sensor go back to the pool when it drops
 * them or is destroyed. Zell_SensorSet passes its calls to the sensors that exist, so
 * CreateSensors has to come first for them to reach anything.
 */
#include "zell/perception/Zell_Sensors.h"

#include <cmath>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "zell/perception/Zell_SoundRegistry.h"
#include "zell/perception/Zell_Stimulus.h"
#include "zell/perception/Zell_StimulusPool.h"

namespace {

constexpr int32_t kSensorRecordVersion = 0;
constexpr int32_t kSetRecordVersion = 1;

void ReturnAll(std::map<uint32_t, Zell_Stimulus*>& stimuli) {
  for (auto& [id, stimulus] : stimuli) Zell_StimulusPool_Give(stimulus);
  stimuli.clear();
}

}  // namespace

void Zell_Sensor::Load(Kovan_Stream& stream) {
  int32_t version = -1;
  stream.ReadInt32(version);
  if (version == kSensorRecordVersion) stream.ReadFloat(m_fScale);
}

void Zell_Sensor::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kSensorRecordVersion).WriteFloat(m_fScale);
}

Zell_VisionSensor::~Zell_VisionSensor() { ReturnAll(m_xSeen); }

// The limits grow with depth: with a horizontal tangent of 1, a point at z 10 may lie up to 10 to
// either side, edge included. Points behind are refused, and at z 0 just the origin itself passes.
bool Zell_VisionSensor::IsInCone(const Kovan_Vector3& p) const {
  if (p.z < 0.0f || std::fabs(p.x) > m_fHorizontalTangent * p.z) return false;
  return p.y >= 0.0f ? p.y <= m_fUpTangent * p.z : -p.y <= m_fDownTangent * p.z;
}

bool Zell_VisionSensor::IsOutsideView(const Kovan_Vector3& offset) const {
  // The offset's coordinates in the frame whose forward (third) axis is the direction.
  const Kovan_Matrix33 frame = Kovan_Math_OrthonormalBasis(m_xDirection);
  const Kovan_Vector3 local{Kovan_Dot(offset, frame.GetColumn(0)), Kovan_Dot(offset, frame.GetColumn(1)),
                            Kovan_Dot(offset, frame.GetColumn(2))};
  return !IsInCone(local);
}

Zell_HearingSensor::~Zell_HearingSensor() { ReturnHeard(); }

void Zell_HearingSensor::ReturnHeard() {
  for (Zell_Stimulus* stimulus : m_xHeard) Zell_StimulusPool_Give(stimulus);
  m_xHeard.clear();
}

// Compares squares to avoid a square root. Radius 10, scale 0.5 and multiplier 1 give a reach of
// 5; a sound exactly 5 away is still heard.
bool Zell_HearingSensor::IsOutOfEarshot(const Zell_SoundRecord& sound) const {
  const float reach = sound.m_fRadius * m_fScale * m_fMultiplier;
  return (sound.m_xPosition - m_xPosition).LengthSquared() > reach * reach;
}

void Zell_HearingSensor::Update(float) {
  // Comes first so the old stimuli are back in the pool before new ones are taken, and so a sensor
  // scaled to 0 ends up with an empty list.
  ReturnHeard();
  if (m_fMultiplier * m_fScale == 0.0f) return;
  const std::vector<Zell_SoundRecord>& sounds = Zell_SoundRegistry_GetNewestFirst();
  // Newest first, so a short pool goes to the latest sounds; each is put at the head.
  for (auto sound = sounds.begin(); sound != sounds.end(); ++sound) {
    if (IsOutOfEarshot(*sound)) continue;
    Zell_Stimulus* stimulus = Zell_StimulusPool_Take();
    if (stimulus == nullptr) continue;
    stimulus->m_uSerial = Zell_Stimulus_NextSerial();
    stimulus->m_uSourceId = sound->m_uSourceId;
    stimulus->m_uSourceType = sound->m_uSourceType;
    stimulus->m_iKind = kZellStimulusHeard;
    stimulus->m_iValue = sound->m_iKindFlags;
    stimulus->m_xSourcePosition = sound->m_xPosition;
    // Works from m_xSourcePosition, so it must follow the line that sets it.
    stimulus->AimFrom(m_xPosition);
    stimulus->m_uSecondId = sound->m_uExtraWord;
    // Head insertion reverses the order: sounds visited as C, B, A end up as A, B, C, oldest
    // first.
    m_xHeard.insert(m_xHeard.begin(), stimulus);
  }
}

Zell_EventSensor::~Zell_EventSensor() { ReturnAll(m_xEvents); }

void Zell_EventSensor::AddEvent(uint32_t sourceId, uint32_t sourceType, uint32_t,
                                const Kovan_Vector3& position, const Kovan_Vector3& direction, int32_t value,
                                float extraValue) {
  // The multiplier starts at 0, so events are ignored until it is set.
  if (IsOff()) return;
  auto found = m_xEvents.find(sourceId);
  // A known source reuses its stimulus and keeps its serial and source type, so it can be
  // refreshed even when the pool is empty; a new source is then dropped.
  Zell_Stimulus* stimulus = found != m_xEvents.end() ? found->second : Zell_StimulusPool_Take();
  if (stimulus == nullptr) return;
  if (found == m_xEvents.end()) {
    stimulus->m_uSerial = Zell_Stimulus_NextSerial();
    stimulus->m_uSourceId = sourceId;
    stimulus->m_uSourceType = sourceType;
    stimulus->m_iKind = kZellStimulusEvent;
    stimulus->m_uSecondId = 0;
    m_xEvents[sourceId] = stimulus;
  }
  stimulus->m_fAge = 0.0f;
  stimulus->m_iValue = value;
  stimulus->m_xSourcePosition = position;
  stimulus->m_xDirection = direction;
  // For events this field carries the caller's extra value, not a computed distance.
  stimulus->m_fDistance = extraValue;
}

void Zell_EventSensor::Update(float dt) {
  for (auto it = m_xEvents.begin(); it != m_xEvents.end();) {
    it->second->m_fAge += dt;
    if (it->second->m_fAge < kLifetime) {
      ++it;
      continue;
    }
    // Given back before the erase, which removes the map's pointer to it. An age of exactly 2
    // seconds already expires.
    Zell_StimulusPool_Give(it->second);
    it = m_xEvents.erase(it);
  }
}

template <typename Fn>
void Zell_SensorSet::ForEachSensor(Fn&& fn) const {
  // This order is also the order of the saved records, so changing it breaks existing data. An
  // absent sensor writes no record, so loading needs the same sensors present as saving had.
  for (Zell_Sensor* sensor : {static_cast<Zell_Sensor*>(m_pxVision), static_cast<Zell_Sensor*>(m_pxHearing),
                              static_cast<Zell_Sensor*>(m_pxEvent)}) {
    if (sensor != nullptr) fn(*sensor);
  }
}

void Zell_SensorSet::Notify(uint32_t value) {
  ForEachSensor([&](Zell_Sensor& sensor) { sensor.Notify(value); });
}

void Zell_SensorSet::Load(Kovan_Stream& stream) {
  int32_t version = -1;
  stream.ReadInt32(version);
  if (version != 0 && version != kSetRecordVersion) return;
  ForEachSensor([&](Zell_Sensor& sensor) { sensor.Load(stream); });
}

void Zell_SensorSet::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kSetRecordVersion);
  ForEachSensor([&](Zell_Sensor& sensor) { sensor.Save(stream); });
}

void Zell_SensorSet::CreateSensors() {
  // Makes a repeated call replace the sensors instead of leaking them. The new ones have default
  // scales, so Load must come afterwards.
  DestroySensors();
  m_pxVision = new Zell_VisionSensor(m_pOwner);
  m_pxHearing = new Zell_HearingSensor(m_pOwner);
  m_pxEvent = new Zell_EventSensor(m_pOwner);
}

void Zell_SensorSet::Update(float dt) {
  ForEachSensor([&](Zell_Sensor& sensor) { sensor.Update(dt); });
}

void Zell_SensorSet::DestroySensors() {
  delete m_pxVision;
  delete m_pxHearing;
  delete m_pxEvent;
  // Cleared so that a second call, such as the destructor's, deletes nothing twice.
  m_pxVision = nullptr;
  m_pxHearing = nullptr;
  m_pxEvent = nullptr;
}

bool Zell_SensorSet::HandleMessage(uint32_t message) {
  bool handled = false;
  ForEachSensor([&](Zell_Sensor& sensor) { handled = sensor.HandleMessage(message) || handled; });
  return handled;
}
