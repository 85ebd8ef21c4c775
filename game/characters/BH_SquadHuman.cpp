/*
 * Adds to the plain human a friendly-fire rule, the spotting of enemies, message filtering by
 * sender and a versioned level record. Every object enters a guid table on construction, and both
 * the damage rule and the squad alert use that table to tell squad humans from other actors. Each
 * frame the base class updates first; then the finishing-move event and the spotting countdown
 * run, and a countdown that ends speaks, fires event links and alerts the squad. Read and Write
 * wrap the human's own record, with the version in front and the derived fields behind.
 */
#include "game/characters/BH_SquadHuman.h"

#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_CoverStanceGraph.h"
#include "game/characters/BH_HumanServices.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_Squad.h"

namespace {

BH_GuidTable<BH_SquadHuman> g_xSquadHumans;

// The version decides which derived fields a record holds. A 1004 record has the spotted flag,
// held point, countdown and second-target flag; 1005 adds two floats; 1006 drops the countdown and
// adds the four sets; 1007 adds the final flag.
constexpr uint32_t kFirstDerivedVersion = 1001;
constexpr uint32_t kFirstHeldPointVersion = 1002;
constexpr uint32_t kFirstCountdownVersion = 1003;
constexpr uint32_t kLastCountdownVersion = 1005;
constexpr uint32_t kFirstSecondTargetVersion = 1004;
// From this version on the held point is read and dropped: the facing points took it over.
constexpr uint32_t kFirstReservedVersion = 1005;
constexpr uint32_t kFirstKillMoveSetsVersion = 1006;

// Zero and negative machine numbers both count as this machine.
bool FromThisMachine(const Kovan_Message& message) { return message.m_iSenderMachine <= 0; }

// Gives null both for an actor without an agent and for one whose agent is of another class, so
// callers test the result.
BH_AIAgent* AgentOf(const BH_Actor& actor) { return dynamic_cast<BH_AIAgent*>(actor.GetAgent()); }

uint32_t TargetOf(const BH_Actor& actor) {
  BH_AIAgent* agent = AgentOf(actor);
  return agent != nullptr ? agent->GetPerception().m_uPrimaryTarget : kBHNoTarget;
}

// The players' tuning of a human's resource, and its respawn invulnerability in it.
constexpr const char* kPlayersCategory = "Players";
constexpr const char* kRespawnInvulnerabilityKey = "Multiplayer.Respawn.InvulnerabilityTime";

// Takes null, so the result of a lookup can be passed straight in.
bool IsAlive(const BH_Actor* actor) { return actor != nullptr && actor->GetHealth() > 0.0f; }

}  // namespace

BH_SquadHuman* BH_ServerSquadHuman_Find(uint32_t guid) { return g_xSquadHumans.Find(guid); }
int32_t BH_ServerSquadHuman_Count() { return g_xSquadHumans.Count(); }

// Kovan_ServerEntity is a virtual base, which C++ has the most derived class construct, so the
// guid is given here as well as to BH_Human.
BH_SquadHuman::BH_SquadHuman(uint32_t guid) : Kovan_ServerEntity(guid), BH_Human(guid, kBHTypeSquadHuman) {
  g_xSquadHumans.Insert(this);
}

BH_SquadHuman::~BH_SquadHuman() { g_xSquadHumans.Remove(this); }

bool BH_SquadHuman::IsDamageAllowed(const BH_DamageRecord& request) const {
  if (request.m_uType == kBHDamageAlwaysAllowed) return true;
  const BH_SquadHuman* source = BH_ServerSquadHuman_Find(request.m_uAttacker);
  // The attacker is looked up among squad humans only, so damage from any other kind of actor, or
  // from a squad human that no longer exists, is allowed here.
  if (source == nullptr || IsHostileTo(source)) return true;
  const BH_ActorRules& rules = BH_ActorRules_Get();
  // A hit from a squad human that is not hostile needs all three: multiplayer, a match in progress
  // and friendly fire switched on.
  return rules.IsMultiplayer() && rules.IsMatchInProgress() && rules.IsFriendlyFireOn();
}

void BH_SquadHuman::ApplyDamage(const BH_DamageRecord& request, bool forceKill) {
  // Damage that is not allowed is dropped whole, before the base class sees it. A forced kill
  // skips the rule.
  if (forceKill || IsDamageAllowed(request)) BH_Human::ApplyDamage(request, forceKill);
}

