/*
 * Runs an agent's stack of behaviour trees: the top root receives updates and messages, while the
 * roots below wait paused. Messages posted while a tree is updating are cloned and queued, then
 * handled once the update ends, so a handler does not change the stack under a running tree.
 * Pushing pauses the old top and popping resumes the next one. Agents register themselves in a
 * global list for their lifetime. Saving writes the roots from top to bottom and loading appends
 * them in that order, which rebuilds the same stack.
 */
#include "zell/agent/Zell_Agent.h"

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/jobs/Kovan_Scheduler.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "zell/agent/Zell_Behaviour.h"
#include "zell/system/Zell_System.h"

namespace {

// An intrusive list: the links live in the agents, which add and remove themselves, and the list
// owns none of them.
struct AgentList {
  Zell_Agent* m_pxHead = nullptr;
  int32_t m_iCount = 0;
};
AgentList g_xAgents;
uint32_t g_uRefusedCopies = 0;

constexpr uint16_t kMsgPauseState = 42;

// These messages make sense only inside a scene; HandleMessage swallows them when the agent is not
// in one.
bool IsSceneMessage(uint16_t id) {
  switch (id) {
    case 58: case 66: case 99: case 100: case 101: case 103: case 169:
      return true;
    default:
      return false;
  }
}

bool IsSceneStartMessage(uint16_t id) { return id == 105 || id == 168; }

bool TreeHasType(const Zell_Behaviour* behaviour, int32_t type) {
  return behaviour->GetType() == type || behaviour->FindChildByType(type, true) != nullptr;
}

}  // namespace

Zell_Agent* Zell_AgentList_GetHead() { return g_xAgents.m_pxHead; }
int32_t Zell_AgentList_GetCount() { return g_xAgents.m_iCount; }
uint32_t Zell_Agent::GetRefusedCopies() { return g_uRefusedCopies; }

Zell_Agent::Zell_Agent(uint32_t ownerId) : m_uOwnerId(ownerId) {
  // New agents go to the front, so walking from the head meets the newest first.
  m_pxNextAgent = g_xAgents.m_pxHead;
  if (m_pxNextAgent != nullptr) m_pxNextAgent->m_pxPreviousAgent = this;
  g_xAgents.m_pxHead = this;
  ++g_xAgents.m_iCount;
}

// The behaviours belong to the derived agent, which destroys them while it still can.
Zell_Agent::~Zell_Agent() {
  // The scheduled task holds a pointer to this agent, so it must be removed before the object goes
  // away.
  if (m_iTimedHandle != -1) Zell_System_GetAgentScheduler().RemoveTask(m_iTimedHandle);
  if (m_pxPreviousAgent != nullptr) m_pxPreviousAgent->m_pxNextAgent = m_pxNextAgent;
  if (m_pxNextAgent != nullptr) m_pxNextAgent->m_pxPreviousAgent = m_pxPreviousAgent;
  if (g_xAgents.m_pxHead == this) g_xAgents.m_pxHead = m_pxNextAgent;
  --g_xAgents.m_iCount;
  // Messages still queued are freed without being handled.
  for (Kovan_Message* copy : m_xDeferred) Kovan_Message_Free(copy);
}

void Zell_Agent::Activate() {
  OnActivate();
  m_uFlags |= kZellAgentActive;
}

void Zell_Agent::ResetBehaviours() {
  for (Zell_Behaviour* root = m_pxTop; root != nullptr; root = root->GetNextRoot()) root->ResetTree();
}

void Zell_Agent::Deactivate() {
  if (IsActive()) {
    m_uFlags &= ~kZellAgentActive;
    OnDeactivate();
  }
  // An agent that was already inactive skipped the hook but may still hold a task or behaviours.
  // After the base hook both calls find nothing left to do.
  StopTimedUpdate();
  DestroyBehaviours();
}

void Zell_Agent::OnDeactivate() {
  StopTimedUpdate();
  DestroyBehaviours();
}

void Zell_Agent::OnPause() {
  if (m_pxTop != nullptr) m_pxTop->PauseTree();
  StopTimedUpdate();
}

void Zell_Agent::OnResume() {
  StartTimedUpdate();
  if (m_pxTop != nullptr) m_pxTop->ResumeTree();
}

void Zell_Agent::StartTimedUpdate() {
  // The handle guards against a second task, so calling this repeatedly is harmless.
  if (m_iTimedHandle == -1) {
    m_iTimedHandle = Zell_System_GetAgentScheduler().AddTask(
        kZellAgentTickPeriod, Kovan_SchedulerMemberTask<Zell_Agent>(this, &Zell_Agent::TimedUpdate));
  }
  // The flag records the wish for timed updates apart from the handle. It is saved, and loading
  // uses it to decide whether to schedule a new task.
  m_uFlags |= kZellAgentTimedWanted;
}

