#pragma once
// Game type 0x8045: a lamp. A kinematic prop without collisions that owns a light, an
// entity of type 0x8049 on the engine's placed light, made with a fresh guid when the
// lamp lights up and announced to the clients with message 123, whose payload is the
// whole light record (the client light is made from it). Message 0x804D switches the
// lamp on (0: a new light), off (1: the light goes) or breaks it (2); a killed lamp breaks:
// it takes its broken model and animation and never lights again. The light stands where
// its record puts it until the lamp is placed again, and turns with the lamp.
//
// Level record: version (6 written), the light record's version and the light record,
// a byte telling whether the light exists and then its state, from version 6 the broken
// model, a word, the broken animation and a word, then the physics object's record.
// Below version 5 the physics object's record comes first and the light's state follows
// the light record only in version 4.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/world_types/Kovan_LightEntity.h"
#include "game/objects/BH_PhysicsObject.h"

inline constexpr uint16_t kBHTypeLightFixture = 0x8045;
inline constexpr uint16_t kBHTypeFixtureLight = 0x8049;
inline constexpr uint16_t kBHMsgLightFixtureState = 0x804D;
inline constexpr uint32_t kBHLightFixtureVersion = 6;

enum BH_LightFixtureState : uint32_t {
  kBHLightFixtureOn = 0,
  kBHLightFixtureOff = 1,
  kBHLightFixtureBroken = 2,
};

// The lamp's light: not saved (the lamp's record carries it); its clients are told to go
// when it is destroyed.
class BH_FixtureLight final : public Kovan_LightEntity {
 public:
  explicit BH_FixtureLight(uint32_t guid);
  ~BH_FixtureLight() override;

  bool IsSaveable() const override { return false; }
  // Made by its announcement: a machine that joins, or asks again, gets it too.
  bool RecreateOnEnable() const override { return true; }
  void SendToMachine(uint32_t playerGuid, bool reliable) override;
};

class BH_FixtureLightClient final : public Kovan_LightClientEntity {
 public:
  explicit BH_FixtureLightClient(uint32_t guid);
  // 123 applies the record it carries; the rest is the placed light's.
  bool HandleMessage(Kovan_Message* message) override;
};

class BH_LightFixture final : public BH_PhysicsObject {
 public:
  BH_LightFixture(uint32_t guid, bool startOn);
  ~BH_LightFixture() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void FrameUpdate() override;
  void OnKilled(const BH_DamageEvent& event) override;
  void SetPosition(const Kovan_Vector3& position) override;
  void SetOrientation(const Kovan_Matrix33& orientation) override;

  void Break();
  uint32_t GetLightState() const { return m_uLightState; }
  // The guid of the lamp's light, or kKovanGuidNone while it has none.
  uint32_t GetLightGuid() const;
  const Kovan_LightRecord& GetLightSettings() const { return m_xSettings; }

 private:
  BH_FixtureLight* FindLight() const;
  bool CreateLight();
  void PushLightSettings();
  void AnnounceLight();
  void ApplyLightState();
  void DeleteLight();

  bool m_bStartOn;
  bool m_bReading = false;
  uint32_t m_uLightState = kBHLightFixtureOn;
  uint32_t m_uBrokenModel = 0;
  uint32_t m_uKeptWordA = 0;
  uint32_t m_uBrokenAnimation = 0;
  uint32_t m_uKeptWordB = 0;
  Kovan_LightRecord m_xSettings;
  Kovan_Matrix33 m_xRelativeOrientation;
  uint32_t m_uLightGuid = kKovanGuidNone;
};

BH_LightFixture* BH_LightFixture_Find(uint32_t guid);
BH_FixtureLight* BH_FixtureLight_Find(uint32_t guid);
// The level creator: the lamp lights up at its first frame.
void BH_LightFixture_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
// The client light of a 123 from a 0x8049 source; null for anything else or a payload
// that is not a whole light record.
Kovan_Entity* BH_FixtureLightClient_Create(Kovan_Message* message);
