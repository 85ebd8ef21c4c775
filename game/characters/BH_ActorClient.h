#pragma once
// BH_ActorClient: what every machine keeps of an actor, with the server actor's guid. It
// is made from the actor's announcement (message 123, the stream state) and then follows
// its 220-byte network records (message 122; BH_ActorNetState.cpp): the object record,
// the timed animation request (for the skin while no player controls the actor), aim
// direction and aim point, the tracked vector, skin state, team, the mounted object,
// the replicated word, the controller, the selected weapon and explosive, the movement
// state and the replicated flags. A controlled record takes local control of the actor
// (body, transform history), an uncontrolled one gives it back. Its aim is limited per
// aim mode (BH_ActorAimLimits.cpp); pickups, the weapon drop and sentry mounting are in
// BH_ActorPickups.cpp. Messages for its skin and effects (61, 0x807C) are kept in
// arrival order for the skin and effects that come with the character work. Its moves
// run under the game's motion controller (BH_ActorMoves), once a frame.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"
#include "game/characters/BH_ActorAimLimits.h"
#include "game/characters/BH_KillMoveSearch.h"
#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_InvestigationPoint.h"

class BH_ActorBody;
class BH_ActorInventory;
class BH_ItemHolder;
class BH_ActorMoves;
class Kovan_BoxVolume;
class Kovan_SoundEvent;
struct BH_ActorItem;
struct BH_ActorPickup;
struct BH_SequenceRef;
class Kovan_Animation_HierarchyInstance;
class Kovan_Stream;

// Actor flags: bits 0-3 the state value, then controlled and released (never both), the
// replicated bits 8-11, 13, 16, 24 and the running locomotion; bits 18-20 the default aim mode.
inline constexpr uint32_t kBHClientPlayerControlled = 0x10;
inline constexpr uint32_t kBHClientAIControlled = 0x20;
inline constexpr uint32_t kBHClientRunning = 1u << 17;
inline constexpr uint32_t kBHClientAimModeShift = 18;
inline constexpr uint32_t kBHNotMounted = 999;
// The skin and pose message ids a client keeps, the oldest going first.
inline constexpr size_t kBHPresentationKept = 16;
// The pose record of 0x807C: the skin's three state bytes.
inline constexpr uint32_t kBHSkinStateBytes = 3;

class BH_ActorClient : public BH_ClientObject {
 public:
  explicit BH_ActorClient(uint16_t typeWord);
  ~BH_ActorClient() override;

  bool HandleMessage(Kovan_Message* message) override;
  // An actor lives while its shown health is above 0.
  bool IsAliveQuery() const override { return GetHealth() > 0.0f; }
  // Hits and deaths (BH_ActorHitEffects.cpp): the impact effect, a local player's kill sound.
  void OnHit(const BH_DamageEvent& event) override;
  void OnKilled(const BH_DamageEvent& event) override;
  // A new shown health above the one shown until now is a healing by the difference.
  void OnHealthChanged(float health) override;
  // The health gained; the local player's controlled actor tells the run.
  void OnHealed(float amount);
  void ApplyProperties(const Kovan_PropertySet& properties) override;
  uint32_t GetBodyPartSurfaceType(int32_t part, bool alternate) const;
  // Whether the shape fits about the actor's place (BH_ActorProbes); false without a body.
  bool TestShapeAtProbes(const Kovan_BoxVolume* shape);
  // The collision box the actor's properties name (key 0xFCEAB767, a definition of the
  // collision box category); null when they name none.
  const Kovan_BoxVolume* GetCollisionBoxShape() const;
  // The client body takes the definition's shape mode and shape, unless it has them.
  void SetCollisionBox(uint32_t boxKey);
  // Where the actor sees from: its model's "eyes" marker, else 1.5 above its place.
  bool GetPosition(Kovan_Vector3* position) override;
  // Runs the actor's moves, then the local player's finishing-move search.
  void FrameUpdate() override;
  // The finishing-move search (BH_KillMoveSearch.cpp), kept until the next frame's.
  void UpdateKillMove() { m_xKillMove = BH_KillMoves_FindTarget(*this); }
  const BH_KillMoveTarget& GetKillMoveSearch() const { return m_xKillMove; }
  // Whether the target can be finished from here, given this actor's place in the target's
  // axes; `direction` is the side of the target this actor stands on, and a kind may
  // change it or ask for a category of moves. A failure gives its code.
  virtual bool TestKillMoveLineOfSight(uint32_t target, const Kovan_Vector3& offset, uint32_t* direction,
                                       int32_t* category, int32_t* code) const;
  // Not placed while its moves play the placing move (0x686B8AFE); placed otherwise, dead
  // or alive.
  bool IsPlaced() const override;
  // Whether the actor counts as damageable here: always without replicated flag bit 11;
  // with it, a controlled actor only while the demonstration level plays or a cutscene
  // suspends damage, an uncontrolled one never.
  bool ActorFlagQuery() const;
  // Network state and control (BH_ActorNetState.cpp).
  // The stream state of message 123; false (nothing applied) when it ends early.
  bool ReadState(Kovan_Stream& stream);
  // Message 122: false (nothing applied) for a record shorter than the actor's 220 bytes.
  bool ApplyActorSnapshot(const uint8_t* record, uint32_t length, float time);
  // Whether message 122's transform moves this client now.
  bool SnapshotPlacesActor();
  void TakeControl(uint32_t controllerGuid);
  // The local player's body's place joins the history it is shown from (once a physics
  // step); the local player object calls it after moving the body.
  void RecordBodyHistory();
  // A character also drops what only its controlled self keeps.
  virtual void ReleaseControl();
  // The 84-byte control-state record the controlling machine sends.
  void FillControlStateRecord(uint8_t* record);
  // A kind carrying more than the resource's numbered weapons and explosives adds them.
  virtual bool CreateInventory();
  // What the inventory's items ask of the actor; null for an actor that answers nothing.
  virtual BH_ItemHolder* GetItemHolder() { return nullptr; }
  bool LoadPickupSounds();

