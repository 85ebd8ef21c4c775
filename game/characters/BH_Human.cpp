/*
 * Runs a human on the server: it turns messages into posture, ladder, grenade, squad and item
 * actions, decides how a hit ends and does the work of each frame. HandleMessage drops what the
 * sender check refuses and leaves what it does not handle to BH_Character. ApplyDamage sets the
 * heavy-hit flag around the base call, and ReduceHealth chooses between an ally's wait for the
 * finish, a fall to the ground and a plain loss of health. The posture word carries state that
 * speech, damage and messages share. FrameUpdate lets the character update first and compares
 * health before and after it.
 */
#include "game/characters/BH_Human.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/ai/BH_AIAgentKinds.h"
#include "game/ai/BH_AIPerceptionGameWorld.h"
#include "game/characters/BH_ActorBody.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_FastRopeProp.h"
#include "game/characters/BH_HumanItems.h"
#include "game/characters/BH_HumanSenderChecks.h"
#include "game/characters/BH_HumanServices.h"
#include "game/characters/BH_HumanWeaponStanceOwner.h"
#include "game/characters/BH_StanceGraph.h"
#include "game/characters/moves/BH_IncapacitatedMoves.h"
#include "game/characters/moves/BH_LadderMoves.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_Grenade.h"
#include "game/objects/BH_RecordImage.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_PopulationLink.h"
#include "game/objects/BH_Squad.h"
#include "game/options/BH_HeartRate.h"
#include "zell/perception/Zell_SoundRegistry.h"

namespace {

// Humans by guid: the constructor enters each one and the destructor takes it out, so a lookup
// finds a human only between the two.
BH_GuidTable<BH_Human> g_xHumans;
BH_HumanServices g_xDefaultServices;
// Null until services are installed; BH_HumanServices_Get then falls back on the defaults, so
// callers need no null test.
BH_HumanServices* g_pxServices = nullptr;

// Indexed by speech category, so the order must match the category numbers. "INJURED" stands at
// both 10 and 17; a lookup by name gives 10.
constexpr const char* kSpeechNames[kBHSpeechCategories] = {"ALL_CLEAR",
                                                           "ATTACKING",
                                                           "CONFIRM_KILL",
                                                           "DEATH",
                                                           "HEARD_ENEMY",
                                                           "HEARD_MISC_SOUND",
                                                           "HEARD_WEAPON",
                                                           "IDLE_CHATTER",
                                                           "INCAPACITATED",
                                                           "INCOMING_GRENADE",
                                                           "INJURED",
                                                           "MAN_DOWN",
                                                           "RELOADING",
                                                           "RETREAT",
                                                           "ENEMY_SPOTTED",
                                                           "THROW_GRENADE",
                                                           "UNDER_FIRE",
                                                           "INJURED",
                                                           "MOVE_TO_ORDER",
                                                           "REGROUP_ORDER",
                                                           "BREACH_DOOR_ORDER",
                                                           "MOVE_TO_ORDER_INFIL",
                                                           "REGROUP_ORDER_INFIL",
                                                           "BREACH_DOOR_ORDER_INFIL",
                                                           "CONFIRM_KILL_INFIL",
                                                           "ENTER_INFILTRATION",
                                                           "EXIT_INFILTRATION",
                                                           "THROW_GRENADE_INFIL",
                                                           "REVIVE_TEAMMATE",
                                                           "UNFRUITFUL_SEARCH",
                                                           "SOUND_ALARM"};

// Damage types that always hit heavily.
constexpr uint32_t kHeavyTypes[] = {0x79f3c505, 0x3b2b9d4b, 0xca9565b0, 0xd7a31f7c, 0xdcd50517};
constexpr float kHeavyAmount = 50.0f;
constexpr int32_t kIncapacitateChance = 20;  // draws 0..20 of 0..100
constexpr float kIncapacitatedHealth = 1.0f;
constexpr float kPostureBlend = 0.2f;
constexpr float kStateSilence = 1.0f;
constexpr float kRecoveredShare = 0.7f;
// 0x8009: {ignored, order zone, mode}; the sweep's states.
constexpr uint32_t kSweepPayloadBytes = 12;
constexpr uint32_t kSweepHeading = 1;
constexpr uint32_t kSweepInside = 2;
constexpr uint32_t kSweepChecking = 3;
constexpr uint32_t kSweepOver = 4;
constexpr uint32_t kHeartEventHurt = 0;
constexpr uint32_t kHeartEventRecovered = 5;
constexpr uint32_t kVoiceSetKey = 0x661d3a4b;
constexpr int32_t kAllegianceAlly = 1;
constexpr float kFinishAmount = 1000.0f;
constexpr uint16_t kMsgNetState = 123;
constexpr float kHurtSoundRadius = 20.0f;
constexpr int32_t kHurtSoundKind = 0x10001;
// A weapon let go of at death slides off along the aim at this speed and lies there for good.
constexpr float kDropSpeed = 0.1f;
constexpr float kDropLifetime = -1.0f;

float GameTime() { return Kovan_Time_GetClock().scaledTotal; }
bool IsSinglePlayer() { return !BH_ActorRules_Get().IsMultiplayer(); }
uint32_t WordAt(const Kovan_Message& message) { return Kovan_LoadLittleEndian32(message.m_pPayload); }
bool HasWord(const Kovan_Message& message) { return message.m_pPayload != nullptr && message.m_uLength >= 4; }

// Region of each hit part, by ranges.
struct PartRange {
  int32_t m_iFirst;
  int32_t m_iLast;
  int32_t m_iRegion;
};
// The ranges cover parts 0 to 78 without overlap, so their order does not change the result. Part
// 25 belongs to region 6 and part 48 to region 4, apart from the runs next to them.
constexpr PartRange kPartRegions[] = {{0, 4, 14},   {5, 6, 6},   {25, 25, 6}, {7, 24, 7},  {26, 27, 13},
                                      {57, 78, 13}, {28, 29, 4}, {48, 48, 4}, {30, 47, 5}, {49, 50, 2},
                                      {51, 52, 3},  {53, 54, 0}, {55, 56, 1}};
// One part to stand for each region, indexed by region; regions 8 to 12 have none and hold -1.
// Each part listed maps back to its own region through kPartRegions, as 4 does to region 14.
constexpr int32_t kRegionParts[] = {53, 55, 49, 51, 29, 30, 6, 7, -1, -1, -1, -1, -1, 27, 4};

}  // namespace