// 0x80CB: a fatal hit then only makes the human wait for its finish, so only this machine's
// own game logic may set it; the payload is exactly the one value.
void BH_SquadHuman::HandleAwaitFinish(const Kovan_Message& message) {
  if (message.m_pPayload == nullptr || message.m_uLength != kBHAwaitFinishBytes) {
    Kovan_Console_PrintfA("Squad human %u: 0x80CB of %u bytes refused\n", GetGuid(), message.m_uLength);
    return;
  }
  // Only the value 1 starts the wait; any other value ends it. The sender test below applies to
  // starting alone.
  const bool awaiting = Kovan_LoadLittleEndian32(message.m_pPayload) == 1;
  if (awaiting && !FromThisMachine(message)) {
    Kovan_Console_PrintfA("Squad human %u: 0x80CB from machine %d refused (this machine only)\n", GetGuid(),
                          message.m_iSenderMachine);
    return;
  }
  // The wait is kept twice, as the human's own state and as a behaviour bit, and both must change
  // together.
  SetAwaitingFinish(awaiting);
  SetBehaviourFlag(kBHBehaviourAwaitingFinish, awaiting);
  // Only accepted messages get this far, so a refused one is not sent on. The copy keeps the
  // reliability of the message that came in.
  Kovan_Message_SendCopy(&message, kKovanRouteSourceClient, GetGuid(),
                         (message.m_uFlags & kKovanMessageReliable) != 0, true);
}

