/*
 * Routes an engine message by its id through two compile-time tables: the id minus 33 gives a
 * handler index, and the index gives the function to call. A handler refuses a bad sender or
 * length by returning false, and such a message is not offered to the game afterwards; otherwise
 * it passes the message on to its service or engine object and returns true. Ids without a row and
 * ids outside the range go to the game. The installed services and the record of logged gaps are
 * shared state, renewed together by Kovan_Net_SetEngineServices.
 */
#include "engine/net/Kovan_NetEngineDispatcher.h"

#include <array>
#include <bitset>
#include <cstring>

#include "engine/anim/Kovan_Animation_UvAnimations.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetMessaging.h"
#include "engine/net/Kovan_NetReplication.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

constexpr uint32_t kFirstTableId = 33;
constexpr uint32_t kLastTableId = 177;
constexpr uint32_t kTableSize = kLastTableId - kFirstTableId + 1;

// Holds a copy, so the caller's struct need not outlive the install call. A null entry is a normal
// state that the handlers test for before calling.
Kovan_NetEngineServices g_services{};
std::bitset<kTableSize> g_loggedMissing;

// --- payload words ---

bool HasBytes(const Kovan_Message* message, uint32_t bytes) {
  return message->m_pPayload != nullptr && message->m_uLength >= bytes;
}

// Makes no bounds test: call it only after a length check that covers 4 * index + 4 bytes. Index 2
// reads bytes 8 to 11 and so needs 12.
uint32_t Word(const Kovan_Message* message, uint32_t index) {
  return Kovan_LoadLittleEndian32(message->m_pPayload + 4 * index);
}