void BH_HumanServices_Install(BH_HumanServices* services) { g_pxServices = services; }
BH_HumanServices& BH_HumanServices_Get() {
  return g_pxServices != nullptr ? *g_pxServices : g_xDefaultServices;
}

// A category out of range gives an empty string, never null, so the result can be printed as it
// is.
const char* BH_Human_SpeechCategoryName(int32_t category) {
  return category >= 0 && category < kBHSpeechCategories ? kSpeechNames[category] : "";
}

// The match is exact, case included, and the first one wins; an unknown name gives -1, which Say
// refuses.
int32_t BH_Human_SpeechCategoryOf(const char* name) {
  for (int32_t category = 0; category < kBHSpeechCategories; ++category)
    if (std::strcmp(kSpeechNames[category], name) == 0) return category;
  return -1;
}

BH_Human* BH_ServerHuman_Find(uint32_t guid) { return g_xHumans.Find(guid); }
int32_t BH_ServerHuman_Count() { return g_xHumans.Count(); }
std::vector<BH_Human*> BH_ServerHuman_All() { return g_xHumans.All(); }

// The state clock starts at construction, so a new human is not taken for one that has long been
// silent.
BH_Human::BH_Human(uint32_t guid, uint16_t typeWord)
    : Kovan_ServerEntity(guid),
      BH_Character(guid, typeWord),
      m_pxHeartRate(std::make_unique<BH_HeartRate>(guid)),
      m_fLastStateTime(GameTime()) {
  g_xHumans.Insert(this);
}

BH_Human::~BH_Human() {
  // The graph the actor owns reads the owner this human keeps.
  SetStanceGraph(nullptr);
  g_xHumans.Remove(this);
}

int32_t BH_Human::GetRegionIndex(int32_t hitPart) const {
  for (const PartRange& range : kPartRegions) {
    if (hitPart >= range.m_iFirst && hitPart <= range.m_iLast) return range.m_iRegion;
  }
  // A part outside the table, such as 79 or a negative one, has no region.
  return kBHRegionNone;
}

int32_t BH_Human::GetRegionHitPart(int32_t region) {
  constexpr int32_t kCount = sizeof(kRegionParts) / sizeof(kRegionParts[0]);
  return region >= 0 && region < kCount ? kRegionParts[region] : -1;
}

// Speech and posture -------------------------------------------------------------------

void BH_Human::Say(int32_t category) {
  // The dead say nothing, so a death line has to be asked for while health is still above zero;
  // ReduceHealth does so.
  if (!IsSpeechEnabled() || IsSilenced() || GetHealth() <= 0.0f) return;
  if (category < 0 || category >= kBHSpeechCategories) return;
  BH_HumanServices_Get().SayLine(GetGuid(), category);
}

void BH_Human::ChangePosture(uint32_t bit, bool on, bool stanceChange) {
  // An unchanged bit returns early, so controller states that repeat the same posture do not start
  // the blend again.
  if (((m_uPosture & bit) != 0) == on) return;
  m_uPosture = on ? m_uPosture | bit : m_uPosture & ~bit;
  SetPostureBlend(kPostureBlend, stanceChange);
}

void BH_Human::SetAlert(bool alert) { ChangePosture(kBHPostureAlert, alert, false); }
void BH_Human::SetCrouched(bool crouched) { ChangePosture(kBHPostureCrouched, crouched, true); }

// Unlike ChangePosture, this and the two setters below change the bit without starting a posture
// blend.
void BH_Human::SetIncapacitatedFlag(bool on) {
  m_uPosture = on ? m_uPosture | kBHPostureIncapacitated : m_uPosture & ~kBHPostureIncapacitated;
}

void BH_Human::SetSilenced(bool on) {
  m_uPosture = on ? m_uPosture | kBHPostureSilenced : m_uPosture & ~kBHPostureSilenced;
}

void BH_Human::SetAwaitingFinish(bool on) {
  m_uPosture = on ? m_uPosture | kBHPostureAwaitingFinish : m_uPosture & ~kBHPostureAwaitingFinish;
}

// The shifted mode is masked, so a value too large for the field loses its high bits and leaves
// the neighbouring posture bits alone.
void BH_Human::SetPostureMode(uint32_t mode) {
  m_uPosture = (m_uPosture & ~kBHPostureModeMask) | ((mode << kBHPostureModeShift) & kBHPostureModeMask);
}

// Damage -------------------------------------------------------------------------------

bool BH_Human::IsHeavyHit(const BH_DamageRecord& request, bool forced) const {
  // The amount must exceed 50: a hit of exactly 50 is heavy only when it is forced or of a listed
  // type.
  if (forced || request.m_fAmount > kHeavyAmount) return true;
  for (uint32_t type : kHeavyTypes) {
    if (request.m_uType == type) return true;
  }
  return false;
}

