#pragma once
// BH_Actor: the server half of every character-like world object (soldiers, the player's
// character and the types built on it), with the same guid as its client twin
// BH_ActorClient. On the game object base it adds health in segments that regenerates
// after a quiet spell, a tally of damage per attacking player, the multiplayer team
// rules for damage, death (the agent is disabled, the AI hears it), the grenade-in-hand
// state, its AI agent, its level record (versions 3 to 10), the state record of message
// 123 that announces it to a machine, and the 220-byte network record of message 122 sent every
// update. Messages 61 and 0x807C that arrive before the first snapshot are held back and
// follow it in order.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"
#include "game/characters/BH_ActorDefinition.h"
#include "game/characters/BH_ActorHealth.h"
#include "game/characters/BH_ActorInventory.h"
#include "game/characters/BH_ActorNetState.h"
#include "game/characters/BH_TimedRequest.h"
#include "game/objects/BH_ServerObject.h"

// Actor flags.
inline constexpr uint32_t kBHActorStateMask = 0xF;
inline constexpr uint32_t kBHActorPlayerControlled = 0x10;
inline constexpr uint32_t kBHActorAllegianceLocked = 0x20;
inline constexpr uint32_t kBHActorGrenadeReleased = 0x40;
inline constexpr uint32_t kBHActorGrenadeHeld = 0x80;
inline constexpr uint32_t kBHActorFractionLocked = 0x100;
inline constexpr uint32_t kBHActorConeLockedFirst = 0x200;  // then 0x400, 0x800
// Behaviour flags.
inline constexpr uint32_t kBHBehaviourCreationSent = 0x1;
inline constexpr uint32_t kBHBehaviourTurnToAim = 0x2;
inline constexpr uint32_t kBHBehaviourStanceChanged = 0x10;
// Worked out again every frame by the AI flag volumes, for the AI's behaviours: inside a
// flagging volume; assigned to a volume whose guid the zone guid then holds.
inline constexpr uint32_t kBHBehaviourFlagVolume = 0x20;
inline constexpr uint32_t kBHBehaviourZoneVolume = 0x80;

inline constexpr uint16_t kBHTypeActor = 0x8000;
inline constexpr uint32_t kBHActorCategory = 0x766161D2;
inline constexpr uint32_t kBHActorRecordVersion = 10;
inline constexpr uint32_t kBHActorSnapshotBytes = kBHActorRecordBytes;
inline constexpr uint32_t kBHActorSkinRecordBytes = kBHTimedRequestBytes;
inline constexpr uint32_t kBHActorPoseBytes = 84;
inline constexpr int32_t kBHVisionAngles = 3;

// Messages the actor takes.
inline constexpr uint16_t kBHMsgSkinAnimation = 61;
inline constexpr uint16_t kBHMsgResend = 126;
inline constexpr uint16_t kBHMsgAllegiance = 0x803D;
inline constexpr uint16_t kBHMsgGenericDamage = 0x803F;
inline constexpr uint16_t kBHMsgClientEffect = 0x807C;
// The server's word to a character's skin: play its reaction again, or end it.
inline constexpr uint16_t kBHMsgStartReaction = 0x80A1;
inline constexpr uint16_t kBHMsgStopReaction = 0x80A2;
inline constexpr uint16_t kBHMsgKillMoveRequest = 0x80B0;
inline constexpr uint16_t kBHMsgSpawnPickup = 0x80B9;
inline constexpr uint16_t kBHMsgGrenadeHeld = 0x80C0;
inline constexpr uint16_t kBHMsgGrenadeReleased = 0x80C1;
// A human takes a sentry gun {gun guid} (the human's message), and leaves it (any actor's).
inline constexpr uint16_t kBHMsgUseSentryGun = 0x8046;
inline constexpr uint16_t kBHMsgLeaveSentryGun = 0x8047;

// The fields of the level record after the object record (versions decide which).
struct BH_ActorLevelFields {
  int32_t m_iAllegiance = 0;
  float m_fFraction = 0.5f;
  uint32_t m_uActorFlags = 1;
  uint32_t m_uThirdGuid = 999;
  uint32_t m_uMountObject = 999;
  uint32_t m_uDeathWatcher = 999;
  uint32_t m_uPlayerValue = 1000;
  bool m_bKinematic = false;
  std::vector<uint32_t> m_auInventory;  // the inventory block's item keys
  float m_afVision[kBHVisionAngles] = {178.0f, 60.0f, 60.0f};
  float m_afVisionRange[2] = {7.0f, 40.0f};
  float m_afAltVision[kBHVisionAngles] = {178.0f, 60.0f, 60.0f};
};

