#pragma once
// BH_Behaviour_FightFromCover (type 3009): the soldier fights from the cover point his
// movement controller holds as its ordered point. He enters cover, waits there rolling
// peeks, and, when the attack token lets him (at most the agent's maximum attackers hold
// one), emerges or rises over low cover to fire a burst; he blind-fires or throws a
// grenade from cover, reloads behind it and leaves it when the target leaves the point's
// cone, comes too close, a better point is chosen or he is told to. He never moves
// himself: every pose is a move (engine message 161) through his stance graph, and every
// shot is the shooting behaviour's, steered through the controller's flags.
//
// What the behaviour asks of the character, its client twin and the level goes through
// BH_CoverFighterPort (installed by the game at start, replaced in tests); rolls come
// from it too. A move that cannot be sent (no message record) keeps its step, counted and
// logged, and is asked again at the next update.
//
// Record: the word 0, then the behaviour record; a record ending early is refused.

#include <array>
#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "game/objects/BH_ThrowMessages.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent_Human;
class BH_AIMoveController;
class BH_ObjectivePoint;

enum class BH_CoverAction : int32_t {
  kEnterCover = 0,
  kWaitInCover = 1,
  kPeek = 2,
  kHoldPeek = 3,
  kReturnFromPeek = 4,
  kEmerge = 5,
  kFireEmerged = 6,
  kReturnFromEmerge = 7,
  kLeaveCover = 8,
  kRiseOverCover = 9,
  kHoldLookOver = 10,
  kFireOverCover = 11,
  kDuckBack = 12,
  kBlindFireOrGrenade = 13,
  kReload = 14,
};
inline constexpr int32_t kBHCoverActionCount = 15;

// Why an exposure ends early.
enum class BH_CoverInterrupt : int32_t {
  kNone = 0,
  kTargetLost = 1,
  kDamage = 2,
  kNoise = 3,
  kShot = 4,
  kOutOfAmmunition = 5,
};

// One row per action: the step it enters with, the action that follows when it finishes
// (the rise over cover goes on to HoldLookOver when it only looked), and where a pending
// target-lost or out-of-ammunition interrupt sends a request to switch instead of the
// requested action (kKeep: the request stands).
inline constexpr int32_t kBHCoverKeepRequest = -1;
struct BH_CoverActionRow {
  BH_CoverAction m_eAction;
  int32_t m_iEntryStep;
  BH_CoverAction m_eNext;
  int32_t m_iOnTargetLost;
  int32_t m_iOnOutOfAmmunition;
};
extern const std::array<BH_CoverActionRow, kBHCoverActionCount> kBHCoverActionTable;
// The action a switch request from `current` lands on with the interrupt pending.
BH_CoverAction BH_CoverAction_Redirect(BH_CoverAction current, BH_CoverInterrupt reason, BH_CoverAction requested);
// The action's name in the soldier's printed lines.
const char* BH_CoverAction_Name(BH_CoverAction action);

// Move ids and payload sizes of the cover moves (message 161 header included).
inline constexpr uint32_t kBHCoverMoveEnter = 0x5405B27Bu;
inline constexpr uint32_t kBHCoverMoveIntoPeekEmerge = 0xE036FB0Au;
inline constexpr uint32_t kBHCoverMoveStepOut = 0xA663999Au;
inline constexpr uint32_t kBHCoverMoveBlindFire = 0x0D5563C5u;
inline constexpr uint32_t kBHCoverMoveExit = 0xB2E40E13u;
inline constexpr uint32_t kBHCoverEnterBytes = 64;
inline constexpr uint32_t kBHCoverPeekEmergeBytes = 16;
inline constexpr uint32_t kBHCoverOneAnimationBytes = 12;
inline constexpr uint32_t kBHCoverExitBytes = 28;

