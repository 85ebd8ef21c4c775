/*
 * Gives the console its multiplayer entries: forcing a match to start or end, printing the
 * countdown, and the queries and the kill command that a scripted match uses. The handlers hold no
 * state; they read the match record and the player and character lookups, then answer through the
 * console. BH_MatchConsole_Register adds everything, while the core table can also be registered
 * alone.
 */
#include "game/multiplayer/BH_MatchConsole.h"

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/characters/BH_Actor.h"
#include "game/flow/BH_GameSetup.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/multiplayer/BH_MatchCore.h"
#include "game/multiplayer/BH_Scoring.h"
#include "game/objects/BH_DamageRecords.h"
#include "game/objects/BH_PlayerEntity.h"

namespace {

// Key of the text in the "Menu" group that stands in for the number while the countdown is
// negative.
constexpr uint32_t kWaitingTextKey = 0xF8ADE2F3;
constexpr int32_t kMatchEntryPermanent = 0;
constexpr const char16_t* kMatchInProgressVar = u"BH.Multiplayer.VAR.MatchInProgress";
constexpr const char16_t* kForceEndCommand = u"BH.Multiplayer.ForceMPGameEnd";
// Has to exceed the health of any character, since KillPlayer sends a single bullet.
constexpr float kLethalShot = 10000.0f;

// The number is ignored, and a help request returns false without starting anything.
bool ConsoleForceStart(int32_t, bool, bool help) {
  if (help) return false;
  BH_Multiplayer_ForceStart();
  return true;
}

bool ConsoleForceEnd(bool help) {
  if (BH_Console_Help(help, u"Ends the multiplayer match (host only)")) return true;
  BH_Multiplayer_ForceEnd();
  return true;
}

// The server's character of a player, when it lives.
const BH_Actor* LivingCharacterOf(uint32_t player) {
  // Goes from player to entity to character id to server actor, and any missing step ends in null.
  // A character with no health left also counts as missing, so callers need only one test.
  const BH_PlayerEntity* entity = BH_PlayerEntity_Find(player);
  const BH_Actor* actor = entity != nullptr ? BH_ServerActor_Find(entity->GetCharacter()) : nullptr;
  return actor != nullptr && actor->GetHealth() > 0.0f ? actor : nullptr;
}

// The queries a scripted match waits on.
bool ConsoleIsPlaying(bool help) {
  // Tests the state alone, which keeps its in-progress value after play has ended; a script that
  // needs a running match must ask IsMatchEnded as well.
  return BH_Console_Answer(help, BH_Multiplayer_GetMatch().m_eState == kBHMatchInProgress);
}
// On the host: whether the player's character lives.
bool ConsoleIsPlayerAlive(int32_t player, bool noArgument, bool help) {
  // The server test comes before the lookup, so any other machine answers no, whatever the
  // player's real condition.
  return BH_Console_Answer(
      help, !noArgument && BH_Game_IsServer() && LivingCharacterOf(static_cast<uint32_t>(player)) != nullptr);
}
// Play began and has ended (the match is over on this machine).
bool ConsoleIsMatchEnded(bool help) {
  const BH_MatchRecord& match = BH_Multiplayer_GetMatch();
  // The state shows that play was reached and the cleared flag that it stopped. Without the state
  // test, a match still waiting for players could count as ended.
  return BH_Console_Answer(help, match.m_eState == kBHMatchInProgress && !match.m_bMatchInProgress);
}
// Whether this machine has shown at least that many kill records this session.
bool ConsoleHasKillRecords(int32_t count, bool noArgument, bool help) {
  // Asks for at least the count, so a script that polls late still gets a yes; a count of 0 is met
  // at once.
  return BH_Console_Answer(help, !noArgument && BH_Multiplayer_KillRecordsShown() >= count);
}

// Whether this machine's player has been given that many characters: two once he has
// died and been respawned.
bool ConsoleHasSpawned(int32_t count, bool noArgument, bool help) {
  const BH_PlayerEntityClient* own = BH_PlayerEntityClient_Find(BH_Game_GetLocalPlayerId());
  // Until this machine's own player entity exists the answer is no, even for a count of 0.
  return BH_Console_Answer(help, !noArgument && own != nullptr && own->GetCharactersTaken() >= count);
}

// The host's player shoots the player's character dead: one lethal bullet from his
// character, so the death is scored as his kill.
bool ConsoleKillPlayer(int32_t player, bool noArgument, bool help) {
  if (BH_Console_Help(help, u"Shoots the player's character dead by the local player's hand (host only)"))
    return true;
  // A call without an argument leaves the victim null, and so ends in the same printed line as a
  // dead or unknown player.
  const BH_Actor* victim = noArgument ? nullptr : LivingCharacterOf(static_cast<uint32_t>(player));
  const uint32_t shooter = BH_Game_GetLocalPlayerCharacterId();
  if (!BH_Game_IsServer() || victim == nullptr || shooter == kBHNoneId) {
    Kovan_Console_PrintfA("No living character of player %d, or none of this host's player\n", player);
    return true;
  }
  // The kill goes through an ordinary damage request and does not touch the victim's health here,
  // so the damage code sees a normal attacker and target.
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgDamageRequest, kBHDamagePayloadBytes, 0, nullptr);
  if (message == nullptr) return true;
  BH_DamageRecord shot;
  shot.m_uType = kBHDamageBullet;
  shot.m_uAttacker = shooter;
  // The player behind the shot, unlike the attacker and third id, which both name his character.
  shot.m_uSecondId = BH_Game_GetLocalPlayerId();
  shot.m_uThirdId = shooter;
  shot.m_uTarget = victim->GetGuid();
  shot.m_fAmount = kLethalShot;
  shot.m_xPosition = victim->GetPosition();
  // A fixed direction along +z, not the line from shooter to victim; the hit is placed at the
  // victim's own position.
  shot.m_xDirection = {0.0f, 0.0f, 1.0f};
  // The record must be complete by now: the message carries the payload written here, so later
  // changes to shot would not reach it.
  shot.ToPayload(message->m_pPayload);
  message->m_uDestination = victim->GetGuid();
  message->m_uSource = shooter;
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
  // True means the command was handled, not that the victim died; IsPlayerAlive can tell a script
  // that.
  return true;
}

