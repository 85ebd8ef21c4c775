#pragma once
// BH_SentryGun: the stationary gun (type 0x803C) that sweeps an area on its own and that a
// human may take over. It keeps its detection range and cone for the agent's senses, its
// gun flags (bit 0 always on, bits 1-3 from its resource; bit 3 lets a human take it),
// the human using it (999 none) and its route blocking, and it sends its client twin the
// sounds the behaviours ask for (0x80AE). Its level record wraps the stationary actor's
// in a version word: 2 adds range and both cone tangents, 3 also the gun flags.

#include <cstdint>
#include <memory>

#include "game/characters/BH_StationaryActor.h"

class BH_ActorWeaponStanceOwner;

inline constexpr uint16_t kBHTypeSentryGun = 0x803C;
inline constexpr uint32_t kBHSentryRecordVersion = 3;
inline constexpr uint32_t kBHSentryNoUser = 999;
inline constexpr uint32_t kBHSentryCreationBytes = kBHActorSnapshotBytes;  // the user at 216
inline constexpr uint32_t kBHSentryUserOffset = 216;
inline constexpr int32_t kBHSentrySoundCount = 4;
// Gun flags.
inline constexpr uint32_t kBHSentryFlagOn = 0x1;
inline constexpr uint32_t kBHSentryFlagFirstKeyed = 0x2;
inline constexpr uint32_t kBHSentryFlagSecondKeyed = 0x4;
inline constexpr uint32_t kBHSentryFlagTakeable = 0x8;
// Resource keys of gun flag bits 1, 2 and 3.
inline constexpr uint32_t kBHSentryFirstFlagKey = 0x2261979c;
inline constexpr uint32_t kBHSentrySecondFlagKey = 0xcb37483d;
inline constexpr uint32_t kBHSentryTakeableKey = 0xd09fbca3;
// Messages: the agent's two the twin hears too, and the twin's sound.
inline constexpr uint16_t kBHMsgSentryAgentFirst = 0x802A;
inline constexpr uint16_t kBHMsgSentryAgentSecond = 0x802B;
inline constexpr uint16_t kBHMsgSentrySound = 0x80AE;
inline constexpr uint32_t kBHSentrySoundBytes = 4;
// Event link conditions: taken, released.
inline constexpr uint16_t kBHConditionSentryTaken = 10407;
inline constexpr uint16_t kBHConditionSentryReleased = 10408;

class BH_SentryGun : public BH_StationaryActor {
 public:
  explicit BH_SentryGun(uint32_t guid);
  ~BH_SentryGun() override;

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool HandleMessage(Kovan_Message* message) override;
  void ApplyProperties(const Kovan_PropertySet& properties) override;
  void PostLoad() override;
  void OnActivated() override;
  void OnDeactivating() override;
  void OnKilled(const BH_DamageEvent& event) override;
  void ReleaseFromPlayer() override;
  // A dead gun stops rays no more.
  bool RayTest(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override;

  // Only a gun a human may take (gun flag bit 3) takes one.
  void TakeUser(uint32_t guid);
  void ReleaseUser();
  // Index 0..3 of the twin's sounds; anything else sends nothing.
  void PlaySound(uint32_t index);

  float GetRange() const { return m_fRange; }
  float GetFirstConeTangent() const { return m_fFirstConeTangent; }
  float GetSecondConeTangent() const { return m_fSecondConeTangent; }
  uint32_t GetGunFlags() const { return m_uGunFlags; }
  uint32_t GetUser() const { return m_uUser; }

 protected:
  Kovan_EntityAgent* CreateAgent() override;
  void CaptureSnapshotRecord(uint8_t* record) const override;
  bool CarriesExplosives() const override { return false; }

 private:
  void MakeStanceGraph();
  void StartRouteBlocking();

  float m_fRange = 100.0f;
  float m_fFirstConeTangent = 0.5773503f;
  float m_fSecondConeTangent = 0.5773503f;
  uint32_t m_uGunFlags = kBHSentryFlagOn;
  uint32_t m_uUser = kBHSentryNoUser;
  std::unique_ptr<BH_ActorWeaponStanceOwner> m_pxSweepOwner;
};

class Kovan_NetReplication_FieldList;
// The replicated fields of the gun's network record: the actor's, then the user.
bool BH_SentryGun_AddRecordFields(Kovan_NetReplication_FieldList& list);

BH_SentryGun* BH_SentryGun_Find(uint32_t guid);
int32_t BH_SentryGun_Count();

// Made and registered; null when it could not be made.
BH_SentryGun* BH_SentryGun_Create(uint32_t guid);
// The level factory's creator for the records of type 0x803C.
void BH_SentryGun_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