void BH_Human::ApplyDamage(const BH_DamageRecord& request, bool forceKill) {
  BH_HumanServices& services = BH_HumanServices_Get();
  // In single player the victim of a kill move takes no damage but the finish itself, so a stray
  // hit cannot end the move early.
  if (IsSinglePlayer() && services.IsKillMoveVictim(GetGuid()) && request.m_uType != kBHDamageFinish) return;
  // Read before the base call, so that a hit on someone already dead does not have the killer
  // claim the kill again.
  const bool alreadyDead = GetHealth() == 0.0f;
  // A player's hit is only tallied here: passed on as forced, the object's damage would
  // take it as a kill, and any hit would kill the player. A wounded soldier's on the
  // ground is tallied too: too much of it finishes him off.
  if (IsPlayerControlled() || IsIncapacitated()) m_fDamageWhileControlled += request.m_fAmount * 0.5f;
  // CanBeIncapacitated reads this flag to refuse a fall, so it must be set before the base call.
  // It is cleared at the end, so it counts for this hit alone.
  if (!IsPlayerControlled()) m_bHeavyHit = IsHeavyHit(request, forceKill);
  const float before = GetHealth(), half = GetMaxHealth() * 0.5f;
  BH_Character::ApplyDamage(request, forceKill);
  // The event marks the crossing of half health, not each hit below it. With a maximum of 100, a
  // fall from 60 to 40 adds it and a further fall to 20 does not.
  if (!IsPlayerControlled() && before > half && half > GetHealth() && m_pxHeartRate != nullptr)
    m_pxHeartRate->AddEvent(kHeartEventHurt);
  if (GetHealth() > 0.0f) {
    Say(kBHSpeechInjured);
    ReportDamageToPerception(request);
  } else if (!alreadyDead) {
    SayKillerLine(request);
  }
  m_bHeavyHit = false;
}

// The one who hurt him is reported to his perception (class 5): damage is the host's to
// apply, so the report comes from the host alone.
void BH_Human::ReportDamageToPerception(const BH_DamageRecord& request) {
  // The cast gives null both for a human without an agent and for an agent of another kind;
  // neither gets a report.
  auto* agent = dynamic_cast<BH_AIAgent*>(GetAgent());
  // The attacker's id comes first; the second id stands in when the record names no attacker.
  const uint32_t source = request.m_uAttacker != kBHNoPlayer ? request.m_uAttacker : request.m_uSecondId;
  if (agent == nullptr || source == kBHNoPlayer) return;
  BH_AIPerceptionGameWorld world;
  agent->GetPerception().ReportStimulus(GetGuid(), source, kBHReportDamage, world);
}

void BH_Human::SayKillerLine(const BH_DamageRecord& request) const {
  const uint32_t killerGuid = request.m_uAttacker != kBHNoPlayer ? request.m_uAttacker : request.m_uSecondId;
  // Someone who caused his own death is left out, and a killer who is not a human is not found, so
  // neither speaks.
  BH_Human* killer = killerGuid != GetGuid() ? BH_ServerHuman_Find(killerGuid) : nullptr;
  if (killer != nullptr) killer->Say(kBHSpeechConfirmKill);
}

// Tries the outcomes in order: a death line, an ally's wait for the finish, a fall to the ground,
// then the plain loss. The two in the middle return early, so the amount is never subtracted for
// them.
void BH_Human::ReduceHealth(float amount) {
  const float health = GetHealth();
  // Damage equal to the health left is lethal too: 30 against 30 counts.
  const bool lethal = amount >= health;
  // The flag keeps the line to one per human, even when he survives this hit by waiting or falling
  // and is hit lethally again.
  if (health != 0.0f && lethal && !m_bDeathAnnounced) {
    Say(kBHSpeechDeath);
    m_bDeathAnnounced = true;
  }
  if (lethal && GetAllegiance() == kAllegianceAlly && !IsPlayerControlled() && IsSinglePlayer()) {
    // An ally waits for the finish the player's type decides on; its health stays.
    if ((m_uPosture & kBHPostureAwaitingFinish) != 0) return;
    // The human sends the request to its own guid. Until the awaiting-finish bit is set, another
    // lethal hit sends it again; after that such hits are ignored.
    uint8_t one[4];
    Kovan_StoreLittleEndian32(1, one);
    Kovan_Message* message = Kovan_Message_Alloc(kBHMsgAwaitFinish, sizeof(one), GetType(), one);
    if (message != nullptr) message->m_uFlags |= kKovanMessageReliable;
    SendMessage(message, GetGuid());
    return;
  }
  // Incapacitate sets the health itself, so the amount must not be taken off afterwards.
  if (lethal && CanBeIncapacitated()) return Incapacitate();
  BH_Character::ReduceHealth(amount);
  if (amount > 0.0f) {
    std::printf("characters: %u loses %.1f health, %.1f left\n", GetGuid(), amount, GetHealth());
    std::fflush(stdout);
  }
}

// The cheap refusals come first, then the draw, and the questions about space and hit reactions
// last. A heavy hit, a bar on falling, a player in control or an allied human rules the fall out.
bool BH_Human::CanBeIncapacitated() {
  if (m_bHeavyHit || m_bIncapacitationBarred || IsPlayerControlled() || GetAllegiance() == kAllegianceAlly)
    return false;
  // Both sources give 0 to 100. The human's own generator is used when it has one, otherwise the
  // shared one.
  const int32_t draw = m_pxRandom != nullptr ? static_cast<int32_t>(m_pxRandom->Next() % 101u)
                                             : Kovan_Random_IntInRange(0, 100);
  // A draw of 20 or less passes, 21 cases of 101; a higher one passes only when the console
  // variable or the human's own setting forces the fall.
  if (draw > kIncapacitateChance && !Kovan_Console_GetVarBoolA(kBHAlwaysIncapacitateVar) &&
      !IsAlwaysIncapacitated())
    return false;
  const Kovan_Matrix33 m = GetOrientation();
  // The negated third column of the orientation is the direction in which he falls; for the
  // identity matrix it is (0, 0, -1).
  const Kovan_Vector3 behind{-m.m[0][2], -m.m[1][2], -m.m[2][2]};
  return CheckIncapacitatedSpace(GetPosition(), behind, 1.0f) &&
         !BH_HumanServices_Get().IsPlayingHitReaction(GetGuid());
}

