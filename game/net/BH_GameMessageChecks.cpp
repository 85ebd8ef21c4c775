/*
 * Decides from two constant tables, one for each handler, whether a message may be acted on. A
 * message's id finds its rule, the rule's length is compared first and then its kind of sender is
 * checked against the network session, the host's player records or the server's machine number.
 * An id without a rule passes and is left to the handler. A refusal goes through one function that
 * counts and logs it, and both directions share that count.
 */
#include "game/net/BH_GameMessageChecks.h"

#include <cstring>
#include <span>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/net/BH_GameMessages.h"
#include "game/net/BH_JoinedPlayers.h"
#include "game/objects/BH_DamageRecords.h"
#include "game/objects/BH_Explosion.h"
#include "game/objects/BH_FollowSquad.h"
#include "game/objects/BH_WorldEnvironment.h"
#include "game/options/BH_ImpactEffects.h"
#include "game/options/BH_VibrationEffects.h"
#include "game/player/BH_LocalPlayer.h"

namespace {

enum class GameMessageSender {
  // Only this machine's own logic.
  kThisMachine,
  // The payload's first word names a player of the sending machine.
  kNamedPlayerOfMachine,
  // The message's source is a player of the sending machine.
  kSourcePlayerOfMachine,
  // The source is a player of the sending machine or that player's character.
  kSourcePlayerOrCharacter,
  // The server's machine (a client's view).
  kServerMachine,
};

// One table row. A length of 0 also skips the test for a null payload, so the code that handles
// such a message has to check its payload itself.
struct GameMessageRule {
  uint16_t m_uId;
  GameMessageSender m_eSender;
  uint32_t m_uLength;  // the exact payload length; 0: any
};

// The exact lengths matter to the handlers: OnPlayerReady reads its word without a test of its own
// because a ready message of any other length than 4 bytes has been refused here.
constexpr GameMessageRule kHostGameMessageRules[] = {
    {kBHMsgLevelComplete, GameMessageSender::kThisMachine, 0},
    {kBHMsgGameOver, GameMessageSender::kThisMachine, 0},
    {kBHMsgWorldEnvironment, GameMessageSender::kThisMachine, 0},
    {kBHMsgScriptedVibration, GameMessageSender::kThisMachine, kBHScriptedVibrationPayloadBytes},
    {kBHMessagePlayerLoaded, GameMessageSender::kNamedPlayerOfMachine, kBHPlayerGuidPayloadBytes},
    {kBHMsgPlayerReady, GameMessageSender::kNamedPlayerOfMachine, kBHPlayerGuidPayloadBytes},
    {kBHMsgPlayerSpawnRequest, GameMessageSender::kSourcePlayerOfMachine, 0},
    {kBHMsgPlayerAccepted, GameMessageSender::kSourcePlayerOfMachine, 0},
    {kBHMsgFollowGoTo, GameMessageSender::kSourcePlayerOrCharacter, 0},
    {kBHMsgFollowPlayer, GameMessageSender::kSourcePlayerOrCharacter, 0},
    {kBHMsgAIZoneUpdate, GameMessageSender::kSourcePlayerOrCharacter, 0},
};

// The world environment is in both tables with different senders: the host takes it from its own
// machine, a client from the server's.
constexpr GameMessageRule kClientGameMessageRules[] = {
    {kBHMsgMatchState, GameMessageSender::kServerMachine, kBHMatchStatePayloadBytes},
    {kBHMsgKillRecord, GameMessageSender::kServerMachine, kBHKillRecordPayloadBytes},
    {kBHMsgWorldEnvironment, GameMessageSender::kServerMachine, 0},
    {kBHMsgDamageEvent, GameMessageSender::kServerMachine, 0},
    {kBHMsgSurfaceImpact, GameMessageSender::kServerMachine, 0},
    {kBHMsgFoliageSphere, GameMessageSender::kServerMachine, 0},
    {kBHMsgFoliageSegment, GameMessageSender::kServerMachine, 0},
    {kBHMsgExplosion, GameMessageSender::kServerMachine, 0},
};

uint32_t g_uGameMessagesRefused = 0;

const GameMessageRule* FindGameMessageRule(std::span<const GameMessageRule> rules, uint16_t id) {
  for (const GameMessageRule& rule : rules) {
    if (rule.m_uId == id) return &rule;
  }
  return nullptr;
}

// Copied bytewise, so the payload needs no alignment. A null payload or one under 4 bytes gives
// kBHNoneId instead of a read past its end.
uint32_t GameMessageFirstWord(const Kovan_Message& message) {
  uint32_t word = kBHNoneId;
  if (message.m_pPayload != nullptr && message.m_uLength >= 4)
    std::memcpy(&word, message.m_pPayload, sizeof(word));
  return word;
}

// Whether the guid is the character of one of the machine's players.
bool IsCharacterOfSendingMachine(int32_t machine, uint32_t guid) {
  // Joins two sources: the session knows which players belong to the machine, the host's records
  // know which character each player has. A player without a record is passed over.
  BH_HostSeam& host = *BH_Seams_Get().m_pxHost;
  for (uint32_t i = 0; i < Kovan_Net_GetPlayerCount(); ++i) {
    const uint32_t player = Kovan_Net_GetPlayerGuid(i);
    if (!Kovan_Net_MachineHasPlayer(machine, player)) continue;
    const BH_ServerPlayerRecord* record = host.FindPlayerRecord(player);
    if (record != nullptr && record->m_uCharacterId == guid) return true;
  }
  return false;
}

// For the four kinds the host's table uses, machine 0 is this machine and passes without a look at
// any player. The server kind has no such shortcut and compares the sender with the server's
// machine number.
bool GameMessageSenderMayAct(GameMessageSender sender, const Kovan_Message& message) {
  const int32_t machine = message.m_iSenderMachine;
  switch (sender) {
    case GameMessageSender::kThisMachine:
      return machine == 0;
    case GameMessageSender::kNamedPlayerOfMachine:
      return machine == 0 || Kovan_Net_MachineHasPlayer(machine, GameMessageFirstWord(message));
    case GameMessageSender::kSourcePlayerOfMachine:
      return machine == 0 || Kovan_Net_MachineHasPlayer(machine, message.m_uSource);
    case GameMessageSender::kSourcePlayerOrCharacter:
      // The direct player test comes first, so the walk over all players runs only when the source
      // is not itself a player of that machine.
      return machine == 0 || Kovan_Net_MachineHasPlayer(machine, message.m_uSource) ||
             IsCharacterOfSendingMachine(machine, message.m_uSource);
    case GameMessageSender::kServerMachine:
      return machine == BH_Seams_Get().m_pxOnline->GetServerMachine();
  }
  // Reached only by a value outside the enum, which is refused.
  return false;
}

// The result is always false, so a caller can refuse and return in one expression.
bool RefuseGameMessage(const Kovan_Message& message, const char* why) {
  ++g_uGameMessagesRefused;
  Kovan_Console_PrintfA("Game message 0x%04X from machine %d (source %u) refused: %s\n", message.m_uId,
                        message.m_iSenderMachine, message.m_uSource, why);
  return false;
}

bool GameMessageAccepted(std::span<const GameMessageRule> rules, const Kovan_Message& message) {
  const GameMessageRule* rule = FindGameMessageRule(rules, message.m_uId);
  if (rule == nullptr) return true;
  // The length must match exactly, neither shorter nor longer: a kill record of 39 or 41 bytes is
  // refused as "wrong length" whoever sent it, and the sender is not examined.
  if (rule->m_uLength != 0 && (message.m_pPayload == nullptr || message.m_uLength != rule->m_uLength))
    return RefuseGameMessage(message, "wrong length");
  // The refusal is evaluated only when the sender test fails, so an accepted message is neither
  // counted nor logged.
  return GameMessageSenderMayAct(rule->m_eSender, message) ||
         RefuseGameMessage(message, "not this sender's to send");
}

}  // namespace

bool BH_GameMessageCheck_HostAccepts(const Kovan_Message& message) {
  return GameMessageAccepted(kHostGameMessageRules, message);
}
bool BH_GameMessageCheck_ClientAccepts(const Kovan_Message& message) {
  return GameMessageAccepted(kClientGameMessageRules, message);
}
uint32_t BH_GameMessageCheck_RefusedCount() { return g_uGameMessagesRefused; }
void BH_GameMessageCheck_ResetCount() { g_uGameMessagesRefused = 0; }