inline constexpr uint16_t kBHMsgSpawnThrown = 0x8075;
inline constexpr uint32_t kBHSpawnThrownBytes = 56;
inline constexpr int32_t kBHSayThrowGrenade = 15;
// The grenade item the soldiers throw: its set and key in the item property database.
inline constexpr uint32_t kBHGrenadeItemCategory = 0xFE9347E4u;
inline constexpr uint32_t kBHGrenadeItemSet = 0x76663948u;
inline constexpr uint32_t kBHGrenadeItemKey = 0x8058C81Fu;
// Where the cover animations are kept (set of the entry-set category).
inline constexpr uint32_t kBHCoverAnimationCategory = 0x4E65E1C1u;
inline constexpr uint32_t kBHCoverAnimationSet = 0x7E477874u;
// The move's animation events: the blind-fire shot, the grenade's release.
inline constexpr uint32_t kBHCoverEventFire = 1u << 26;
inline constexpr uint32_t kBHCoverEventRelease = 1u << 27;

// Human stances the cover moves end in.
inline constexpr uint32_t kBHCoverStanceIdle = 3;
inline constexpr uint32_t kBHCoverStanceCrouchIdle = 11;
inline constexpr uint32_t kBHCoverStanceIdleLeft = 16;
inline constexpr uint32_t kBHCoverStanceIdleRight = 17;
inline constexpr uint32_t kBHCoverStancePeekLeft = 18;
inline constexpr uint32_t kBHCoverStancePeekRight = 19;
inline constexpr uint32_t kBHCoverStancePeekTop = 20;
inline constexpr uint32_t kBHCoverStancePopup = 21;
inline constexpr uint32_t kBHCoverStanceKneel = 22;

// The controller's request bit that asks the soldier out of cover.
inline constexpr uint32_t kBHControllerLeaveCover = 1u << 1;

// The cover move payloads, field by field after the 161 header (flags 0).
std::array<uint8_t, kBHCoverEnterBytes> BH_CoverMove_Enter(const Kovan_Vector3& position,
                                                           const Kovan_Matrix33& orientation, uint32_t animation);
std::array<uint8_t, kBHCoverPeekEmergeBytes> BH_CoverMove_IntoPeekEmerge(uint32_t transition, uint32_t followUp);
std::array<uint8_t, kBHCoverOneAnimationBytes> BH_CoverMove_OneAnimation(uint32_t move, uint32_t animation);
std::array<uint8_t, kBHCoverExitBytes> BH_CoverMove_Exit(uint32_t animation, const Kovan_Quaternion& facing);
std::array<uint8_t, kBHLaunchPayloadBytes> BH_CoverGrenade_Prepare(uint32_t item);

struct BH_GrenadeLaunch {
  uint32_t m_uProjectile = 0;
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation;
  Kovan_Vector3 m_xVelocity;
};
std::array<uint8_t, kBHSpawnThrownBytes> BH_CoverGrenade_Spawn(const BH_GrenadeLaunch& launch);

// The flags of the character the behaviour sets and clears.
enum class BH_CoverCharacterFlag : int32_t { kCoverBehaviour, kInCover, kLowCover };

class BH_CoverFighterPort {
 public:
  virtual ~BH_CoverFighterPort() = default;

  // A character by guid: living (health above 0, not dead), held in a kill move; false
  // for one that does not exist.
  virtual bool IsAlive(uint32_t guid) = 0;
  virtual bool IsSilenced(uint32_t guid) = 0;
  virtual bool GetPose(uint32_t guid, Kovan_Vector3* position, Kovan_Matrix33* orientation) = 0;
  virtual Kovan_Vector3 GetMovementDirection(uint32_t guid) = 0;
  virtual void Snap(uint32_t guid, const Kovan_Vector3& position, const Kovan_Matrix33& orientation) = 0;
  virtual void SetFlag(uint32_t guid, BH_CoverCharacterFlag flag, bool on) = 0;
  virtual bool IsInCover(uint32_t guid) = 0;
  virtual float GetFireDurationScale(uint32_t guid) = 0;
  // The character's squad: the player's own, and whether it holds its members in cover.
  virtual bool IsInPlayerSquad(uint32_t guid) = 0;
  virtual bool SquadHoldsCover(uint32_t guid) = 0;