namespace {

// The controller messages steer the soldier's agent, not a player's character; orders
// reach any agent.
bool IsControllerMessage(uint16_t id) {
  switch (id) {
    case kBHMsgControllerMode: case kBHMsgControllerHoldFire: case kBHMsgControllerForceTarget:
    case kBHMsgControllerReleaseTarget: case kBHMsgControllerFlag3On: case kBHMsgControllerFlag3Off:
    case kBHMsgControllerSpecialOn: case kBHMsgControllerSpecialOff: case kBHMsgTargetLocalPlayer:
    case kBHMsgCombatQueryOther:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool BH_SquadHuman::HandleMessage(Kovan_Message* message) {
  if (message->m_uId == kBHMsgOrderRecord || IsControllerMessage(message->m_uId)) {
    // Only this machine's AI and level steer a soldier's agent.
    if (!FromThisMachine(*message)) {
      Kovan_Console_PrintfA("Squad human %u: agent message 0x%04X from machine %d refused\n", GetGuid(),
                            message->m_uId, message->m_iSenderMachine);
    } else if (GetAgent() != nullptr && (message->m_uId == kBHMsgOrderRecord || !IsPlayerControlled())) {
      // An order goes to whatever agent the human has, a controller message only while no player
      // controls the human.
      GetAgent()->PostMessage(message);
    }
    // Also reached when the message was refused or there was no agent for it, so the base class
    // does not see these ids at all.
    return true;
  }
  switch (message->m_uId) {
    case kBHMsgAwaitFinish:
      HandleAwaitFinish(*message);
      return true;
    case kBHMsgSquadHumanNoEffect:
      return true;
    case kBHMsgShowWeapon:
    case kBHMsgHideWeapon:
      // The game behaviours run on this machine only.
      if (FromThisMachine(*message)) {
        BH_HumanServices_Get().ShowWeaponOnTwin(GetGuid(), message->m_uId == kBHMsgShowWeapon);
      } else {
        Kovan_Console_PrintfA("Squad human %u: weapon message 0x%04X from machine %d refused\n", GetGuid(),
                              message->m_uId, message->m_iSenderMachine);
      }
      return true;
    default:
      return BH_Human::HandleMessage(message);
  }
}

void BH_SquadHuman::FrameUpdate() {
  BH_Human::FrameUpdate();
  // The flag is tested first and not cleared again in this class, so the event fires at most once
  // for each human, however often it becomes a victim.
  if (!m_bKillMoveEventSent && BH_HumanServices_Get().IsKillMoveVictim(GetGuid())) {
    FireEventLinks(kBHConditionFinishingMoveVictim);
    m_bKillMoveEventSent = true;
  }
  UpdateSpotting(Kovan_Time_GetClock().gameDelta);
}

void BH_SquadHuman::OnKilled(const BH_DamageEvent& event) {
  // Cleared before the base class handles the death, so that code already finds the controller
  // without a target.
  if (BH_AIAgent* agent = AgentOf(*this)) agent->GetController().m_uTarget = kBHNoTarget;
  BH_Human::OnKilled(event);
}

// A stale-state resend goes the same way as the first send; renewing the invulnerability
// on each would keep a human long in a match undamageable, so only the first send gives it.
void BH_SquadHuman::SendToMachine(uint32_t playerGuid, bool reliable) {
  if (!m_bRespawnStateSent && BH_ActorRules_Get().IsMultiplayer()) {
    const uint32_t key = Kovan_Hash_NameNoCase(kRespawnInvulnerabilityKey);
    // The tuning set is found under the human's own property set hash, in the players' category.
    const Kovan_PropertySet* tuning =
        Kovan_PropertySet_Find(Kovan_Hash_NameNoCase(kPlayersCategory), GetPropertySetHash());
    // The key is tested first so that tuning without it leaves the human's invulnerability alone,
    // rather than giving one of 0 seconds.
    if (tuning != nullptr && tuning->FindEntry(key, true) != nullptr)
      GiveInvulnerability(tuning->GetFloat(key, 0.0f));
  }
  // Set on every send, in multiplayer or not, so a human whose first send came outside multiplayer
  // does not get the invulnerability on a later one.
  m_bRespawnStateSent = true;
  BH_Human::SendToMachine(playerGuid, reliable);
}

// Spotting -------------------------------------------------------------------------------

void BH_SquadHuman::UpdateSpotting(float dt) {
  // The flag and the countdown together form three states: not spotted (false, -1), counting
  // (true, 0 or more) and announced (true, below 0). The target is read afresh each frame, so a
  // direct change from one target to another does not restart the count, and the alert names the
  // target held when it ends.
  const uint32_t target = TargetOf(*this);
  if (target == kBHNoTarget || GetHealth() <= 0.0f) {
    m_fSpotCountdown = -1.0f;
    m_bSpotted = false;
    return;
  }
  BH_HumanServices& services = BH_HumanServices_Get();
  if (!m_bSpotted) {
    // Nothing is stored while the target is dead or this human is in a finishing move, so the test
    // is made again next frame.
    if (!IsAlive(BH_ServerActor_Find(target)) || services.IsInKillMove(GetGuid())) return;
    // The starting frame uses up no time. With frames of 0.25 s and nothing in the way, the count
    // goes 1.0, 0.75, 0.5, 0.25, 0, and the announcement comes on the fourth frame after the
    // start.
    m_fSpotCountdown = kBHSpotDelay;
    m_bSpotted = true;
    return;
  }
  if (m_fSpotCountdown < 0.0f) return;
  // A hindered frame pauses the count without resetting it.
  if (IsSpotUnhindered()) m_fSpotCountdown -= dt;
  if (m_fSpotCountdown > 0.0f) return;
  // Below zero at once: a countdown that landed on exactly 0 would announce again.
  m_fSpotCountdown = -1.0f;
  Say(kBHSpeechEnemySpotted);
  FireEventLinks(kBHConditionEnemySpotted);
  AlertSquad(target);
}

// The human's own time runs while its twin shows it, no finishing move holds it and no
// player controls it.
bool BH_SquadHuman::IsSpotUnhindered() const {
  BH_HumanServices& services = BH_HumanServices_Get();
  return services.HasClientTwin(GetGuid()) && !services.IsKillMoveVictim(GetGuid()) && GetHealth() > 0.0f &&
         !IsPlayerControlled();
}

void BH_SquadHuman::AlertSquad(uint32_t target) {
  const BH_Actor* targetActor = BH_ServerActor_Find(target);
  const BH_Squad* squad = BH_Squad_Find(GetSquad());
  if (targetActor == nullptr || AgentOf(*this) == nullptr || squad == nullptr) return;
  for (int32_t i = 0; i < squad->GetMemberCount(); ++i) {
    // A linked guid that is no squad human, or no longer exists, gives null and is skipped.
    const BH_SquadHuman* member = BH_ServerSquadHuman_Find(squad->GetLinkedGuid(i));
    if (member == nullptr || member->GetAllegiance() != GetAllegiance() || !IsAlive(member) ||
        !member->IsActive())
      continue;
    if (BH_AIAgent* agent = AgentOf(*member))
      agent->GetPerception().AddStimulus(targetActor->GetPosition());
  }
}

// Unlike the other types the squad human settles its posture before its graph resets.
void BH_SquadHuman::PostLoad() {
  BH_Human::PostLoad();
  PrepareStanceGraph();
}

std::unique_ptr<BH_StanceGraph> BH_SquadHuman::NewStanceGraph(BH_HumanStanceOwner* owner) const {
  return std::unique_ptr<BH_StanceGraph>(new (std::nothrow) BH_CoverStanceGraph(owner));
}

void BH_SquadHuman::Read(Kovan_Stream& stream) {
  // The version stands in front of the human's record and the derived fields behind it, so it is
  // kept until the base class has read its part.
  const uint32_t version = ReadDerivedVersion(stream);
  BH_Human::Read(stream);
  // A version outside 1001 to 1007 leaves the derived fields as they were.
  if (version >= kFirstDerivedVersion && version <= kBHSquadHumanRecordVersion && !stream.IsInError())
    ReadDerivedFields(stream, version);
}

void BH_SquadHuman::ReadDerivedFields(Kovan_Stream& stream, uint32_t version) {
  // The stream has no field names, so a field must be read in its place even when its value is
  // then dropped, or everything after it would shift.
  stream.ReadBool(m_bSpotted);
  if (version >= kFirstHeldPointVersion) stream.ReadUInt32(m_uHeldPoint);
  if (version >= kFirstCountdownVersion && version <= kLastCountdownVersion)
    stream.ReadFloat(m_fSpotCountdown);
  if (version >= kFirstSecondTargetVersion) stream.ReadBool(m_bSecondTargetSeen);
  if (version >= kFirstReservedVersion) {
    stream.ReadFloat(m_afReserved[0]).ReadFloat(m_afReserved[1]);
    // Only versions 1002 to 1004 keep the held point they carry; from 1005 on it becomes 999
    // again.
    m_uHeldPoint = kBHNoHeldPoint;
  }
  if (version >= kFirstKillMoveSetsVersion) {
    for (uint32_t& set : m_auKillMoveSets) stream.ReadUInt32(set);
  }
  if (version >= kBHSquadHumanRecordVersion) stream.ReadBool(m_bGeneralKillMoveList);
  // A short record is only reported; fields read before the end keep their new values.
  if (stream.IsInError())
    Kovan_Console_PrintfA("Squad human %u: level record version %u ends early\n", GetGuid(), version);
}

void BH_SquadHuman::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHSquadHumanRecordVersion);
  BH_Human::Write(stream);
  // These writes must match, in order and type, what ReadDerivedFields takes for version 1007. The
  // countdown is absent because versions after 1005 do not carry it.
  stream.WriteBool(m_bSpotted).WriteUInt32(m_uHeldPoint).WriteBool(m_bSecondTargetSeen);
  stream.WriteFloat(m_afReserved[0]).WriteFloat(m_afReserved[1]);
  for (uint32_t set : m_auKillMoveSets) stream.WriteUInt32(set);
  stream.WriteBool(m_bGeneralKillMoveList);
}

void BH_SquadHuman::CaptureStateExtras(uint8_t* record) const {
  // The sets follow the human's 284 bytes at offsets 284, 288, 292 and 296 and end exactly at 300,
  // so the buffer must have the full squad human size.
  for (int32_t i = 0; i < kBHKillMoveSetCount; ++i)
    Kovan_StoreLittleEndian32(m_auKillMoveSets[i], record + kBHSquadHumanKillMoveSetsOffset + 4 * i);
}

BH_SquadHuman* BH_SquadHuman_Create(uint32_t guid) { return new (std::nothrow) BH_SquadHuman(guid); }

// The returned pointer is not needed: the constructor has entered the human in the guid table,
// where BH_ServerSquadHuman_Find gets it.
void BH_SquadHuman_Spawn(uint32_t guid) { BH_SquadHuman_Create(guid); }

void BH_SquadHuman_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  BH_Human_ReadFromLevel(BH_SquadHuman_Create(guid), record, "squad human");
}