class BH_ActorBody;
class BH_AIAgent;
class BH_KillMoveRecord;
class BH_StanceGraph;
class BH_StanceOwner;

// The body kinds: the AI form's, a player's, the client actor's, a mounted actor's.
inline constexpr int32_t kBHBodyKindServer = 0;
inline constexpr int32_t kBHBodyKindPlayer = 1;
inline constexpr int32_t kBHBodyKindClient = 2;
inline constexpr int32_t kBHBodyKindMounted = 3;

class BH_Actor : public BH_ServerObject {
 public:
  explicit BH_Actor(uint32_t guid, uint16_t typeWord = kBHTypeActor);
  ~BH_Actor() override;

  // The damage model: the team rules first, then the object's, then the segments.
  void ApplyDamage(const BH_DamageRecord& request, bool forceKill) override;
  void OnDamaged(const BH_DamageEvent& event) override;
  void OnKilled(const BH_DamageEvent& event) override;
  // An actor enabled again hands its resource's tuning to its agent (ConfigureAgent).
  void OnActivated() override;
  // The agent takes the resource's tuning (Configure): an actor whose agent starts after
  // its activation (a spawned soldier) calls it itself.
  void ConfigureAgent();

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Update() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void SendToMachine(uint32_t playerGuid, bool reliable) override;
  void OnDelete() override;
  // A living actor takes its starting items once its resource is bound, and selects its
  // weapon and explosive again (a restored level keeps what was selected).
  void PostLoad() override;

  // The items the actor carries; the snapshot tells every machine what it has selected.
  BH_ActorInventory* GetInventory() const { return m_pxInventory.get(); }
  // The resource's weapons, and its explosives unless the kind carries none; false
  // without a resource. A kind carrying more adds it after these.
  virtual bool CreateStartingItems();

  // The definition set, after the object's keys (see BH_ActorDefinition.h); lock bits of
  // the level record keep its allegiance, fraction and vision angles.
  void ApplyProperties(const Kovan_PropertySet& properties) override;
  const BH_ActorTuning& GetTuning() const { return m_xTuning; }
  float GetTuningC() const { return m_xTuning.m_afValues[2]; }
  // Where the model's markers are ("eyes", the aim marker, the chest marker); without the
  // client model or its marker, the actor's place raised along its up axis by the eye or
  // aim height. True when the marker gave it.
  bool GetEyePosition(Kovan_Vector3* point) const;
  bool GetAimOrigin(Kovan_Vector3* point) const;
  bool GetChestPosition(Kovan_Vector3* point) const;
  virtual float GetEyeHeight() const { return -0.5f; }
  virtual float GetAimHeight() const { return -0.5f; }
  // The selected weapon's reach with the definition's bonus (a bare hand's is 50).
  float GetWeaponRange() const;
  // The first live actor whose definition gives the tag; 999 when none.
  static uint32_t FindByTag(uint32_t tag);

  bool IsHostileTo(const BH_Actor* other) const;
  bool IsHostileToGuid(uint32_t guid) const;
  void SetControllingPlayer(uint32_t player);
  virtual void ReleaseFromPlayer();
  uint32_t GetControllingPlayer() const { return m_uControllingPlayer; }
  bool IsPlayerControlled() const { return (m_uActorFlags & kBHActorPlayerControlled) != 0; }

  uint32_t GetTopDamager(uint32_t excluded = kBHNoPlayer) const { return m_xHealth.GetTopDamager(excluded); }
  BH_ActorHealth& GetHealthModel() { return m_xHealth; }
  uint32_t GetSegmentsLeft() const { return m_xHealth.GetSegmentsLeft(); }

  const BH_ActorLevelFields& GetLevelFields() const { return m_xFields; }
  BH_ActorBody* GetActorBody() const { return m_pxActorBody; }
  uint32_t GetActorFlags() const { return m_uActorFlags; }
  uint32_t GetBehaviourFlags() const { return m_uBehaviourFlags; }
  int32_t GetAllegiance() const { return m_xFields.m_iAllegiance; }
  bool IsGrenadeHeld() const { return (m_uActorFlags & kBHActorGrenadeHeld) != 0; }
  bool IsGrenadeReleased() const { return (m_uActorFlags & kBHActorGrenadeReleased) != 0; }
  const Kovan_Vector3& GetAimDirection() const { return m_xAimDirection; }
  // The AI agent writes it every frame; its body turns toward it while it turns to aim.
  void SetAimDirection(const Kovan_Vector3& direction) { m_xAimDirection = direction; }
  int32_t GetHeldBackCount() const { return static_cast<int32_t>(m_xHeldBack.size()); }
  // The grenade detonations this actor asked for (the explosions come with the effects).
  int32_t GetDetonationCount() const { return m_iDetonations; }