  virtual uint32_t GetStance(uint32_t guid) = 0;
  virtual void RequestStance(uint32_t guid, uint32_t stance) = 0;
  // Message 161 through the stance graph; false when no message record can be had.
  virtual bool StartMove(uint32_t guid, const uint8_t* payload, uint32_t size, uint32_t stanceAfter) = 0;
  // The animation of the stance in the character's animation set; a random entry of the
  // set's list under the key; the cover animation under the key hash (0 when missing).
  virtual uint32_t GetStanceAnimation(uint32_t guid, uint32_t stance) = 0;
  virtual uint32_t PickSetAnimation(uint32_t guid, const char* key) = 0;
  virtual uint32_t GetCoverAnimation(uint32_t key) = 0;
  // The grenade item id (0 when the item database lacks it).
  virtual uint32_t GetGrenadeItem() = 0;

  // The client twin: its hit reaction, whether hit reactions may play, and the animation
  // events the move named crossed this frame (0 while it plays another).
  virtual bool IsPlayingHitReaction(uint32_t guid) = 0;
  virtual void SetHitReactions(uint32_t guid, bool allowed) = 0;
  virtual bool GetMoveEvents(uint32_t guid, uint32_t move, uint32_t* events) = 0;

  virtual void Say(uint32_t guid, int32_t category) = 0;
  // Sent to the character (false without a record); handed to its own handler.
  virtual bool SendToSelf(uint32_t guid, uint16_t id, const uint8_t* payload, uint32_t size) = 0;
  virtual bool LaunchGrenade(uint32_t guid, uint32_t item, BH_GrenadeLaunch* out) = 0;
  virtual void HandToSelf(uint32_t guid, uint16_t id, const uint8_t* payload, uint32_t size) = 0;
  // The local player: whether he exists and sits in cover with no grenade warning on him;
  // the warning raised.
  // The local player's character (999 none).
  virtual uint32_t GetLocalPlayer() = 0;
  virtual bool IsPlayerHidingInCover() = 0;
  virtual void WarnPlayerOfGrenade() = 0;

  // Uniform in [0, 1).
  virtual float Unit() = 0;
};

// The installed port; null until the game installs one.
void BH_CoverFighterPort_Install(BH_CoverFighterPort* port);
BH_CoverFighterPort* BH_CoverFighterPort_Get();

