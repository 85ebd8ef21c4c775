#pragma once
// Kovan_AttractorEntity (type 82): a gamescene node that draws an AI actor in. While
// active and unclaimed it pulses every 0.225 to 0.275 s (and at once on activation),
// offering itself (message 168 {at 4: its guid, at 8: its position}) to a physics entity
// near it: its target only, or the live entities of one quarter of the guids (guid & 3)
// in turn. The actor that accepts sets the attracted guid; Consume on its arrival turns
// the attractor off, and deactivation first cancels (message 169 {its guid}). It lives
// with the physics entities because it searches their table.
//
// Record (version 3): version; gamescene node record; radius; 1-3: specific-target word,
// target, attracted, setting, parameters (3 current, 2 older, 1 oldest form); 0: target,
// attracted, setting, parameters (oldest form), specific when the target is not 999.

#include <cstdint>

#include "engine/world/types/Kovan_GamesceneNodeEntity.h"

inline constexpr uint16_t kKovanTypeAttractor = 82;
inline constexpr uint16_t kKovanMsgAttractorPulse = 168;
inline constexpr uint16_t kKovanMsgAttractorCancel = 169;
inline constexpr uint32_t kKovanAttractorPulseBytes = 32;

class Kovan_AttractorEntity : public Kovan_GamesceneNodeEntity {
 public:
  explicit Kovan_AttractorEntity(uint32_t guid);
  ~Kovan_AttractorEntity() override;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void OnActivated() override;
  void OnDeactivating() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsKindOf(uint16_t type) const override {
    return type == kKovanTypeAttractor || Kovan_GamesceneNodeEntity::IsKindOf(type);
  }

  void Pulse();
  // Cancels a live, active, healthy claimant; forgets the claim in every case.
  void Release();
  void Attract(uint32_t entityGuid);
  // The claimant has arrived: the attractor turns itself off.
  void Consume();

  // Set by the actor behaviour when it accepts a pulse.
  void SetAttracted(uint32_t guid) { m_uAttracted = guid; }
  uint32_t GetAttracted() const { return m_uAttracted; }
  uint32_t GetQuarter() const { return m_uQuarter; }
  float GetRadius() const { return m_fRadius; }
  bool HasSpecificTarget() const { return m_bSpecificTarget; }
  uint32_t GetTarget() const { return m_uTarget; }
  // How an actor gets here; the node's own block says what it does once here.
  const Kovan_BehaviourParams& GetAttractorParams() const { return m_xAttractorParams; }

 private:
  void PulseTarget();
  void PulseQuarter();

  uint32_t m_uQuarter = 0;
  float m_fPulseTimer = 0.0f;
  float m_fRadius = 0.0f;
  bool m_bSpecificTarget = false;
  uint32_t m_uTarget = kKovanGuidNone;
  uint32_t m_uAttracted = kKovanGuidNone;
  int32_t m_iSetting = 0;
  Kovan_BehaviourParams m_xAttractorParams;
};

Kovan_GuidTable<Kovan_AttractorEntity>& Kovan_AttractorTable();
void Kovan_AttractorEntity_Create(uint32_t guid, Kovan_Stream& record);