  // The state record of message 123 and the network record of message 122 (zeroed first,
  // so bits and fields the actor has no value for never carry stale memory).
  void WriteNetState(Kovan_Stream& stream) const;
  void FillActorNetworkRecord(uint8_t (&record)[kBHActorSnapshotBytes]) const;
  // The pose record the controlling machine's character sends: aim, look point, the
  // body's velocity, position and orientation, the state flags and the motion input.
  // False (nothing applied) for a record shorter than its 84 bytes.
  bool SetPose(const uint8_t* record, uint32_t length);
  float GetMotionSpeed() const { return m_fMotionSpeed; }
  float GetMotionHeading() const { return m_fMotionHeading; }
  // Sends on route 2; the first send is followed by every held-back message.
  void SendToClients(Kovan_Message* message);

  // The posture graph of the character kinds that have one (updated with the actor, told
  // of each 164, dead with it); the actor owns it.
  void SetStanceGraph(std::unique_ptr<BH_StanceGraph> graph);
  BH_StanceGraph* GetStanceGraph() const { return m_pxStanceGraph.get(); }
  // What the graph the actor owns drives of it.
  BH_StanceOwner* GetStanceOwner() const { return m_pxStanceOwner.get(); }
  void SetPostureBlend(float seconds, bool announce);
  void SetBehaviourFlag(uint32_t bit, bool on) { m_uBehaviourFlags = on ? m_uBehaviourFlags | bit : m_uBehaviourFlags & ~bit; }
  const Kovan_Vector3& GetBodyFacing() const { return m_xBodyFacing; }
  // The sentry gun the actor uses (999 none); the snapshot tells the clients, whose
  // character then mounts or dismounts it.
  uint32_t GetLinkedActor() const { return m_uLinkedActor; }
  // Takes the gun for this actor; false (no link) when there is no such gun or it cannot
  // be taken.
  bool UseSentryGun(uint32_t gun);
  // Lets the gun in use go (on message 0x8047 and at death); nothing without one.
  void LeaveSentryGun();
  // The volume the actor is assigned to (999 none); finishing moves take it as their
  // kill-move point while bit 0x80 is set.
  uint32_t GetZoneGuid() const { return m_uZoneGuid; }
  // The patrol route the AI walks the actor along (999 none), and the last point of it
  // the actor reached.
  uint32_t GetAssignedPath() const { return m_uAssignedPath; }
  void SetAssignedPath(uint32_t route) { m_uAssignedPath = route; }
  uint32_t GetLastVisitedPoint() const { return m_uLastVisitedPoint; }
  void SetLastVisitedPoint(uint32_t point) { m_uLastVisitedPoint = point; }
  // The guid of the last grenade this actor threw (999 none).
  uint32_t GetLastGrenade() const { return m_uLastGrenade; }
  void SetZoneGuid(uint32_t guid) { m_uZoneGuid = guid; }
  // The finishing move this actor has started on a target, kept until both have left
  // their moves (the frame update then lets it go); a single player's attacker takes no
  // damage meanwhile.
  void BeginKillMove(std::unique_ptr<BH_KillMoveRecord> record);
  const BH_KillMoveRecord* GetKillMove() const { return m_pxKillMove.get(); }

 protected:
  // Throws the grenade a 72-byte launch message describes, in the name of its source.
  void ThrowGrenade(const Kovan_Message& message);
  Kovan_EntityAgent* CreateAgent() override;
  // The snapshot of message 122: its size and its record; kinds built on the actor carry
  // more after the actor's 220 bytes.
  virtual uint32_t GetSnapshotBytes() const { return kBHActorSnapshotBytes; }
  virtual void CaptureSnapshotRecord(uint8_t* record) const;
  // Whether the actor is heard moving this frame (the AI's sound registry hears it).
  virtual bool MakesMovementNoise() const { return true; }
  // Destroys the physics body (a dead character's, once its ragdoll takes over).
  void DropActorBody();
  // Whether the kind carries explosives (the sentry gun carries none).
  virtual bool CarriesExplosives() const { return true; }
  // Health regained this frame; a kind may regain none (a player's human).
  virtual void UpdateRegeneration(float dt);
  // The state value (the low bits of the actor flags) the snapshot carries.
  void SetActorState(uint32_t state) {
    m_uActorFlags = (m_uActorFlags & ~kBHActorStateMask) | (state & kBHActorStateMask);
  }

