#pragma once
// Type 14: level logic switches a phonon (a placed sound source of the audio system) on
// and off, or fires it, on every machine. The server entity is never networked: its
// start, stop and trigger go as messages 3, 4 and 5 straight to the client objects of
// its guid (route 2), which enable, disable or activate the phonon of their key through
// Kovan_LevelMediaLink. A message 5 to a stopped entity starts it first; the entity needs
// no frame updates, so it leaves the active list after reading and after each trigger.
//
// Record (version 1): startable record, version, phonon key, then from version 1 the
// phonon's position (written from the phonon of the key, zeros without one; the server
// skips it, the client gives it to the phonon).

#include <cstdint>

#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/types/Kovan_StartableEntity.h"

inline constexpr uint16_t kKovanTypePhonon = 14;
inline constexpr int32_t kKovanPhononRecordVersion = 1;
inline constexpr uint32_t kKovanPhononKeyNone = 999;

class Kovan_PhononEntity : public Kovan_WithoutMemoryRecord<Kovan_StartableEntity> {
 public:
  explicit Kovan_PhononEntity(uint32_t guid);
  ~Kovan_PhononEntity() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Start() override;
  void Stop() override;
  void Trigger() override;

  uint32_t GetPhononKey() const { return m_uPhononKey; }

 private:
  void SendToClients(uint16_t id);

  uint32_t m_uPhononKey = kKovanPhononKeyNone;
};

class Kovan_PhononClientEntity : public Kovan_ClientEntity {
 public:
  explicit Kovan_PhononClientEntity(uint32_t guid);
  ~Kovan_PhononClientEntity() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;

  // The cutscene events' operations on the phonon of the key, when it exists.
  void SetPhononEnabled(bool enabled);
  void SetPhononPosition(const Kovan_Vector3& position);
  uint32_t GetPhononKey() const { return m_uPhononKey; }

 private:
  uint32_t m_uPhononKey = kKovanPhononKeyNone;
};

void Kovan_PhononEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_PhononClientEntity_Create(uint32_t guid, Kovan_Stream& record);
// The server phonon entity or the client phonon of a guid; null without one.
Kovan_PhononEntity* Kovan_PhononEntity_Find(uint32_t guid);
Kovan_PhononClientEntity* Kovan_PhononClient_Find(uint32_t guid);