void Zell_Agent::StopTimedUpdate() {
  m_uFlags &= ~kZellAgentTimedWanted;
  if (m_iTimedHandle == -1) return;
  Zell_System_GetAgentScheduler().RemoveTask(m_iTimedHandle);
  m_iTimedHandle = -1;
}

// Searches the top root's tree only; a scene lying under another root does not count.
bool Zell_Agent::IsInGamescene() const {
  return m_pxTop != nullptr && TreeHasType(m_pxTop, kZellSceneBehaviourType);
}

void Zell_Agent::PerFrameUpdate(float dt) {
  if (IsPaused() || !IsActive()) return;
  if (m_pxTop != nullptr) {
    // While this flag is set PostMessage queues instead of handling. It is cleared before the
    // drain, so messages posted by the drained handlers are handled at once.
    m_uFlags |= kZellAgentUpdating;
    m_pxTop->UpdateTree(dt);
    m_uFlags &= ~kZellAgentUpdating;
  }
  DrainDeferred();
}

void Zell_Agent::TimedUpdate(float dt) {
  if (IsPaused() || !IsActive()) return;
  if (m_pxTop != nullptr) {
    m_uFlags |= kZellAgentUpdating;
    m_pxTop->TimedUpdateTree(dt);
    // At most one root is removed per tick. The updating flag is still set here, so messages
    // posted while the old root stops and the next resumes are queued too.
    if ((m_pxTop->GetFlags() & (kZellBehaviourFinished | kZellBehaviourFailed)) != 0) {
      Zell_Behaviour* done = PopBehaviour();
      DestroyBehaviour(&done);
    }
    m_uFlags &= ~kZellAgentUpdating;
  }
  DrainDeferred();
}

void Zell_Agent::DrainDeferred() {
  while (!m_xDeferred.empty()) {
    Kovan_Message* copy = m_xDeferred.front();
    // The copy leaves the queue before it is handled, so a handler that adds or drains messages
    // cannot meet it again.
    m_xDeferred.pop_front();
    HandleMessage(copy);
    Kovan_Message_Free(copy);
  }
}

// Outside an update the result is the handler's answer; during one, true means only that a copy
// was queued. The clone is needed because the caller's message may be gone by the time the queue
// is drained.
bool Zell_Agent::PostMessage(const Kovan_Message* message) {
  if ((m_uFlags & kZellAgentUpdating) == 0) return HandleMessage(message);
  Kovan_Message* copy = Kovan_Message_Clone(message, false);
  if (copy == nullptr) {
    ++g_uRefusedCopies;
    Kovan_Console_PrintfA("AI: agent %u dropped message %u posted during its update (no message copy)\n",
                          m_uOwnerId, message->m_uId);
    return false;
  }
  m_xDeferred.push_back(copy);
  return true;
}

bool Zell_Agent::PassOn(const Kovan_Message* message) {
  return m_pxTop != nullptr && m_pxTop->HandleMessageTree(message, false);
}

bool Zell_Agent::HandlePause(const Kovan_Message* message) {
  // Byte 4 of the payload holds the wanted state, so at least five bytes are needed. Short
  // messages, and those to an inactive agent, count as handled but change nothing.
  if (!IsActive() || message->m_pPayload == nullptr || message->m_uLength < 5) return true;
  const bool wanted = message->m_pPayload[4] != 0;
  // Repeating the current state is ignored, so the pause and resume hooks run only on a real
  // change.
  if (wanted == IsPaused()) return true;
  if (wanted) {
    OnPause();
    m_uFlags |= kZellAgentPaused;
  } else {
    OnResume();
    m_uFlags &= ~kZellAgentPaused;
  }
  return true;
}

bool Zell_Agent::HandleMessage(const Kovan_Message* message) {
  const uint16_t id = message->m_uId;
  if (id == 3) {
    if (!IsActive()) Activate();
    return true;
  }
  if (id == 4) {
    if (IsActive()) {
      // The active flag is cleared before the hook, so the agent already counts as inactive while
      // its behaviours are torn down.
      m_uFlags &= ~kZellAgentActive;
      OnDeactivate();
    }
    return true;
  }
  if (id == kMsgPauseState) return HandlePause(message);
  if (IsSceneMessage(id)) return IsInGamescene() ? PassOn(message) : true;
  if (IsSceneStartMessage(id)) {
    if (!IsActive()) return true;
    if (IsInGamescene()) return PassOn(message);
    // The message that starts a scene is also delivered to the new scene behaviour. It counts as
    // handled even if the push fails.
    if (Zell_Behaviour* scene = PushBehaviour(kZellSceneBehaviourType, nullptr)) scene->HandleMessageTree(message, false);
    return true;
  }
  return PassOn(message);
}

