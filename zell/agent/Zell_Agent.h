#pragma once
// Zell_Agent: the AI brain a world object owns. It keeps a stack of root behaviours of
// which only the top one runs, updates it every frame and on a 0.1 s tick of the agent
// scheduler, drops it on the tick once it has finished or failed, turns the entity's
// enable, disable and pause messages into its own state, starts a scene behaviour
// (type 6) on a scene start message, and keeps messages posted during its update until
// the update ends (first in, first out). Every agent is in one list, newest first, that
// the AI system walks each frame.
//
// Agent record: version word (6 written), flags word, root count, then per root, top
// first, a type word and the root's tree record. Versions 4 and 5 carry each root's own
// record instead of a tree.

#include <cstdint>
#include <deque>

#include "engine/world_types/Kovan_EntityAgent.h"

class Zell_Behaviour;

inline constexpr uint32_t kZellAgentUpdating = 0x1;
inline constexpr uint32_t kZellAgentPaused = 0x2;
inline constexpr uint32_t kZellAgentActive = 0x4;
inline constexpr uint32_t kZellAgentTimedWanted = 0x8;
inline constexpr uint32_t kZellAgentRecordVersion = 6;
inline constexpr float kZellAgentTickPeriod = 0.1f;
inline constexpr int32_t kZellSceneBehaviourType = 6;
// More roots than this in a record are refused.
inline constexpr int32_t kZellAgentRootLimit = 64;

class Zell_Agent : public Kovan_EntityAgent {
 public:
  explicit Zell_Agent(uint32_t ownerId);
  ~Zell_Agent() override;
  Zell_Agent(const Zell_Agent&) = delete;
  Zell_Agent& operator=(const Zell_Agent&) = delete;

  void Activate() override;
  void ResetBehaviours() override;
  void Deactivate() override;
  virtual void PerFrameUpdate(float dt);
  void Load(Kovan_Stream& stream) override;
  // The record after its version word, for an owner that read the word itself.
  void LoadAfterVersion(Kovan_Stream& stream, uint32_t version);
  void Save(Kovan_Stream& stream) const override;
  // Makes the behaviour of a type; a given message is offered to it (forced).
  virtual Zell_Behaviour* CreateBehaviour(int32_t type, const Kovan_Message* message) = 0;
  virtual void DestroyBehaviour(Zell_Behaviour** behaviour) = 0;
  virtual bool IsInGamescene() const;
  virtual void OnActivate() { StartTimedUpdate(); }
  virtual void OnDeactivate();
  virtual void OnPause();
  virtual void OnResume();
  virtual void StartTimedUpdate();
  virtual void StopTimedUpdate();
  virtual bool HandleMessage(const Kovan_Message* message);
  virtual void TimedUpdate(float dt);

  Zell_Behaviour* PushBehaviour(int32_t type, const Kovan_Message* message);
  // The caller destroys what it gets.
  Zell_Behaviour* PopBehaviour();
  void AppendBehaviour(Zell_Behaviour* behaviour);
  void DestroyBehaviours();
  bool PostMessage(const Kovan_Message* message) override;

  uint32_t GetOwnerId() const { return m_uOwnerId; }
  uint32_t GetFlags() const { return m_uFlags; }
  bool IsActive() const { return (m_uFlags & kZellAgentActive) != 0; }
  bool IsPaused() const { return (m_uFlags & kZellAgentPaused) != 0; }
  int32_t GetTimedUpdateHandle() const { return m_iTimedHandle; }
  Zell_Behaviour* GetTopBehaviour() const { return m_pxTop; }
  int32_t GetDeferredCount() const { return static_cast<int32_t>(m_xDeferred.size()); }
  // Copies the deferred queue could not keep (the message pool gave none).
  static uint32_t GetRefusedCopies();
  Zell_Agent* GetNextAgent() const { return m_pxNextAgent; }

 private:
  bool PassOn(const Kovan_Message* message);
  bool HandlePause(const Kovan_Message* message);
  void DrainDeferred();
  void LoadTrees(Kovan_Stream& stream, int32_t count);
  void LoadOwnRecords(Kovan_Stream& stream, int32_t count);

  uint32_t m_uOwnerId;
  int32_t m_iTimedHandle = -1;
  Zell_Behaviour* m_pxTop = nullptr;
  uint32_t m_uFlags = 0;
  std::deque<Kovan_Message*> m_xDeferred;
  Zell_Agent* m_pxPreviousAgent = nullptr;
  Zell_Agent* m_pxNextAgent = nullptr;
};

// The newest agent; the list follows GetNextAgent.
Zell_Agent* Zell_AgentList_GetHead();
int32_t Zell_AgentList_GetCount();