bool BH_Human::CheckIncapacitatedSpace(const Kovan_Vector3& position, const Kovan_Vector3& direction,
                                       float distance) const {
  // Both conditions must hold: without a client twin the room is not even asked about.
  BH_HumanServices& services = BH_HumanServices_Get();
  return services.HasClientTwin(GetGuid()) &&
         services.HasRoomToFall(GetGuid(), position, direction, distance);
}

// The health becomes 1 rather than 0, so he still counts as alive: later hits reach ReduceHealth
// with health left, and he can still speak.
void BH_Human::Incapacitate() {
  m_uPosture |= kBHPostureIncapacitated;
  SetHealth(kIncapacitatedHealth);
  // The wounded body on the ground neither pushes nor is pushed by bodies and movers.
  for (Kovan_Physics_Object* body : {GetActorBody() != nullptr ? GetActorBody()->GetObject() : nullptr, GetBody()}) {
    // Either body may be missing; the other is still changed.
    if (body == nullptr) continue;
    body->SetDisabled(true);
    body->SetFlag(Kovan_Physics_BodyFlag::kIgnoreBodies, true);
    body->SetFlag(Kovan_Physics_BodyFlag::kIgnoreKinematic, true);
  }
  SetNoCollisions(true);
}

// Besides the base handling, each hit registers a sound at the human's position, naming him as its
// source and the actor behind the hit as the extra word.
void BH_Human::OnDamaged(const BH_DamageEvent& event) {
  BH_Character::OnDamaged(event);
  const uint32_t source = event.m_auIds[1], attacker = event.m_auIds[0];
  // The second id is looked up first and the first id only when no actor answers to it.
  const BH_Actor* cause = BH_ServerActor_Find(source);
  if (cause == nullptr) cause = BH_ServerActor_Find(attacker);
  Zell_SoundRecord sound;
  sound.m_xPosition = GetPosition();
  sound.m_fRadius = kHurtSoundRadius;
  sound.m_iKindFlags = kHurtSoundKind;
  sound.m_uSourceId = GetGuid();
  sound.m_uSourceType = GetType();
  // When neither id finds an actor the sound still goes out, with kBHNoPlayer as the cause.
  sound.m_uExtraWord = cause != nullptr ? cause->GetGuid() : kBHNoPlayer;
  Zell_SoundRegistry_Add(sound);
}

void BH_Human::OnKilled(const BH_DamageEvent& event) {
  // With the console variable on, a single player's death stops here, before the weapon is dropped
  // and before the character is told of the kill.
  if (IsSinglePlayer() && IsPlayerControlled() && Kovan_Console_GetVarBoolA(kBHResurrectOnDeathVar)) return;
  DropWeaponAtDeath(event);
  BH_Character::OnKilled(event);
}

// A dead soldier's gun stays where it fell, for anyone to take; a single player's own gun
// goes with the level's end instead. A finishing move leaves it lying still.
void BH_Human::DropWeaponAtDeath(const BH_DamageEvent& event) {
  // Having no inventory and having no selected weapon are the same case: nothing is dropped.
  const BH_ActorItem* weapon = GetInventory() != nullptr ? GetInventory()->Weapons().GetSelectedItem() : nullptr;
  if (weapon == nullptr || (IsPlayerControlled() && !BH_ActorRules_Get().IsMultiplayer())) return;
  const Kovan_Vector3 aim = GetAimDirection();
  const float length = aim.Length();
  // A zero aim also counts as still, which keeps the division by the length below from dividing by
  // zero.
  const bool still = event.m_uType == kBHDamageFinish || !(length > 0.0f);
  // Dividing by the length makes the speed independent of it: an aim of length 2 is scaled by 0.05
  // and still gives a speed of 0.1.
  const Kovan_Vector3 velocity = still ? Kovan_Vector3{0.0f, 0.0f, 0.0f} : aim * (kDropSpeed / length);
  BH_Pickup* pickup = BH_SpawnPickup(Kovan_Entity_NextGuid(), GetPosition(), Kovan_Matrix33::Identity(), velocity,
                                     weapon->m_uPickupKey, kDropLifetime);
  if (pickup == nullptr) return;
  // The amount is read from the weapon's state at this moment, so the counts taken by
  // TakeRoundCount and FireAgain decide what the pickup holds.
  pickup->MarkDropped(BH_HumanItems_DropAmount(*GetInventory(), *weapon));
  std::printf("humans: %u drops weapon 0x%08X as pickup %u with %d rounds\n", GetGuid(), weapon->m_uPickupKey,
              pickup->GetGuid(), pickup->GetAmount());
  std::fflush(stdout);
}

// Resource -----------------------------------------------------------------------------

void BH_Human::DiscardHeartRateUnlessPlayerType() {
  // Kept only by a human of the player type that no player controls. The constructor is where it
  // is made and a reset is final, so each user tests the pointer for null.
  if (GetType() != kBHPlayerCharacterType || IsPlayerControlled()) m_pxHeartRate.reset();
}

