#pragma once
// BH_AIAgent: the agent of the game's actors. It turns its character through three
// rate-limited channels (body facing, aim, look), keeps a table of the actors near it
// refreshed eight times a second, and holds the attitude rules that tell friend from
// foe, changed by message 0x8023 (and cleared by 0x8024) from this machine's entities
// only: a remote copy is refused and counted, as are those of the gamescene messages 100
// and 168, the alarm, the sentry gun's modes (0x802A, 0x802B), a door's breach kick
// (0x803E) and the orders onto and off a sentry gun (0x8046, 0x8047). Types 6 to 9 are the gamescene actor and
// its node, link and attractor children, 7000 the node child that leaves by the agent's
// route, 3015 a soldier's watch at a node, 3014 his stay at a node (BH_Behaviour_AtNode); the type ids of behaviours
// the game does not have yet make a plain behaviour that keeps its place and flags in the tree and its
// record. The program's output tells each agent's first tick,
// so that a run shows its agents are driven. Type 2500 is the walk to a point over the
// agent's route (BH_Behaviour_MoveTo).
//
// The agent stands on the route graph: activation places its route on the node nearest
// its owner (printed once per node, "ai: agent of <owner> placed on route node <n>"), and
// each frame the current node follows the owner over the steering links. An agent whose
// owner names a gamescene node (the actor's third guid, an event point) joins that scene
// when configured, until its first timed update. The character agents' senses weigh what
// they perceived on a second, slower schedule (0.5 s, the game scheduler) beside the
// agent's 0.1 s tick.
//
// Agent record: version word (3 written), a word (0) and the Zell_Agent record, the
// agent flags (the registration bits 2 to 4 are not restored: the agent keeps its own), the rule count and the
// rules, and whether a route follows (none is written yet: its fields are skipped when
// read). Version 2 ends after the rules, version 1 after the flags. A record that starts
// with the Zell_Agent record's own version (4 to 6) is read as that record alone. A rule
// of another version (or a count beyond the record) ends the read there: the record is
// the last part of its entity's.

#include <cstddef>
#include <cstdint>

#include "game/ai/BH_AIAttitudeRules.h"
#include "game/ai/BH_AIChannels.h"
#include "game/ai/BH_AIMoveController.h"
#include "game/ai/BH_AINearby.h"
#include "game/ai/BH_AIPerceptionMemory.h"
#include "zell/agent/Zell_Agent.h"
#include "zell/route/Zell_Route.h"

class BH_Actor;
class Kovan_PropertySet;

inline constexpr uint32_t kBHAIAgentTurnWhileMoving = 0x1;
inline constexpr uint32_t kBHAIAgentRegistrationPending = 0x4;
inline constexpr uint32_t kBHAIAgentUnregistrationPending = 0x8;
inline constexpr uint32_t kBHAIAgentRegistered = 0x10;
inline constexpr uint32_t kBHAIAgentRegistrationBits = 0x1C;
inline constexpr uint32_t kBHAIAgentFirstTickDone = 0x20;
inline constexpr uint32_t kBHAIAgentRecordVersion = 3;
inline constexpr uint16_t kBHMsgTurnRequest = 0x80D2;
// A fellow soldier's alarm naming the character he raised it about (4 bytes), which the
// soldier's agent reports to his perception; refused from another machine.
inline constexpr uint16_t kBHMsgAlarm = 0x8045;
inline constexpr float kBHAIAgentSensingPeriod = 0.5f;
// The route's search flag of the soldiers (set when they are placed on the graph).
inline constexpr uint32_t kBHAIAgentSoldierRouteFlag = 0x8;
// Below this speed an agent that turns only while moving keeps its body still.
inline constexpr float kBHAIAgentStillSpeed = 0.05f;

class BH_AIAgent : public Zell_Agent {
 public:
  explicit BH_AIAgent(uint32_t ownerId) : Zell_Agent(ownerId) {}
  ~BH_AIAgent() override;

  // Behaviours are made by the kind's factory (BH_AIFactory) in blocks of the behaviour
  // pool and given back to it; none when the pool is full or the kind makes no such type.
  // A message given is offered to the new behaviour's tree before it starts.
  Zell_Behaviour* CreateBehaviour(int32_t type, const Kovan_Message* message) override;
  void DestroyBehaviour(Zell_Behaviour** behaviour) override;
  void ResetBehaviours() override;
  void PerFrameUpdate(float dt) override;
  void TimedUpdate(float dt) override;
  void OnActivate() override;
  void OnDeactivate() override;
  void Deactivate() override;
  void StartTimedUpdate() override;
  void StopTimedUpdate() override;
  bool HandleMessage(const Kovan_Message* message) override;
  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;

