#pragma once
// The senses of an AI character: a vision sensor (a view cone and a range the game's
// vision scan tests against), a hearing sensor (the sound registry's sounds within reach,
// as stimuli, every update) and an event sensor (the latest event of each source, kept
// for two seconds). Their stimuli come from the stimulus pool and go back to it.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

class Kovan_Stream;
struct Zell_Stimulus;
struct Zell_SoundRecord;

class Zell_Sensor {
 public:
  explicit Zell_Sensor(void* owner, float multiplier) : m_pOwner(owner), m_fMultiplier(multiplier) {}
  virtual ~Zell_Sensor() = default;
  Zell_Sensor(const Zell_Sensor&) = delete;
  Zell_Sensor& operator=(const Zell_Sensor&) = delete;

  virtual void Notify(uint32_t) {}
  virtual void Load(Kovan_Stream& stream);
  virtual void Save(Kovan_Stream& stream) const;
  virtual void Update(float) {}
  virtual bool HandleMessage(uint32_t) { return false; }

  void* m_pOwner;
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xDirection{0.0f, 0.0f, 1.0f};
  float m_fMultiplier;
  // The scale the sensor's record saves (range, hearing or event scale).
  float m_fScale = 1.0f;
};

class Zell_VisionSensor : public Zell_Sensor {
 public:
  explicit Zell_VisionSensor(void* owner) : Zell_Sensor(owner, 0.0f) {}
  ~Zell_VisionSensor() override;

  bool IsBeyondRange(float distance) const { return distance > m_fScale * m_fMultiplier; }
  // The offset from the sensor, in the frame whose forward axis is the direction.
  bool IsOutsideView(const Kovan_Vector3& offset) const;
  // A point of the sensor's frame (z forward, y up) inside the view cone.
  bool IsInCone(const Kovan_Vector3& point) const;

  float m_fHorizontalTangent = 1.0f;
  float m_fDownTangent = 1.0f;
  float m_fUpTangent = 1.0f;
  std::map<uint32_t, Zell_Stimulus*> m_xSeen;
};

class Zell_HearingSensor : public Zell_Sensor {
 public:
  explicit Zell_HearingSensor(void* owner) : Zell_Sensor(owner, 1.0f) {}
  ~Zell_HearingSensor() override;

  void Update(float dt) override;
  bool IsOutOfEarshot(const Zell_SoundRecord& sound) const;
  // The sounds were taken newest first, each put at the head of the list.
  const std::vector<Zell_Stimulus*>& GetHeard() const { return m_xHeard; }

 private:
  void ReturnHeard();
  std::vector<Zell_Stimulus*> m_xHeard;
};

class Zell_EventSensor : public Zell_Sensor {
 public:
  explicit Zell_EventSensor(void* owner) : Zell_Sensor(owner, 0.0f) {}
  ~Zell_EventSensor() override;

  void AddEvent(uint32_t sourceId, uint32_t sourceType, uint32_t ignored, const Kovan_Vector3& position,
                const Kovan_Vector3& direction, int32_t value, float extraValue);
  void Update(float dt) override;
  bool IsOff() const { return m_fMultiplier * m_fScale == 0.0f; }
  const std::map<uint32_t, Zell_Stimulus*>& GetEvents() const { return m_xEvents; }

  static constexpr float kLifetime = 2.0f;

 private:
  std::map<uint32_t, Zell_Stimulus*> m_xEvents;
};

// The three sensors, made, updated, saved and destroyed together.
class Zell_SensorSet {
 public:
  explicit Zell_SensorSet(void* owner) : m_pOwner(owner) {}
  virtual ~Zell_SensorSet() { DestroySensors(); }
  Zell_SensorSet(const Zell_SensorSet&) = delete;
  Zell_SensorSet& operator=(const Zell_SensorSet&) = delete;

  virtual void Notify(uint32_t value);
  // Version 0 or 1, then the sensors' records (vision, hearing, event); other versions read nothing more.
  virtual void Load(Kovan_Stream& stream);
  virtual void Save(Kovan_Stream& stream) const;
  virtual void CreateSensors();
  virtual void Update(float dt);
  virtual void DestroySensors();
  virtual bool HandleMessage(uint32_t message);

  Zell_VisionSensor* m_pxVision = nullptr;
  Zell_HearingSensor* m_pxHearing = nullptr;
  Zell_EventSensor* m_pxEvent = nullptr;

 private:
  template <typename Fn>
  void ForEachSensor(Fn&& fn) const;
  void* m_pOwner;
};