void BH_Human::ApplyProperties(const Kovan_PropertySet& properties) {
  BH_Character::ApplyProperties(properties);
  // The current value is passed as the default, so a set without the property leaves it as it was.
  m_iHumanType = properties.GetInt(Kovan_Hash_NameNoCase("Type"), m_iHumanType);
  // Discarding comes before loading, so nothing is loaded for a human that does not keep a heart
  // rate.
  DiscardHeartRateUnlessPlayerType();
  if (m_pxHeartRate != nullptr) m_pxHeartRate->LoadFor(GetType());
  const uint32_t equipmentKey = Kovan_Hash_NameNoCase("Equipment");
  // The property takes effect when no mode is set (-1) or when an earlier property set it (3); any
  // other mode keeps its equipment.
  if (properties.FindEntry(equipmentKey, true) != nullptr &&
      (m_iEquipmentMode == -1 || m_iEquipmentMode == 3)) {
    // The integer reading of the entry is the fallback for the hash reading.
    m_uEquipmentSet =
        properties.GetHash(equipmentKey, static_cast<uint32_t>(properties.GetInt(equipmentKey, 0)));
    m_iEquipmentMode = 3;
  }
  m_uVoiceSet = static_cast<uint32_t>(properties.GetInt(kVoiceSetKey, static_cast<int32_t>(m_uVoiceSet)));
}

// Messages -----------------------------------------------------------------------------

void BH_Human::ApplyControllerState(const uint8_t* payload, uint32_t length) {
  SetPose(payload, length);
  const uint8_t flags = payload[kBHControllerFlagsByte];
  SetCrouched((flags & 0x1) != 0);
  ChangePosture(kBHPostureAlert, (flags & 0x2) != 0, false);
  // Flag bits 2 to 5 map to these posture bits in order. Flags of 0x0D, for example, mean
  // crouched, not alert, with the first two client bits set and the last two cleared.
  const uint32_t clientBits[] = {kBHPostureClient5, kBHPostureClient6, kBHPostureClient10,
                                 kBHPostureClient11};
  for (uint32_t i = 0; i < 4; ++i) {
    const bool on = (flags & (0x4u << i)) != 0;
    m_uPosture = on ? m_uPosture | clientBits[i] : m_uPosture & ~clientBits[i];
  }
  // Stamps the time of the last state, which holds back the full state in SendFullStateInMatch.
  m_fLastStateTime = GameTime();
}

// True means the message is dealt with, even when it was malformed and ignored. The cases that
// return the base's result let the character act as well.
bool BH_Human::HandleMessage(Kovan_Message* message) {
  // A message from a sender that is not accepted is reported as handled, so that neither the cases
  // below nor the base class act on it.
  if (!BH_HumanSenderCheck_Accepts(*message)) return true;
  switch (message->m_uId) {
    case kKovanMsgMoveFinished: {
      Kovan_MoveMessage move;
      // The ladder gets the finished move first, but only while he is on it; a move it does not
      // claim goes on to the character.
      if (GetLadderState() != kBHLadderOff &&
          Kovan_MoveMessage::Decode(message->m_pPayload, message->m_uLength, &move) &&
          m_xLadder.OnMoveFinished(*this, move.m_uMove))
        return true;
      return BH_Character::HandleMessage(message);
    }
    case kBHMsgSpeechOn:
    case kBHMsgSpeechOff:
      m_uPosture = message->m_uId == kBHMsgSpeechOn ? m_uPosture | kBHPostureSpeechEnabled
                                                    : m_uPosture & ~kBHPostureSpeechEnabled;
      return true;
    case kBHMsgControllerState:
      // A short or empty controller state is dropped whole rather than applied in part.
      if (message->m_pPayload != nullptr && message->m_uLength >= kBHControllerStateBytes)
        ApplyControllerState(message->m_pPayload, message->m_uLength);
      return true;
    case kBHMsgFinishOff:
      if (!HasWord(*message)) return true;
      // OnKilled runs only while he is alive, so a repeated message does not drop a second weapon.
      // The steps after it run either way.
      if (GetHealth() > 0.0f) {
        BH_DamageEvent report;
        // A blow the human names itself for (the console's kill) is a plain death, which
        // a match scores as a suicide; a finishing move's kill was scored as it began.
        report.m_uType = WordAt(*message) == GetGuid() ? kBHDamageGeneric : kBHDamageFinish;
        report.m_auIds[0] = WordAt(*message);
        report.m_uVictim = GetGuid();
        report.m_fAmount = kFinishAmount;
        OnKilled(report);
      }
      SetIncapacitatedFlag(false);
      return BH_Character::HandleMessage(message);
    case kBHMsgDieNow:
      // The links fire while the health is still what it was; setting it to zero comes after.
      FireCondition3Links();
      SetHealth(0.0f);
      return true;
    case kBHMsgGrabLadder:
      if (m_xLadder.IsNear()) m_xLadder.TryGrab(*this);
      return true;
    case kBHMsgClimb:
      m_xLadder.OnClimbInput(*this, message->m_pPayload, message->m_uLength);
      return true;
    case kBHMsgResurrect:
      SetHealth(GetMaxHealth());
      return true;
    case kBHMsgSpawnEntity:
      ThrowRequestedGrenade(message->m_pPayload, message->m_uLength);
      return true;
    case kBHMsgThrowGrenade:
      // A grenade taken in hand is only remembered here; a real throw falls through to the
      // character.
      return TakeInHandRequest(*message) || BH_Character::HandleMessage(message);
    case kBHMsgRopeTaken:
      BH_FastRope_Drop(*this);
      return true;
    case kBHMsgSay:
      // The word becomes a signed number; Say refuses negative and unknown categories.
      if (HasWord(*message)) Say(static_cast<int32_t>(WordAt(*message)));
      return true;
    case kBHMsgUseSentryGun:
      // A player takes the gun here; an AI human's agent decides how to use it.
      if (!IsPlayerControlled()) {
        if (m_pxAgent != nullptr) m_pxAgent->PostMessage(message);
      } else if (HasWord(*message)) {
        UseSentryGun(WordAt(*message));
      }
      return true;
    case kBHMsgSpeechLine:
    case kBHMsgForClient:
      Kovan_Message_SendCopy(message, kKovanRouteSourceClient, GetGuid(), true, true);
      return true;
    case kBHMsgIncapacitatedFire:
      FireAgain();
      return true;
    case kBHMsgItemUseNotice:
    case kBHMsgItemStartNotice:
      // The count is taken first and the notice still goes on, so the character sees each notice
      // as well.
      TakeRoundCount(message->m_pPayload, message->m_uLength);
      return BH_Character::HandleMessage(message);
    case kBHMsgAgentUseItem:
    case kBHMsgAgentItemAction:
    case kBHMsgSquadGoTo:
      if (m_pxAgent != nullptr) m_pxAgent->PostMessage(message);
      return true;
    case kBHMsgGrenadeReleased:
      // An AI human's agent decides what a released grenade means; a dead one or one still
      // holding a grenade lets the actor finish the throw.
      if (m_pxAgent == nullptr || GetHealth() <= 0.0f || IsGrenadeHeld()) return BH_Character::HandleMessage(message);
      m_pxAgent->PostMessage(message);
      return true;
    case kBHMsgLeadSquad:
      // A human without a squad gives null here, and the message is dropped.
      if (BH_Squad* squad = BH_Squad_Find(GetSquad())) squad->TakeLead(GetGuid());
      return true;
    case kBHMsgSweepArea:
      // The lead is passed on whatever the payload holds; only a payload of the full 12 bytes
      // makes an order, and it replaces the one before.
      if (BH_Squad* squad = BH_Squad_Find(GetSquad())) squad->PassLeadOn(GetGuid());
      if (message->m_pPayload != nullptr && message->m_uLength >= kSweepPayloadBytes)
        m_pxSweep = std::make_unique<BH_SquadOrder>(
            BH_SquadOrder::ForMode(Kovan_LoadLittleEndian32(message->m_pPayload + 4),
                                   Kovan_LoadLittleEndian32(message->m_pPayload + 8)));
      return true;
    default:
      return BH_Character::HandleMessage(message);
  }
}

