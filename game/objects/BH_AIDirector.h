#pragma once
// BH_AIDirector (0x802B): the level's one director. It spawns soldiers on request (message
// 0x8016), one at a time at its interval: from one named spawner, from a random spawner of
// a named AI zone, or from a random spawner of the zone the player's character stands in;
// the newest waiting request is served first, a request for a squad of 7 or more or for an
// unknown type is dropped, one whose spawner or zone is gone or disabled is dropped at its
// next step. It hands the relation rule messages (0x8023, 0x8024) to every squad. On
// BH_AgentListEntity, the list the AI agents add themselves to.
//
// Level record (written at version 1): version, the agent list record (a version word
// and the server entity record), then at version 1 the interval (version 0: 1 s).
// Message 0x8016 (36 bytes): a word, the type index (0: 0x802C, 1: 0x8032, 2: 0x8033),
// count, mode, squad, zone, spawner, property set hash, category hash.

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "engine/world/entity/Kovan_ServerEntity.h"

class Zell_Agent;

inline constexpr uint16_t kBHTypeAIDirector = 0x802B;
inline constexpr uint16_t kBHMsgDirectorSpawnRequest = 0x8016;
inline constexpr uint16_t kBHMsgDirectorInterval = 0x8017;
inline constexpr uint32_t kBHDirectorSpawnRequestBytes = 36;
inline constexpr int32_t kBHDirectorSquadRefused = 7;

class BH_AgentListEntity : public Kovan_ServerEntity {
 public:
  // An agent list does its work in its frame updates and has no server update of its
  // own: it leaves the sliced update list, where it would take one of each frame's
  // visits and push the entities after it in the cycle to a later frame.
  explicit BH_AgentListEntity(uint32_t guid) : Kovan_ServerEntity(guid) { RemoveFromUpdateList(); }

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsNetworked() const override { return false; }
  bool SavesMemoryRecord() const override { return false; }

  // Appends the agent unless it is listed; Remove moves the last into its place.
  virtual void AddAgent(Zell_Agent* agent);
  virtual void RemoveAgent(Zell_Agent* agent);
  const std::vector<Zell_Agent*>& GetAgents() const { return m_apxAgents; }

 private:
  std::vector<Zell_Agent*> m_apxAgents;
};

struct BH_DirectorRequest {
  uint16_t m_uType = 0x8033;
  uint32_t m_uRemaining = 0;
  uint32_t m_uMode = 0;
  uint32_t m_uZone = kKovanGuidNone;
  uint32_t m_uSpawner = kKovanGuidNone;
  uint32_t m_uSquad = kKovanGuidNone;
  uint32_t m_uSetHash = 0;
  uint32_t m_uCategoryHash = 0;
};

class BH_AIDirector : public BH_AgentListEntity {
 public:
  explicit BH_AIDirector(uint32_t guid);
  ~BH_AIDirector() override;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  // A checkpoint keeps the director: a restored level without one would leave its
  // soldiers unregistered and its spawn requests unheard.
  bool IsSaveable() const override { return true; }

  float GetInterval() const { return m_fInterval; }
  const std::deque<BH_DirectorRequest>& GetRequests() const { return m_xRequests; }
  const std::optional<BH_DirectorRequest>& GetCurrent() const { return m_xCurrent; }

 private:
  void TakeRequest(const Kovan_Message& message);
  bool IsValid(const BH_DirectorRequest& request) const;
  // Whether the attempt counts against the request.
  bool Attempt(const BH_DirectorRequest& request);

  std::deque<BH_DirectorRequest> m_xRequests;
  std::optional<BH_DirectorRequest> m_xCurrent;
  float m_fInterval = 1.0f;
  float m_fAccumulated = 0.0f;
};

void BH_AIDirector_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
// The level's director when its guid is the one given; null otherwise.
BH_AIDirector* BH_AIDirector_Get(uint32_t guid);
// The level's one director, or null.
BH_AIDirector* BH_AIDirector_Current();