 private:
  using Kovan_PhysicsServerEntity::PostToAgent;
  Kovan_Message* MakeStateMessage(bool reliable) const;
  void AnnounceToClients();
  bool IsSameTeamHit(const BH_DamageRecord& request) const;
  void HoldBackOrForward(Kovan_Message* message);
  void HandleGrenadeReleased();
  void SelectPoseItem(uint32_t key, bool weapon);
  bool ReadVersionFields(Kovan_Stream& stream, uint32_t version);
  void ApplyReadFields(uint32_t version);
  void PostToAgent(const Kovan_Message* message);
  void ReadHealthTuning(const Kovan_PropertySet& properties, uint32_t delayKey, uint32_t rateKey, uint32_t healthKey);
  bool MarkerOrRaised(uint32_t marker, float height, Kovan_Vector3* point) const;
  // The body made again in that kind with the default box (made anew when there is none).
  void RemakeActorBody(int32_t kind);
  // The level record's kinematic flag.
  bool IsWrittenKinematic() const;
  // The game agent, when the actor also has a resource to tune it from; null otherwise.
  BH_AIAgent* GetTunableAgent() const;
  // A sound the AI hears, made here.
  void MakeNoise(float radius, int32_t kind) const;
  void UpdateKillMove();

  BH_ActorLevelFields m_xFields;
  BH_ActorBody* m_pxActorBody = nullptr;
  uint16_t m_uTypeWord;
  uint32_t m_uActorFlags = 1;
  uint32_t m_uBehaviourFlags = 2;
  uint32_t m_uZoneGuid = kKovanGuidNone;
  uint32_t m_uControllingPlayer = kBHNoPlayer;
  uint32_t m_uLinkedActor = kBHNoPlayer;
  uint32_t m_uOwnerObject = kBHNoPlayer;
  uint32_t m_uLastGrenade = kBHNoPlayer;
  uint32_t m_uAssignedPath = kBHNoPlayer;
  uint32_t m_uLastVisitedPoint = kBHNoPlayer;
  // The sequence the skins play, as the last message 61 asked (the empty request before).
  uint8_t m_auTimedRequest[kBHTimedRequestBytes];
  uint32_t m_auWords[2] = {0, 0};
  bool m_bFlagByte = true;
  uint32_t m_uSnapshotWord = 0;
  Kovan_Vector3 m_xAimDirection{0.0f, 0.0f, 1.0f};
  Kovan_Vector3 m_xLookPoint;
  Kovan_Vector3 m_xBodyFacing{0.0f, 0.0f, 1.0f};
  float m_fStanceBlendTime = 0.0f;
  float m_fMotionSpeed = 0.0f;
  float m_fMotionHeading = 0.0f;
  BH_ActorHealth m_xHealth;
  BH_ActorTuning m_xTuning;
  float m_fLastDamageAmount = 0.0f;
  float m_fTimeSinceDamage = 0.0f;
  float m_fNoiseTimer = 0.0f;
  int32_t m_iDetonations = 0;
  std::deque<Kovan_Message*> m_xHeldBack;
  std::unique_ptr<BH_StanceOwner> m_pxStanceOwner;
  std::unique_ptr<BH_StanceGraph> m_pxStanceGraph;
  std::unique_ptr<BH_ActorInventory> m_pxInventory;
  std::unique_ptr<BH_KillMoveRecord> m_pxKillMove;
  // Whether the finishing move took the damageable bit away (and so gives it back).
  bool m_bKillMoveUndamageable = false;
};

// The packed flag word at offset 168 of the snapshot.
uint32_t BH_Actor_PackSnapshotFlags(uint32_t actorFlags, uint32_t behaviourFlags, bool damageable, int32_t allegiance);

BH_Actor* BH_ServerActor_Find(uint32_t guid);
int32_t BH_ServerActor_Count();
// The live actors in table order.
std::vector<BH_Actor*> BH_ServerActor_All();