// The request leaves the human's hands empty of what it was about to use. A grenade never
// sticks to the ground, so it flies from the place and with the velocity asked.
void BH_Human::ThrowRequestedGrenade(const uint8_t* payload, uint32_t length) {
  if (payload == nullptr || length < kBHSpawnEntityBytes) return;
  const BH_ImageReader request{payload};
  // Only the low 16 bits of the first word carry the type; requests for anything but a grenade
  // leave the human untouched.
  if ((request.Word(0) & 0xFFFFu) != kBHTypeGrenade) return;
  m_uUseTarget = kBHNoUseTarget;
  BH_LaunchPayload launch;
  launch.m_xPosition = request.Vector(8);
  launch.m_xRotation = {request.Float(20), request.Float(24), request.Float(28), request.Float(32)};
  launch.m_xBaseVelocity = request.Vector(36);
  // The template comes from the last request to take a grenade in hand, not from this one, so that
  // request has to arrive first.
  launch.m_uTemplate = m_uInHandTemplate;
  launch.m_bUseLaunchVector = true;
  launch.m_bThrow = true;
  // The message only borrows this buffer, which lives until the method returns; ThrowGrenade is
  // called within that time.
  uint8_t bytes[kBHLaunchPayloadBytes];
  launch.ToPayload(bytes);
  Kovan_Message throwing{};
  throwing.m_uId = kBHMsgThrowGrenade;
  throwing.m_uSource = GetGuid();
  throwing.m_uDestination = GetGuid();
  throwing.m_pPayload = bytes;
  throwing.m_uLength = sizeof(bytes);
  ThrowGrenade(throwing);
}

bool BH_Human::TakeInHandRequest(const Kovan_Message& message) {
  BH_LaunchPayload launch;
  // Accepts only a payload that decodes, attaches and does not throw; false sends the message on
  // to the character.
  if (!BH_LaunchPayload::FromPayload(message.m_pPayload, message.m_uLength, &launch) || launch.m_bThrow ||
      !launch.m_bAttach)
    return false;
  m_uInHandTemplate = launch.m_uTemplate;
  return true;
}

// The machine that controls the human counts its shots, and tells the rounds left when a
// use starts and when it ends; the weapon here holds what that machine's clip holds, so a
// weapon dropped at death carries the rounds truly left.
// A shot from the ground starts the weapon's firing again. Items keep no states of their
// own yet: the shot is one more round off the weapon the human aims with (its first when
// the server selected none, as for an AI soldier).
void BH_Human::FireAgain() {
  BH_ActorItem* weapon = BH_HumanItems_GetAimingWeapon(GetInventory());
  // An empty clip stays at zero, and a weapon without a clip is not counted.
  if (weapon != nullptr && weapon->GetClipSize() > 0 && weapon->GetClip() > 0) weapon->SetClip(weapon->GetClip() - 1);
}

void BH_Human::TakeRoundCount(const uint8_t* payload, uint32_t length) {
  BH_ItemNotice notice;
  // The payload must decode before its group is read. Notices for other item groups are ignored,
  // as is a human without an inventory.
  if (!BH_ItemNotice::Decode(payload, length, &notice) || notice.m_uGroup != kBHGroupWeapon ||
      GetInventory() == nullptr)
    return;
  BH_ActorItem* weapon = GetInventory()->Weapons().FindItem(notice.m_uItem);
  if (weapon == nullptr || weapon->GetClipSize() <= 0) return;
  // The count is capped at the clip size: 40 reported for a clip of 30 is stored as 30.
  weapon->SetClip(std::min<int32_t>(notice.m_uQuantity, weapon->GetClipSize()));
  // The flag limits the log to one line per human; the count above is taken each time.
  if (m_bRoundCountReported) return;
  m_bRoundCountReported = true;
  std::printf("humans: server %u counts %d rounds left in weapon 0x%08X\n", GetGuid(), weapon->GetClip(),
              weapon->m_uPickupKey);
  std::fflush(stdout);
}

