/*
 * Decides whether a prompt message may act under the source it names. The message overload reduces
 * a message to sender, source, id and payload length, and the other overload applies the rules.
 * Ownership is looked up through two replaceable function pointers, and each refusal goes through
 * one helper that counts and prints it.
 */
#include "game/player/BH_PromptSenderChecks.h"

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_Human.h"
#include "game/player/BH_InteractionPrompt.h"

namespace {

uint32_t g_uRefused = 0;

uint32_t HumanControllingPlayer(uint32_t character) {
  const BH_Human* human = BH_ServerHuman_Find(character);
  // 999 stands for no player, both when the character has no server human and when no player
  // controls it.
  return human != nullptr && human->IsPlayerControlled() ? human->GetControllingPlayer() : 999u;
}

bool (*g_pfnIsMachinePlayer)(int32_t, uint32_t) = Kovan_Net_MachineHasPlayer;
uint32_t (*g_pfnControllingPlayer)(uint32_t) = HumanControllingPlayer;

bool IsPromptMessage(uint16_t id) {
  return id == kBHMsgPromptUse || id == kBHMsgPromptLadder || id == kBHMsgPromptKillMove;
}

// The result is false in every case, so a caller can return it directly as its verdict.
bool Refuse(int32_t machine, uint16_t id, uint32_t source, const char* why) {
  ++g_uRefused;
  Kovan_Console_PrintfA("Message 0x%04X in the name of %u from machine %d refused (%s)\n", id, source,
                        machine, why);
  return false;
}

bool IsMachines(int32_t machine, uint32_t source) {
  // The source may itself be a player; otherwise it is taken as a character and its controlling
  // player is tested against the same machine.
  if (g_pfnIsMachinePlayer(machine, source)) return true;
  const uint32_t player = g_pfnControllingPlayer(source);
  return player != 999 && g_pfnIsMachinePlayer(machine, player);
}

}  // namespace

bool BH_PromptSenderCheck_Accepts(int32_t machine, uint32_t source, uint16_t id, uint32_t length) {
  // Machine numbers of 0 and below pass unchecked, as do messages with other ids.
  if (machine <= 0 || !IsPromptMessage(id)) return true;
  if (id == kBHMsgPromptUse && length < kBHPromptUseCommandBytes)
    return Refuse(machine, id, source, "no command");
  return IsMachines(machine, source) || Refuse(machine, id, source, "not the machine's player or character");
}

bool BH_PromptSenderCheck_Accepts(const Kovan_Message& message) {
  // A missing payload counts as length 0 whatever the message states, so a use message without one
  // is refused for having no command.
  const uint32_t length = message.m_pPayload != nullptr ? message.m_uLength : 0;
  return BH_PromptSenderCheck_Accepts(message.m_iSenderMachine, message.m_uSource, message.m_uId, length);
}

uint32_t BH_PromptSenderCheck_RefusedCount() { return g_uRefused; }
void BH_PromptSenderCheck_ResetCount() { g_uRefused = 0; }

void BH_PromptSenderCheck_SetQueries(bool (*isMachinePlayer)(int32_t, uint32_t),
                                     uint32_t (*controllingPlayer)(uint32_t)) {
  g_pfnIsMachinePlayer = isMachinePlayer != nullptr ? isMachinePlayer : Kovan_Net_MachineHasPlayer;
  g_pfnControllingPlayer = controllingPlayer != nullptr ? controllingPlayer : HumanControllingPlayer;
}