  // 1 for this class; the kinds of the game's characters are 2 (basic human), 3 (soldier)
  // and 4 (sentry gun).
  virtual int32_t GetAgentKind() const { return 1; }
  virtual const char* GetClassName() const { return "BH_AIAgent"; }
  // Reads the owner's tuning from its property set and starts the kind's root behaviour;
  // the plain agent has no tuning.
  virtual void Configure(const Kovan_PropertySet& set) { (void)set; }
  // Reads the owner's tuning only, keeping the behaviours running: a placed character's
  // level record starts them, but carries no tuning.
  virtual void TakeTuning(const Kovan_PropertySet& set) { (void)set; }

  // The attitude of the agent's rules toward the actor; false (value unchanged) for none.
  bool GetAttitude(uint32_t otherId, int32_t* value) const;

  // Puts the route on the node nearest the owner; false when the agent keeps no route
  // (the plain and the stationary agent) or no node is near.
  virtual bool PlaceOnRouteGraph() { return false; }
  // The perceived target (999 none), and that target when it names an actor that exists
  // (else its second id when that does; else 999).
  virtual uint32_t GetTargetId() const { return kBHNoTarget; }
  virtual uint32_t GetValidTargetId() const { return kBHNoTarget; }
  // Starts the gamescene the owner names (its scene behaviour and message 105 to the
  // node); nothing after the first timed update, without a node or when the scene
  // behaviour cannot be made.
  void JoinGamescene();
  // How fast the owner's animated model moves its root this frame (the installed root-
  // motion source's velocity); 0 without a model or motion.
  float GetMoveSpeed() const;
  // Registration with the owner's groups, retried each frame while it fails.
  void RequestRegister();
  bool RequestUnregister();
  virtual bool RegisterWithGroups() { return true; }
  virtual bool UnregisterFromGroups() { return true; }
  int32_t GetSensingHandle() const { return m_iSensingHandle; }

  int32_t GetTickCount() const { return m_iTicks; }
  uint32_t GetAgentFlags() const { return m_uAgentFlags; }
  BH_AIChannels& GetChannels() { return m_xChannels; }
  const BH_AINearbyTable& GetNearby() const { return m_xNearby; }
  BH_AIAttitudeRuleList& GetRules() { return m_xRules; }
  Zell_Route& GetRoute() { return m_xRoute; }
  BH_AIPerceptionMemory& GetPerception() { return m_xPerception; }
  BH_AIMoveController& GetController() { return m_xController; }
  // Set while the agent should give up a scripted scene for what it perceives.
  bool GetBreakOff() const { return m_bBreakOff; }
  void SetBreakOff(bool breakOff) { m_bBreakOff = breakOff; }
  // The turn requests sent (message 0x80D2 to the owner's client).
  int32_t GetTurnRequests() const { return m_iTurnRequests; }
  // Attitude changes, scene messages (100, 168) and a soldier's orders (0x801C, 0x8066)
  // refused because another machine sent them.
  static uint32_t GetRefusedRemoteChanges();

 protected:
  // What configuring does with the behaviours: all go, and an active agent starts the
  // kind's root (printed, so that a run shows it) and joins the owner's gamescene; then
  // the route is placed.
  void RestartWithRoot(int32_t type);
  // The route's state, the node nearest the owner and that node's area; the route's
  // width and height 1 and 2.
  bool PlaceRouteWithState(uint32_t state);
  // The perception memory's target, and its current target record's valid target.
  uint32_t MemoryTargetId() const { return m_xPerception.m_uPrimaryTarget; }
  uint32_t MemoryValidTargetId() const;
  // Counts and logs a message another machine may not send this agent; true (handled).
  bool RefuseRemote(const Kovan_Message& message) const;
  // The character agents' reset: from then on their route is saved with them.
  void MarkRouteValid() { m_bRouteValid = true; }
  // The kind's factory: the base makes the gamescene framework's types.
  virtual Zell_Behaviour* MakeBehaviour(int32_t type);
  // Whether the agent has senses to run on the second schedule, and their tick.
  virtual bool HasSenses() const { return false; }
  virtual void SensingUpdate(float dt);

 private:
  void UpdateNearby(float dt, const BH_Actor& owner);
  void UpdateChannels(float dt, const BH_Actor& owner);
  void SendTurnRequest(float yaw);
  void SaveRoute(Kovan_Stream& stream) const;
  void LoadRoute(Kovan_Stream& stream);
  void RetryRegistration();
  void UpdateCurrentNode(const BH_Actor& owner);

  int32_t m_iTicks = 0;
  uint32_t m_uAgentFlags = kBHAIAgentTurnWhileMoving;
  BH_AIChannels m_xChannels;
  BH_AINearbyTable m_xNearby;
  float m_fNearbyBaseRadius = 0.0f;
  BH_AIAttitudeRuleList m_xRules;
  int32_t m_iTurnRequests = 0;
  Zell_Route m_xRoute;
  // Whether the route is worth saving (the character agents' reset makes it so).
  bool m_bRouteValid = false;
  BH_AIPerceptionMemory m_xPerception;
  BH_AIMoveController m_xController{this};
  bool m_bBreakOff = false;
  int32_t m_iSensingHandle = -1;
  uint16_t m_uPrintedNode = kKovanRouteNoNode;
};