void BH_Human::SendMove(uint32_t move) {
  Kovan_MoveMessage start;
  start.m_uMove = move;
  uint8_t bytes[kKovanMovePayloadBytes];
  start.Encode(bytes);
  SendToTwin(kKovanMsgStartMove, bytes, sizeof(bytes));
}

void BH_Human::SendToTwin(uint16_t id, const uint8_t* payload, uint32_t length) {
  Kovan_Message* message = Kovan_Message_Alloc(id, length, GetType(), nullptr);
  if (message == nullptr) return;
  // The payload is copied into the message, so callers may pass a buffer on their stack, as
  // SendMove does.
  if (length > 0) std::memcpy(message->m_pPayload, payload, length);
  message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, kKovanRouteSourceClient);
}

// The frame ----------------------------------------------------------------------------

void BH_Human::UpdateHeartRate(float healthBefore) {
  if (m_pxHeartRate == nullptr) return;
  const float recovered = GetMaxHealth() * kRecoveredShare;
  // The event marks the crossing of 70 percent: with a maximum of 100, a rise from 65 to 72 adds
  // it, while one from 72 to 80 does not.
  if (healthBefore < recovered && recovered < GetHealth()) m_pxHeartRate->AddEvent(kHeartEventRecovered);
  const Kovan_FrameClock& clock = Kovan_Time_GetClock();
  m_pxHeartRate->Update(clock.frameTime, clock.timeScale);
}

void BH_Human::SendFullStateInMatch() {
  if (GetHealth() <= 0.0f || !BH_ActorRules_Get().IsMatchInProgress()) return;
  // Once more than a second has passed without a controller state, the full state goes to the
  // controlling player's machine. The time stamp is not moved here, so the sending goes on every
  // frame until a state arrives.
  if (GameTime() - m_fLastStateTime > kStateSilence) SendToMachine(GetControllingPlayer(), false);
}

void BH_Human::FrameUpdate() {
  // Must be read before the base update, which may change the health that UpdateHeartRate
  // compares.
  const float before = GetHealth();
  const float dt = Kovan_Time_GetClock().gameDelta;
  BH_Character::FrameUpdate();
  BH_HumanServices_Get().AdvanceSpeech(GetGuid(), dt);
  // Repeated each frame because control can change hands: a human that a player takes over loses
  // its heart rate here.
  DiscardHeartRateUnlessPlayerType();
  if (!IsPlayerControlled()) {
    UpdateHeartRate(before);
    UpdateSweepTask();
  }
  if (m_fInvulnerability > 0.0f) {
    m_fInvulnerability -= dt;
    // With 0.05 seconds left and a step of 0.1, the time ends in this frame: the object becomes
    // destructible again, and -1 keeps this block from running until more time is given.
    if (m_fInvulnerability <= 0.0f) {
      m_fInvulnerability = -1.0f;
      SetObjectFlags(GetObjectFlags() | kKovanObjDestructible);
    }
  }
  m_xLadder.Update(*this);
  SendFullStateInMatch();
}

// The zone finished ends the sweep; once he enters it the zone is told, and once none of
// its active event points is left the sweep is over.
void BH_Human::UpdateSweepTask() {
  if (m_pxSweep == nullptr) return;
  BH_SquadOrder& task = *m_pxSweep;
  // Tested before the switch, so a zone finished elsewhere clears the order in this same call.
  if (BH_Population_GoalFinished(task.m_uGoal)) task.m_uState = kSweepOver;
  switch (task.m_uState) {
    case kSweepHeading:
      // The goal is started once, on the frame he is first inside; the change of state keeps it
      // from being started again.
      if (BH_Population_GoalContains(task.m_uGoal, GetPosition())) {
        BH_Population_StartGoal(task.m_uGoal);
        task.m_uState = kSweepInside;
      }
      break;
    case kSweepInside:
    case kSweepChecking:
      // Both kinds of active entities must be gone. The order is then marked over and removed by
      // the next update, since this pass of the switch has already chosen its case.
      if (BH_Population_GoalEntities(task.m_uGoal, kBHGoalKindFirst, true).empty() &&
          BH_Population_GoalEntities(task.m_uGoal, kBHGoalKindSecond, true).empty())
        task.m_uState = kSweepOver;
      break;
    case kSweepOver:
      // This frees the order that task refers to, so nothing may use task after it.
      m_pxSweep.reset();
      break;
    default:
      break;
  }
}

// The creation record goes with the first update's snapshot; after it only changes do.
void BH_Human::Update() {
  BH_Character::Update();
  m_bStateRefresh = false;
}

void BH_Human::PostLoad() {
  BH_Character::PostLoad();
  // Humans without a player start alert. The bit is set directly, so no posture blend begins on
  // load.
  if (!IsPlayerControlled()) m_uPosture |= kBHPostureAlert;
  m_bStateRefresh = true;
  // A human loaded dead counts as announced, so no death line follows for him.
  if (GetHealth() <= 0.0f) m_bDeathAnnounced = true;
}