// New rows go before BH_Row_End, which closes the table. The row kind must fit the handler: NoArg
// passes only the help flag, UInt also a number and whether it was left out.
constexpr BH_ConsoleTableRow kMatchScriptTable[] = {
    BH_Row_NoArg(u"BH.Multiplayer.IsPlaying", ConsoleIsPlaying),
    BH_Row_UInt(u"BH.Multiplayer.IsPlayerAlive", ConsoleIsPlayerAlive),
    BH_Row_NoArg(u"BH.Multiplayer.IsMatchEnded", ConsoleIsMatchEnded),
    BH_Row_UInt(u"BH.Multiplayer.HasKillRecords", ConsoleHasKillRecords),
    BH_Row_UInt(u"BH.Multiplayer.HasSpawned", ConsoleHasSpawned),
    BH_Row_UInt(u"BH.Multiplayer.KillPlayer", ConsoleKillPlayer),
    BH_Row_End(),
};

constexpr BH_ConsoleTableRow kMatchCoreTable[] = {
    BH_Row_UInt(u"BH.MPGameCore.PopulateCountdownTextbox", BH_MatchConsole_PrintCountdown),
    BH_Row_UInt(u"BH.MPGameCore.ConsoleForceStart", ConsoleForceStart),
    BH_Row_End(),
};

}  // namespace

bool BH_MatchConsole_PrintCountdown(int32_t, bool noArgument, bool help) {
  if (help || noArgument) return false;
  // A value of 1 or more prints as digits, a negative one as the waiting text, and 0 prints
  // nothing but still returns true.
  const int32_t countdown = BH_Multiplayer_GetMatch().m_iCountdown;
  if (countdown >= 1) {
    Kovan_Console_PrintfA("%d", countdown);
  } else if (countdown < 0) {
    const char16_t* text = Kovan_Localisation_GetText(Kovan_Hash_NameNoCase("Menu"), kWaitingTextKey);
    if (text != nullptr) {
      Kovan_Console_Printf(u"%s", text);
    } else {
      // Keeps the output visible when the localised text is not found.
      Kovan_Console_PrintfA("??");
    }
  }
  return true;
}

void BH_MatchConsole_Register() {
  // The existence tests let this run again without registering either entry twice. The variable
  // works directly on the match code's own storage, so it needs no updating from here.
  if (!Kovan_Console_VarExists(kMatchInProgressVar))
    Kovan_Console_RegisterBoolVar(kMatchInProgressVar, BH_Multiplayer_MatchInProgressStorage(),
                                  kMatchEntryPermanent, 0);
  if (!Kovan_Console_CommandExists(kForceEndCommand))
    Kovan_Console_RegisterCommandNoArg({kForceEndCommand, ConsoleForceEnd, kMatchEntryPermanent, 0});
  BH_MatchConsole_RegisterCoreTable();
  BH_ConsoleTable_Register(kMatchScriptTable);
}

void BH_MatchConsole_RegisterCoreTable() { BH_ConsoleTable_Register(kMatchCoreTable); }