  // Whether the actor shows its place on screen: the local player's controlled actor
  // while "BH.Player.ShowPosition" is on.
  bool ShowsDebugTransform() const;
  // Its place and turn (Euler angles in degrees) as two lines at the screen's right edge,
  // two and three line heights down.
  std::vector<BH_DebugTextLine> GetDebugTransformLines(float screenWidth, float lineHeight);

  // Aim (BH_ActorAimLimits.cpp): limited by the aim mode, once a frame.
  void LimitAimDirection();
  void LimitAimPoint();
  void ResetAim();
  BH_AimLimits& GetAimLimits() { return m_xAimLimits; }

  // Pickups and mounting (BH_ActorPickups.cpp).
  void OnPickedUp(const BH_ActorPickup* pickup, float amount, bool quiet);
  // Message 0x80B7 from the server twin: a known pickup's item is applied (OnPickedUp).
  void TakeCollectedPickup(const Kovan_Message& message);
  void SetMountedObject(uint32_t guid);
  // The nearest pickup in the actor's reach, found again each frame (999 none): the one
  // the pick-up key asks the server actor to collect.
  uint32_t GetTouchedPickup() const { return m_uTouchedPickup; }
  // The move name hash the last change of mounted object started; 0 before any.
  uint32_t GetLastMountMove() const { return m_uLastMountMove; }

  const Kovan_Vector3& GetAimDirection() const { return m_xAimDirection; }
  void SetAimDirection(const Kovan_Vector3& direction) { m_xAimDirection = direction; }
  const Kovan_Vector3& GetAimPoint() const { return m_xAimPoint; }
  void SetAimPoint(const Kovan_Vector3& point) { m_xAimPoint = point; }
  const Kovan_Vector3& GetTrackedVector() const { return m_xTrackedVector; }
  uint32_t GetStateFlags() const { return m_uStateFlags; }
  void SetStateFlags(uint32_t flags) { m_uStateFlags = flags; }
  bool IsControlled() const { return (m_uStateFlags & kBHClientPlayerControlled) != 0; }
  uint32_t GetControllerGuid() const { return m_uControllerGuid; }
  uint32_t GetReplicatedWord() const { return m_uReplicatedWord; }
  uint32_t GetMountedObject() const { return m_uMountedObject; }
  int32_t GetTeam() const { return m_iTeam; }
  uint8_t GetTeamExtra() const { return m_uTeamExtra; }
  int32_t GetMovementState() const { return m_iMovementState; }
  const uint8_t* GetSkinState() const { return m_auSkinState; }
  BH_ActorInventory* GetInventory() const { return m_pxInventory.get(); }
  // The selected weapon's rounds loaded and the rounds of its ammunition the store holds,
  // each to the nearest whole round; both 0 without a selected weapon.
  void GetWeaponCounts(int32_t* loaded, int32_t* carried) const;
  BH_ActorBody* GetClientBody() const { return m_pxClientBody.get(); }
  // The body the local player's locomotion walks through the physics world: this
  // machine's client body, or, on the machine that runs the server (which makes no client
  // body), the server actor's own. Null when there is neither.
  BH_ActorBody* GetLocomotionBody() const;
  // The value controller's value and angle (a controlled actor's); null when released.
  const float* GetControlValues() const { return m_bHasControlValues ? m_afControlValues : nullptr; }
  int32_t GetSnapshotCount() const { return m_iSnapshots; }
  // The ids of the last kBHPresentationKept skin and pose messages received, in order.
  const std::vector<uint16_t>& GetPresentationMessages() const { return m_auPresentation; }
  // The moves the actor runs (161 and 162 start and stop them, 164 reports each chain).
  BH_ActorMoves* GetMoves() const { return m_pxMoves.get(); }
  // The animated model the moves play on: none for a plain actor (characters have a skin).
  virtual Kovan_Animation_HierarchyInstance* GetAnimatedInstance() const { return nullptr; }
  // The timed animation request of a record or stream state that no player controls,
  // for the skin: a plain actor has none to give it to.
  virtual void TakeTimedRequest(const BH_SequenceRef& request) { (void)request; }