bool BH_Human::CreateStartingItems() {
  // When the character makes no items, nothing more is made or logged.
  if (!BH_Character::CreateStartingItems()) return false;
  BH_HumanItems_Create(*GetInventory(), *GetResource());
  // Ammunition is loaded once the items exist, since it goes into the inventory just filled.
  BH_HumanItems_LoadAmmo(*GetInventory());
  if (!m_bStartingItemsReported) {
    m_bStartingItemsReported = true;
    std::printf("humans: server %u starts with %s\n", GetGuid(), BH_HumanItems_Describe(*GetInventory()).c_str());
    std::fflush(stdout);
  }
  return true;
}

const BH_EquipmentItem* BH_Human::GetTorchItem() const {
  return BH_HumanItems_GetTorch(GetInventory(), GetResource());
}

const Kovan_PropertySet* BH_Human::GetWeaponProperties() const {
  return BH_HumanItems_GetWeaponProperties(GetInventory());
}

void BH_Human::GiveInvulnerability(float seconds) {
  // A new time replaces the one still running rather than adding to it. FrameUpdate counts it down
  // and sets the destructible flag again.
  m_fInvulnerability = seconds;
  if (seconds > 0.0f) SetObjectFlags(GetObjectFlags() & ~kKovanObjDestructible);
}

void BH_Human::ReleaseFromPlayer() {
  BH_Character::ReleaseFromPlayer();
  // Back without a player, he needs a stance graph; if he still has one, the call changes nothing.
  MakeStanceGraph();
}

std::unique_ptr<BH_StanceGraph> BH_Human::NewStanceGraph(BH_HumanStanceOwner* owner) const {
  (void)owner;
  // The default makes no graph, and MakeStanceGraph then leaves the human without one; a derived
  // class overrides this to supply its own.
  return nullptr;
}

void BH_Human::MakeStanceGraph() {
  if (GetStanceGraph() != nullptr) return;
  auto owner = std::unique_ptr<BH_HumanWeaponStanceOwner>(new (std::nothrow) BH_HumanWeaponStanceOwner(this));
  if (owner == nullptr) return;
  std::unique_ptr<BH_StanceGraph> graph = NewStanceGraph(owner.get());
  // Without a graph the new owner is freed on return, and the human keeps neither.
  if (graph == nullptr) return;
  // The graph holds a plain pointer to its owner, so the human keeps the owner alive. The
  // destructor clears the graph first for the same reason.
  m_pxGraphOwner = std::move(owner);
  SetStanceGraph(std::move(graph));
}

void BH_Human::PrepareStanceGraph() {
  // The dead and the player-controlled get no graph here; ReleaseFromPlayer makes one when a
  // player lets go.
  if (GetHealth() <= 0.0f || IsPlayerControlled()) return;
  MakeStanceGraph();
  BH_StanceGraph* graph = GetStanceGraph();
  if (graph == nullptr) return;
  // Reset comes before the current stance is read, so the log names the stance the graph starts
  // in.
  graph->Reset();
  const char* stance = BH_StanceGraph::GetStanceName(graph->GetCurrentStance());
  std::printf("humans: %u plays a stance graph of %u stances, at %s\n", GetGuid(), graph->GetStanceCount(),
              stance != nullptr ? stance : "a stance of its own");
  std::fflush(stdout);
}

void BH_Human::UpdateRegeneration(float dt) {
  // The actor's regeneration is skipped for a human under a player's control.
  if (!IsPlayerControlled()) BH_Actor::UpdateRegeneration(dt);
}

void BH_Human::CaptureSnapshotRecord(uint8_t* record) const {
  BH_HumanState state;
  state.Capture(*this);
  // The cast checks no size: the caller must supply at least kBHHumanStateBytes of space.
  state.Encode(*reinterpret_cast<uint8_t(*)[kBHHumanStateBytes]>(record));
}

void BH_Human::SendToMachine(uint32_t playerGuid, bool reliable) {
  Kovan_Message* message = Kovan_Message_Alloc(kMsgNetState, GetStateRecordBytes(), GetType(), nullptr);
  if (message == nullptr) return;
  // The base record is written first and the extras go into the same payload, which is allocated
  // with GetStateRecordBytes to hold them.
  CaptureSnapshotRecord(message->m_pPayload);
  CaptureStateExtras(message->m_pPayload);
  message->m_uSource = GetGuid();
  message->m_uDestination = kKovanRouteSourceClient;
  if (reliable) message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_SendToPlayerMachine(message, playerGuid);
}

// Puts the guids in random order by drawing source indexes and drawing again when one is already
// used. Indexes are tracked, not guids, so equal guids are each placed. A count of zero or less
// succeeds and writes nothing.
bool BH_Human_ShuffleGuids(const uint32_t* guids, int32_t count, uint32_t* out, Kovan_Random& random) {
  if (count <= 0) return true;
  // Filling the output first means a failed shuffle leaves kBHNoPlayer in the places not reached.
  // It also means out must not overlap guids, which are read later.
  for (int32_t i = 0; i < count; ++i) out[i] = kBHNoPlayer;
  if (count == 1) {
    out[0] = guids[0];
    return true;
  }
  std::vector<bool> placed(static_cast<size_t>(count), false);
  // The limit covers the whole shuffle and makes sure that it ends: three guids get 12 draws, and
  // needing a thirteenth returns false with the output partly filled.
  int32_t draws = 4 * count;
  for (int32_t position = 0; position < count; ++position) {
    for (;;) {
      if (draws-- <= 0) return false;
      const auto source = static_cast<size_t>(random.Next() % static_cast<uint32_t>(count));
      if (placed[source]) continue;
      placed[source] = true;
      out[position] = guids[source];
      break;
    }
  }
  return true;
}

// The agent is made from the human's guid rather than a pointer to him.
Kovan_EntityAgent* BH_Human::CreateAgent() { return BH_AIAgent_Make(kBHAgentKindHuman, GetGuid()); }