// Returns null if the behaviour cannot be created or started, with the previous top resumed in the
// latter case. The new root is linked only after StartTree succeeds, so during its start m_pxTop
// is still the old root.
Zell_Behaviour* Zell_Agent::PushBehaviour(int32_t type, const Kovan_Message* message) {
  Zell_Behaviour* behaviour = CreateBehaviour(type, message);
  if (behaviour == nullptr) return nullptr;
  if (m_pxTop != nullptr) m_pxTop->PauseTree();
  if (behaviour->StartTree()) {
    behaviour->SetNextRoot(m_pxTop);
    m_pxTop = behaviour;
    return behaviour;
  }
  behaviour->StopTree();
  DestroyBehaviour(&behaviour);
  if (m_pxTop != nullptr) m_pxTop->ResumeTree();
  return nullptr;
}

// Unlinks the root before stopping it, so its stop code already sees the next root as top. The
// caller receives the root and must destroy it.
Zell_Behaviour* Zell_Agent::PopBehaviour() {
  Zell_Behaviour* top = m_pxTop;
  if (top == nullptr) return nullptr;
  m_pxTop = top->GetNextRoot();
  top->SetNextRoot(nullptr);
  top->StopTree();
  if (m_pxTop != nullptr) m_pxTop->ResumeTree();
  return top;
}

// Adds at the bottom without starting or pausing anything, unlike PushBehaviour. Roots saved as A,
// B therefore load with A on top again.
void Zell_Agent::AppendBehaviour(Zell_Behaviour* behaviour) {
  behaviour->SetNextRoot(nullptr);
  if (m_pxTop == nullptr) {
    m_pxTop = behaviour;
    return;
  }
  Zell_Behaviour* bottom = m_pxTop;
  while (bottom->GetNextRoot() != nullptr) bottom = bottom->GetNextRoot();
  bottom->SetNextRoot(behaviour);
}

void Zell_Agent::DestroyBehaviours() {
  while (Zell_Behaviour* root = PopBehaviour()) DestroyBehaviour(&root);
}

void Zell_Agent::Save(Kovan_Stream& stream) const {
  int32_t count = 0;
  for (const Zell_Behaviour* root = m_pxTop; root != nullptr; root = root->GetNextRoot()) ++count;
  // The updating flag is left out because a loaded agent is not inside an update; keeping it would
  // make PostMessage queue until some update cleared it.
  stream.WriteUInt32(kZellAgentRecordVersion).WriteUInt32(m_uFlags & ~kZellAgentUpdating).WriteInt32(count);
  for (const Zell_Behaviour* root = m_pxTop; root != nullptr; root = root->GetNextRoot()) {
    stream.WriteUInt32(static_cast<uint32_t>(root->GetType()));
    root->SaveTree(stream);
  }
}

void Zell_Agent::Load(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  LoadAfterVersion(stream, version);
}

void Zell_Agent::LoadAfterVersion(Kovan_Stream& stream, uint32_t version) {
  // The old behaviours go before the version is checked, so a refused record leaves the agent with
  // none, though its flags are untouched.
  DestroyBehaviours();
  uint32_t flags = 0;
  int32_t count = 0;
  if (version < 4 || version > kZellAgentRecordVersion) return;
  stream.ReadUInt32(flags).ReadInt32(count);
  // Bounds the count before any root is created and before the saved flags are adopted.
  if (stream.IsInError() || count < 0 || count > kZellAgentRootLimit) {
    Kovan_Console_PrintfA("AI: agent %u record refused (%d roots)\n", m_uOwnerId, count);
    return;
  }
  // The timed task is the agent's own: the saved handle means nothing here.
  m_uFlags = flags & ~kZellAgentUpdating;
  // Version 6 stores whole trees; versions 4 and 5, and any other accepted one, go through each
  // behaviour's own Load.
  if (version == 6) {
    LoadTrees(stream, count);
  } else {
    LoadOwnRecords(stream, count);
  }
  if ((m_uFlags & kZellAgentTimedWanted) != 0) StartTimedUpdate();
}

void Zell_Agent::LoadTrees(Kovan_Stream& stream, int32_t count) {
  for (int32_t i = 0; i < count && !stream.IsInError(); ++i) {
    uint32_t ignoredType = 0;
    // The type word is read only to move past it; LoadTree builds the root from what follows.
    stream.ReadUInt32(ignoredType);
    bool ok = true;
    Zell_Behaviour* root = Zell_Behaviour::LoadTree(this, stream, ok);
    if (ok && root != nullptr) {
      AppendBehaviour(root);
      continue;
    }
    Kovan_Console_PrintfA("AI: agent %u dropped a behaviour tree it could not read\n", m_uOwnerId);
    // A partly read tree is destroyed without being linked, and the loop goes on unless the stream
    // itself is in error.
    if (root != nullptr) DestroyBehaviour(&root);
  }
}

void Zell_Agent::LoadOwnRecords(Kovan_Stream& stream, int32_t count) {
  for (int32_t i = 0; i < count && !stream.IsInError(); ++i) {
    uint32_t type = 0;
    stream.ReadUInt32(type);
    Zell_Behaviour* root = stream.IsInError() ? nullptr : CreateBehaviour(static_cast<int32_t>(type), nullptr);
    if (root == nullptr) continue;
    root->Load(stream);
    AppendBehaviour(root);
  }
}
