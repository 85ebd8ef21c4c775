#include "tools/characters/Kovan_CharacterSeeds.h"

#include <string>

#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_AgentRecordWriter.h"

namespace {

Kovan_Bytes Prefixed(uint8_t first, const Kovan_Bytes& rest) {
  Kovan_ByteWriter bytes;
  bytes.U8(first).Raw(rest);
  return bytes.Bytes();
}

const Kovan_BehaviourTreeDesc kTree{100, 1, 3, {{101, 1, 2, {}}, {102, 3, 1, {{103, 1, 3, {}}}}}};

}  // namespace

Kovan_SeedFiles Kovan_CharacterSeeds_ActorRecords() {
  Kovan_SeedFiles seeds;
  for (uint32_t version : {3u, 5u, 7u, 9u, 10u}) {
    Kovan_ActorRecordDesc record;
    record.m_uVersion = version;
    record.m_xServer.m_xPhysics.m_fHealth = 100.0f;
    record.m_xServer.m_xPhysics.m_fMaxHealth = 100.0f;
    record.m_xServer.m_xPhysics.m_uObjectFlags = 1;
    record.m_auInventory = {0x11, 0x22};
    seeds.push_back({"level" + std::to_string(version), Prefixed(0, Kovan_ActorRecord_Write(record))});
  }
  Kovan_ActorRecordDesc withAgent;
  withAgent.m_xServer.m_xPhysics.m_uObjectFlags = 1 | 0x8;
  withAgent.m_xServer.m_xPhysics.m_xAgentBlock = Kovan_AgentRecord_Write({6, 0xC, {kTree}});
  seeds.push_back({"level_agent", Prefixed(0, Kovan_ActorRecord_Write(withAgent))});
  Kovan_ActorNetDesc player;
  player.m_uPlayer = 1001;
  seeds.push_back({"state", Prefixed(1, Kovan_ActorNetState_Write(player))});
  seeds.push_back({"snapshot", Prefixed(2, Kovan_ActorSnapshot_Write(player))});
  Kovan_ActorPoseDesc pose;
  pose.m_afVelocity[2] = 2.0f;
  pose.m_auFlags[2] = 1;
  pose.m_fMotionSpeed = 1.5f;
  seeds.push_back({"pose", Prefixed(3, Kovan_ActorPose_Write(pose))});
  return seeds;
}

Kovan_SeedFiles Kovan_CharacterSeeds_AgentRecords() {
  Kovan_SeedFiles seeds;
  for (uint32_t version : {4u, 5u, 6u}) {
    seeds.push_back({"agent" + std::to_string(version), Prefixed(0, Kovan_AgentRecord_Write({version, 0xC, {kTree, kTree}}))});
  }
  seeds.push_back({"tree", Prefixed(1, Kovan_BehaviourTree_Write(kTree))});
  return seeds;
}