float Float(const Kovan_Message* message, uint32_t index) {
  const uint32_t bits = Word(message, index);
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// True means refused, so callers return false on it. Extra bytes are accepted here;
// RefuseUnlessExact is for messages whose length must match.
bool RefuseShort(const Kovan_Message* message, uint32_t bytes) {
  if (HasBytes(message, bytes)) return false;
  Kovan_Console_PrintfA("Network: engine message %u carries %u bytes, needs %u\n",
                        static_cast<unsigned>(message->m_uId), static_cast<unsigned>(message->m_uLength),
                        static_cast<unsigned>(bytes));
  return true;
}

bool RefuseUnlessExact(const Kovan_Message* message, uint32_t bytes) {
  if (message->m_pPayload != nullptr && message->m_uLength == bytes) return false;
  Kovan_Console_PrintfA("Network: engine message %u carries %u bytes, takes exactly %u\n",
                        static_cast<unsigned>(message->m_uId), static_cast<unsigned>(message->m_uLength),
                        static_cast<unsigned>(bytes));
  return true;
}

// Messages that change what every machine hears or how the world is set up count only
// from the host: one made here (slot 0) or, on a client, received from the host (also
// slot 0). A client's copy reaching the host is refused.
bool RefuseRemote(const Kovan_Message* message) {
  if (message->m_iSenderMachine == 0) return false;
  Kovan_Console_PrintfA("Network: engine message %u from machine %d refused\n", static_cast<unsigned>(message->m_uId),
                        static_cast<int>(message->m_iSenderMachine));
  return true;
}

// A service that is not built or not installed still takes its message: the message was
// meant for it, and the game must not act on it instead.
bool TakenWithoutService(const Kovan_Message* message) {
  // Call only for ids 33 to 177. Id 177 gives slot 144, the last of 145; for an id outside the
  // range std::bitset::test would throw.
  const uint32_t slot = message->m_uId - kFirstTableId;
  if (!g_loggedMissing.test(slot)) {
    g_loggedMissing.set(slot);
    Kovan_Console_PrintfA("Network: engine message %u has no service; taken without effect\n",
                          static_cast<unsigned>(message->m_uId));
  }
  return true;
}

// --- the handlers ---

bool PassToGame(Kovan_Message* message) {
  // The installed hook has the first say, and the client callback sees only what the hook
  // declined. With neither, the message counts as not taken.
  if (g_services.HandleOtherEngineMessage != nullptr && g_services.HandleOtherEngineMessage(message))
    return true;
  const Kovan_Net_MessageHandler callback = Kovan_Net_GetClientCallback();
  return callback != nullptr && callback(message);
}

bool StartEffect(Kovan_Message* message) {
  if (RefuseShort(message, 4)) return false;
  if (g_services.StartFullScreenEffectAll == nullptr) return TakenWithoutService(message);
  // An effect hash of 0 starts nothing, yet the message counts as taken.
  if (Word(message, 0) != 0) g_services.StartFullScreenEffectAll(Word(message, 0), 1.0f, 0.0f);
  return true;
}

bool StartEffectWithValues(Kovan_Message* message) {
  if (RefuseShort(message, 12)) return false;
  if (g_services.StartFullScreenEffectAll == nullptr) return TakenWithoutService(message);
  if (Word(message, 0) != 0)
    g_services.StartFullScreenEffectAll(Word(message, 0), Float(message, 1), Float(message, 2));
  return true;
}

bool MixerPreset(Kovan_Message* message, void (*service)(uint32_t, float)) {
  if (RefuseRemote(message) || RefuseUnlessExact(message, 8)) return false;
  if (service == nullptr) return TakenWithoutService(message);
  const float fade = Float(message, 1);
  // Written so that NaN also becomes 0, since a comparison with it is false; -2.5 gives 0 and 1.5
  // stays 1.5.
  service(Word(message, 0), fade > 0.0f ? fade : 0.0f);
  return true;
}

bool ApplyPreset(Kovan_Message* message) { return MixerPreset(message, g_services.ApplyMixerPreset); }
bool QueuePreset(Kovan_Message* message) { return MixerPreset(message, g_services.QueueMixerPreset); }
bool UnqueuePreset(Kovan_Message* message) { return MixerPreset(message, g_services.UnqueueMixerPreset); }

bool Music(Kovan_Message* message) {
  if (g_services.HandleMusicMessage == nullptr) return TakenWithoutService(message);
  // The whole message is passed because six ids share this handler and the service needs the id to
  // tell them apart.
  g_services.HandleMusicMessage(message);
  return true;
}

bool MusicTrack(Kovan_Message* message) {
  if (RefuseRemote(message) || RefuseUnlessExact(message, 4)) return false;
  if (g_services.QueueMusicTrack == nullptr) return TakenWithoutService(message);
  g_services.QueueMusicTrack(Word(message, 0));
  return true;
}

// Only an empty payload is refused here. The service gets the raw pointer and length, and has to
// check the record's own layout against that length itself.
bool Record(Kovan_Message* message, void (*service)(const uint8_t*, uint32_t)) {
  if (RefuseShort(message, 1)) return false;
  if (service == nullptr) return TakenWithoutService(message);
  service(message->m_pPayload, message->m_uLength);
  return true;
}

bool Beam(Kovan_Message* message) { return Record(message, g_services.SpawnBeam); }
bool Teleport(Kovan_Message* message) { return Record(message, g_services.TeleportFade); }
// Only the host detects contacts, so only its state counts.
bool CollisionEffects(Kovan_Message* message) {
  if (RefuseRemote(message)) return false;
  if (g_services.ReceiveCollisionEffects == nullptr) return TakenWithoutService(message);
  g_services.ReceiveCollisionEffects(message);
  return true;
}
bool Decal(Kovan_Message* message) { return Record(message, g_services.PlaceDecal); }

bool ReplicationUpdate(Kovan_Message* message) {
  if (RefuseShort(message, 1)) return false;
  Kovan_NetReplication_DecodeStream(message->m_pPayload, message->m_uLength & 0xFFFFu, message->m_fTime);
  return true;
}

// On a client: its first player guid, and the game clock follows the host's.
bool OwnGuid(Kovan_Message* message) {
  // The host test comes first, so on the host this message leaves the clock that the clients
  // follow alone.
  if (Kovan_Net_IsHost() || RefuseShort(message, 4)) return false;
  Kovan_Net_ReceiveOwnGuid(Word(message, 0));
  Kovan_Time_SyncGameTime(message->m_fTime, true);
  return true;
}

bool PlayerRemoved(Kovan_Message* message) {
  // The reason is word 1, hence 8 bytes. A shorter or empty message is still reported as a
  // removal, only without a reason.
  const bool hasReason = HasBytes(message, 8);
  Kovan_NetMessaging_PlayerRemoved(hasReason, hasReason ? Word(message, 1) : 0);
  return true;
}

// Takes the message and does nothing with it, where an id without a row would reach the game.
bool Swallow(Kovan_Message*) { return true; }

bool UvAnimation(Kovan_Message* message) {
  if (RefuseShort(message, 7)) return false;
  Kovan_Animation_GetUvAnimations().HandleStateMessage(message->m_pPayload, message->m_uLength);
  return true;
}

bool SkipCutscenes(Kovan_Message* message) {
  if (g_services.SkipAllCutscenes == nullptr) return TakenWithoutService(message);
  g_services.SkipAllCutscenes();
  return true;
}

// Capsules switch for every machine at once, so only the host's word counts.
bool Capsules(Kovan_Message* message) {
  if (RefuseRemote(message)) return false;
  Kovan_CapsuleSet* set = Kovan_CapsuleSet::Get();
  if (set == nullptr) return TakenWithoutService(message);
  Kovan_CapsuleMessage capsuleMessage;
  capsuleMessage.m_uMessageId = message->m_uId;
  capsuleMessage.m_uSenderMachine = static_cast<uint32_t>(message->m_iSenderMachine);
  capsuleMessage.m_puPayload = message->m_pPayload;
  // A null payload is passed on with length 0, so the set is not given a length without bytes
  // behind it.
  capsuleMessage.m_uPayloadBytes = message->m_pPayload != nullptr ? message->m_uLength : 0;
  set->HandleMessage(capsuleMessage);
  return true;
}

bool AmbienceRegion(Kovan_Message* message) {
  if (RefuseRemote(message) || RefuseUnlessExact(message, 12)) return false;
  if (g_services.SetAmbienceRegionFlags == nullptr) return TakenWithoutService(message);
  g_services.SetAmbienceRegionFlags(Word(message, 0), Word(message, 1), Word(message, 2));
  return true;
}

using Handler = bool (*)(Kovan_Message*);

// Each value is a position in kHandlers, so both lists must keep the same order, and a new handler
// goes into the same place in both, before kHandlerCount. kOther has to stay 0: BuildIndex starts
// from a zeroed array, and that is what sends ids without a row to PassToGame.
enum HandlerIndex : uint8_t {
  kOther,
  kEffect,
  kEffectWithValues,
  kMixerApply,
  kMusic,
  kMixerQueue,
  kMixerUnqueue,
  kMusicTrack,
  kReplication,
  kOwnGuid,
  kPlayerRemoved,
  kBeam,
  kSwallow,
  kUvAnimation,
  kCutsceneSkip,
  kTeleport,
  kCapsules,
  kAmbience,
  kCollisionEffects,
  kDecal,
  kHandlerCount
};

constexpr Handler kHandlers[kHandlerCount] = {
    PassToGame,       StartEffect, StartEffectWithValues, ApplyPreset, Music,         QueuePreset,
    UnqueuePreset,    MusicTrack,  ReplicationUpdate,     OwnGuid,     PlayerRemoved, Beam,
    Swallow,          UvAnimation, SkipCutscenes,         Teleport,    Capsules,      AmbienceRegion,
    CollisionEffects, Decal,
};

// Id - 33 to handler; ids of the range without a row fall through to the game.
constexpr std::array<uint8_t, kTableSize> BuildIndex() {
  std::array<uint8_t, kTableSize> index{};
  struct Row {
    uint32_t id;
    HandlerIndex handler;
  };
  constexpr Row rows[] = {
      {33, kEffect},         {39, kEffectWithValues},
      {40, kMixerApply},     {74, kMusic},
      {75, kMusic},          {80, kMusic},
      {153, kMusic},         {173, kMusic},
      {174, kMusic},         {90, kMixerQueue},
      {91, kMixerUnqueue},   {107, kMusicTrack},
      {125, kReplication},   {127, kOwnGuid},
      {129, kPlayerRemoved}, {139, kBeam},
      {144, kSwallow},       {151, kUvAnimation},
      {152, kCutsceneSkip},  {160, kTeleport},
      {165, kCapsules},      {177, kCapsules},
      {167, kAmbience},      {175, kCollisionEffects},
      {176, kDecal},
  };
  // Id 40 lands at index 7 and gets kMixerApply, which leads to ApplyPreset. Because the table is
  // constexpr, a row outside 33 to 177 stops the build instead of writing past the array.
  for (const Row& row : rows) index[row.id - kFirstTableId] = row.handler;
  return index;
}

constexpr std::array<uint8_t, kTableSize> kHandlerOfId = BuildIndex();

}  // namespace

void Kovan_Net_SetEngineServices(const Kovan_NetEngineServices* services) {
  g_services = services != nullptr ? *services : Kovan_NetEngineServices{};
  // Lets an entry that is missing from the new set be logged again.
  g_loggedMissing.reset();
}

bool Kovan_Net_RunEngineDispatcher(Kovan_Message* message) {
  // The entity filter is asked first, and a message it does not accept reaches neither a service
  // nor the game.
  if (message == nullptr || !Kovan_EntityHooks_AcceptEntityMessage(message)) return false;
  const uint32_t id = message->m_uId;
  // Must precede the subtraction: the ids are unsigned, so 10 - 33 would wrap to a huge index.
  if (id < kFirstTableId || id > kLastTableId) return PassToGame(message);
  return kHandlers[kHandlerOfId[id - kFirstTableId]](message);
}