 protected:
  // Ends the moves now: a kind whose moves play on a model it owns ends them before the
  // model goes, which its own members do before this base's.
  void ReleaseMoves();
  void NotePresentation(uint16_t id);

 private:
  void ApplyControlFlags(const uint8_t* record, bool fromStream);
  void ApplySkinState(const uint8_t a, const uint8_t b, const uint8_t c);
  void SetUpInventory(bool fromStream);
  void SelectRecordItems(const uint8_t* record, float time);
  void ReportRecordWeapon(uint32_t weapon);
  void ApplyLocomotion(uint32_t recordFlags, float speed, uint32_t animation, float blend);
  void ResetHistory(int32_t capacity, float delay, int32_t mode, bool velocities);
  void MakeClientBody(bool controlledForm);
  // A remote character's body stands where its history shows it, for the local player's
  // body and rays to meet.
  void FollowHistoryWithBody();
  void SendDropRequest(const BH_ActorItem& item);
  void StartMountMove(uint32_t moveHash);
  void ScanPickups();
  void ReportReplicatedRecord(uint32_t length);
  void PlayHitEffect(const BH_DamageEvent& event);

  uint16_t m_uTypeWord;
  Kovan_Vector3 m_xAimDirection;
  Kovan_Vector3 m_xAimPoint;
  Kovan_Vector3 m_xTrackedVector;
  uint32_t m_uStateFlags = 1;
  uint32_t m_uControllerGuid = 999;
  uint32_t m_uReplicatedWord = 999;
  uint32_t m_uMountedObject = kBHNotMounted;
  int32_t m_iTeam = 0;
  uint8_t m_uTeamExtra = 0;
  uint8_t m_auSkinState[3] = {0, 0, 0};
  float m_fWeaponSwitchTime = -1.0e30f;
  int32_t m_iMovementState = 0;
  float m_afControlValues[2] = {0.0f, 0.0f};
  bool m_bHasControlValues = false;
  uint32_t m_uLastMountMove = 0;
  uint32_t m_uTouchedPickup = 999;
  bool m_bReportedReplication = false;
  bool m_bReportedRecordWeapon = false;
  BH_AimLimits m_xAimLimits;
  uint32_t m_auBodySurfaces[2] = {0, 0};
  Kovan_SoundEvent* m_apxPickupSounds[3] = {nullptr, nullptr, nullptr};
  std::unique_ptr<BH_ActorInventory> m_pxInventory;
  std::unique_ptr<BH_ActorBody> m_pxClientBody;
  int32_t m_iSnapshots = 0;
  std::vector<uint16_t> m_auPresentation;
  std::unique_ptr<BH_ActorMoves> m_pxMoves;
  BH_KillMoveTarget m_xKillMove;
};

// Two client actors' hostility: in a multiplayer match of type 4 or less everyone is
// hostile; otherwise two different non-zero teams are.
bool BH_ActorClient_IsHostileClient(const BH_ActorClient* a, const BH_ActorClient* b);

// The debug text pass: the lines of each actor that shows its place.
void BH_ClientActor_DrawDebugTransforms();

BH_ActorClient* BH_ClientActor_Find(uint32_t guid);
int32_t BH_ClientActor_Count();
// The client actors in table order.
std::vector<BH_ActorClient*> BH_ClientActor_All();
// The client actor of an actor's announcement (message 123 from 0x802C or 0x8032): a
// client character for the character types.
Kovan_Entity* BH_ActorClient_Create(Kovan_Message* message);