class BH_Behaviour_FightFromCover : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_FightFromCover(BH_AIAgent_Human* agent);

  bool Start() override;
  void Stop() override;
  bool HandleMessage(const Kovan_Message* message) override;
  void PerFrameUpdate(float dt) override;
  void TimedUpdate(float dt) override;
  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;

  BH_CoverAction GetAction() const { return m_eAction; }
  int32_t GetStep() const { return m_iStep; }
  uint32_t GetCoverFlags() const { return m_uCoverFlags; }
  BH_CoverInterrupt GetInterrupt() const { return m_eInterrupt; }
  bool IsSuppressed() const { return m_bSuppressed; }
  float GetReassessTimer() const { return m_fReassessTimer; }
  // The reassessment's blend between near and far at the last computation (0 near).
  float GetReassessBlend() const { return m_fReassessT; }
  // Moves that could not be sent, asked again later; grenade orders refused from clients.
  static uint32_t GetUnsentMoves();
  static uint32_t GetRefusedOrders();

  // The action machine's entry points, public for the derived breach behaviour.
  void SwitchToAction(BH_CoverAction action);
  bool CheckInterrupt();
  // How long until the cover point is weighed again, from the target at `target`.
  void ComputeReassessTime(const Kovan_Vector3& target);

 private:
  struct Target {
    bool m_bExists = false;
    uint32_t m_uId = 0;
    Kovan_Vector3 m_xPosition;
  };

  BH_AIMoveController& Controller() const;
  uint32_t Guid() const;
  uint32_t SideStance(uint32_t left, uint32_t right) const;
  float DistanceFactor() const;
  bool TokensAtMost() const;
  void Run(float dt);
  void TimedStep(float dt);
  // Prints "ai: <id> cover <point> <action>" whenever the action or the attack token changed.
  void ReportAction();
  const BH_ObjectivePoint* Point() const;
  BH_ObjectivePoint* MutablePoint() const;
  Target FindTarget() const;
  float TargetDistanceSquared(const Target& target) const;
  Kovan_Vector3 Position() const;
  Kovan_Matrix33 Orientation() const;
  bool IsMovePlaying() const;
  bool Send(const uint8_t* payload, uint32_t size, uint32_t stanceAfter);
  uint32_t CoverIdleStance() const;
  float Roll() const;
  float Uniform(float low, float high) const;
  float Tuning(int32_t t) const;
  void HitReactions(bool on) const;
  void Aim() const;
  void LookAlongFacing() const;
  void SnapToPoint() const;
  void GiveTokenBack() const;
  void ResetUnderFire();
  bool IsLowCover() const;

  void Enter(BH_CoverAction action);
  bool RunStep(float dt);
  void Finish();
  void ChooseCoverEdge();
  bool RollPeek(float squaredDistance);
  void NextAfterWait();
  bool Reassess(float dt);
  bool WatchTarget(bool* threat);

  bool EnterCoverStep();
  bool WaitInCoverDecision();
  bool PeekStep();
  bool HoldCheck();
  bool ReturnStep(int32_t first);
  bool EmergeStep();
  bool FireStep(float dt);
  bool ReturnFromEmergeStep();
  bool RiseOverCoverStep();
  bool BlindFireStep();
  bool ReloadStep();
  bool LeaveCoverStep();
  void OnLeaveFinished();
  uint32_t EntryAnimation() const;
  uint32_t ReturnAnimation() const;
  uint32_t BlindFireAnimation(bool grenade) const;
  void ReleaseGrenade();

  BH_AIAgent_Human* m_pxAgent;
  uint32_t m_uCoverPoint = 0;
  bool m_bHasPoint = false;
  BH_CoverAction m_eAction = BH_CoverAction::kEnterCover;
  float m_fActionTime = 0.0f;
  uint32_t m_uSwitches = 0;
  int32_t m_iReportedAction = -1;
  bool m_bReportedToken = false;
  float m_fReassessT = 0.0f;
  int32_t m_iStep = 0;
  int32_t m_iEdge = 0;
  float m_fActionDuration = 0.0f;
  Kovan_Vector3 m_xLastTarget;
  float m_fTargetTravel = 0.0f;
  BH_CoverInterrupt m_eInterrupt = BH_CoverInterrupt::kNone;
  uint32_t m_uGrenadeItem = 0;
  float m_fPeekInterval = 0.0f;
  float m_fPeekClock = 0.0f;
  float m_fWaitClock = 0.0f;
  float m_fWaitTime = 0.0f;
  bool m_bForcedAttack = false;
  uint32_t m_auReportCounts[3] = {};
  float m_fWindowClock = 0.0f;
  bool m_bWindowOpen = false;
  bool m_bSuppressed = false;
  float m_fSuppressedClock = 1.0f;
  bool m_bTargetClose = false;
  float m_fCloseTimer = 0.0f;
  float m_fFlushOutClock = 0.0f;
  float m_fFlushOutTime = 1e30f;
  float m_fReassessTimer = 0.0f;
  float m_fLineLossTimer = 3.0f;
  uint32_t m_uCoverFlags = 0;
};

// Cover flags.
inline constexpr uint32_t kBHCoverEdgeSees = 1u << 0;
inline constexpr uint32_t kBHCoverLeftSide = 1u << 1;
inline constexpr uint32_t kBHCoverInterruptPending = 1u << 2;
inline constexpr uint32_t kBHCoverLookOverOnly = 1u << 3;
inline constexpr uint32_t kBHCoverNotPlayerSquad = 1u << 4;
inline constexpr uint32_t kBHCoverGrenadeMode = 1u << 6;
inline constexpr uint32_t kBHCoverGrenadeReleased = 1u << 7;
