// Delivers arbitrary payloads of the AI population's messages (the first byte picks:
// the rule entries 0x8023, the listed move 0x8019, the order 0x8009, the leader 0x8042
// to a squad holding a member; the spawn order 0x801D and the limits 0x801E and 0x8020
// to a spawn point; the player record 122, 0x809A and 0x806E to a player entity's
// client; the spawn request 0x8016 and the interval 0x8017 to the AI director; the
// anchor point 0x8050 and the breach 0x80BF to a follow squad holding a member). Short payloads and counts the
// payload cannot hold must be refused, never read past.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/world/message/Kovan_Message.h"
#include "game/objects/BH_AIDirector.h"
#include "game/objects/BH_FollowSquad.h"
#include "game/objects/BH_PlayerEntity.h"
#include "game/objects/BH_SpawnPoint.h"
#include "game/objects/BH_Squad.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

constexpr uint32_t kGuid = 150000;
constexpr uint32_t kMember = 150001;

struct Target {
  uint16_t m_uId;
  int32_t m_iReceiver;  // 0 squad, 1 spawn point, 2 player entity client, 3 director, 4 follow squad
};
constexpr Target kTargets[] = {
    {kBHMsgSetRules, 0},        {kBHMsgSquadMoveListed, 0},
    {kBHMsgSquadOrder, 0},      {kBHMsgSquadLeader, 0},
    {kBHMsgSpawnOrder, 1},      {kBHMsgSetMaxTotal, 1},
    {kBHMsgSetMaxActive, 1},    {122, 2},
    {kBHMsgPlayerCharacter, 2}, {kBHMsgPlayerPair, 2},
    {kBHMsgDirectorSpawnRequest, 3},    {kBHMsgDirectorInterval, 3},
    {kBHMsgFollowGoTo, 4},      {kBHMsgFollowBreach, 4},
};

Kovan_Entity* Receiver(int32_t kind) {
  if (kind == 0 || kind == 4) {
    BH_Squad* squad = kind == 0 ? new BH_Squad(kGuid) : new BH_FollowSquad(kGuid);
    squad->AddMember(kMember);
    return squad;
  }
  if (kind == 1) return new BH_AISpawnPoint(kGuid);
  if (kind == 3) return new BH_AIDirector(kGuid);
  return new BH_PlayerEntityClient(kGuid);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  if (size == 0) return 0;
  const Target& target = kTargets[data[0] % (sizeof(kTargets) / sizeof(kTargets[0]))];
  Kovan_Entity* receiver = Receiver(target.m_iReceiver);
  const uint32_t length = static_cast<uint32_t>(size - 1);
  Kovan_Message* message = Kovan_Message_Alloc(target.m_uId, length, 0, nullptr);
  if (message != nullptr) {
    if (length > 0) std::memcpy(message->m_pPayload, data + 1, length);
    message->m_uDestination = kGuid;
    message->m_uSource = 999;
    receiver->HandleMessage(message);
    Kovan_Message_Free(message);
  }
  receiver->FrameUpdate();
  Kovan_Fuzz_EndLevel();
  return 0;
}
