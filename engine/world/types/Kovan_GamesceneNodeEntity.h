#pragma once
// Kovan_GamesceneNodeEntity (type 80): a stop of an AI gamescene. An oriented node whose
// links are gamescene links, with a weight per link, the actors standing at it and a
// behaviour parameter block telling an arriving actor what to do. Level logic steers the
// actors through it: the gamescene messages are passed on to every actor at the node.
// Message 102 sets link weights: count n at 4, n entries of 12 bytes from 8 {u8 apply,
// 3 reserved, link guid, weight}; a payload too short for n entries is refused.
//
// Record (version 6): version; oriented node record; versions 4-6: gamescene flags,
// actor count and guids, setting A, setting B, parameters (6 current, 5 older, 4 oldest
// form), a weight per link.

#include <cstdint>
#include <vector>

#include "engine/world/types/Kovan_ActorList.h"
#include "engine/world/types/Kovan_BehaviourParamsLink.h"
#include "engine/world/types/Kovan_NodeEntity.h"

inline constexpr uint16_t kKovanTypeGamesceneNode = 80;
inline constexpr uint16_t kKovanMsgSetLinkWeights = 102;
inline constexpr uint32_t kKovanGamesceneWeightsChanged = 1u << 3;
inline constexpr uint32_t kKovanGamesceneDefaultFlags = 1;

class Kovan_GamesceneNodeEntity : public Kovan_OrientedNodeEntity {
 public:
  explicit Kovan_GamesceneNodeEntity(uint32_t guid);
  ~Kovan_GamesceneNodeEntity() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsKindOf(uint16_t type) const override {
    return type == kKovanTypeGamesceneNode || Kovan_OrientedNodeEntity::IsKindOf(type);
  }

  // Called by the gamescene actor behaviour as an actor reaches and leaves the node.
  void AddActor(uint32_t guid);
  void RemoveActor(uint32_t guid);

  uint32_t GetGamesceneFlags() const { return m_uGamesceneFlags; }
  const std::vector<float>& GetLinkWeights() const { return m_afLinkWeights; }
  const Kovan_ActorList& GetActors() const { return m_xActors; }
  int32_t GetSettingA() const { return m_iSettingA; }
  int32_t GetSettingB() const { return m_iSettingB; }
  const Kovan_BehaviourParams& GetParams() const { return m_xParams; }

 private:
  void SetLinkWeights(const Kovan_Message& message);

  uint32_t m_uGamesceneFlags = kKovanGamesceneDefaultFlags;
  std::vector<float> m_afLinkWeights;
  Kovan_ActorList m_xActors;
  int32_t m_iSettingA = 0;
  int32_t m_iSettingB = 0;
  Kovan_BehaviourParams m_xParams;
};

Kovan_GuidTable<Kovan_GamesceneNodeEntity>& Kovan_GamesceneNodeTable();
void Kovan_GamesceneNodeEntity_Create(uint32_t guid, Kovan_Stream& record);
