/*
 * Brings the soldier to a standstill in Start and gives up in the first PerFrameUpdate, which also
 * sets the state that the record carries after the base behaviour's data.
 */
#include "game/ai/BH_Behaviour_Halt.h"

#include <cstdio>

#include "engine/core/stream/Kovan_Stream.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_Behaviour_Incapacitated.h"

namespace {

constexpr int32_t kRecordVersion = 1;

}  // namespace

BH_Behaviour_Halt::BH_Behaviour_Halt(BH_AIAgent_Human* agent)
    : Zell_Behaviour(kBHBehaviourHalt, agent), m_pxAgent(agent) {}

bool BH_Behaviour_Halt::Start() {
  Zell_Behaviour::Start();
  BH_Behaviour_StandStill(*m_pxAgent);
  // Only the On value is moved to Over; any other value is left as it is.
  if (m_pxAgent->GetIncapacitation() == kBHIncapacitationOn) m_pxAgent->SetIncapacitation(kBHIncapacitationOver);
  return true;
}

void BH_Behaviour_Halt::Stop() {
  // An inactive agent is not told to stop walking, but the behaviour's active flag is cleared
  // either way.
  if (m_pxAgent->IsActive()) BH_Behaviour_StopWalking(*m_pxAgent);
  m_uFlags &= ~kZellBehaviourActive;
}

void BH_Behaviour_Halt::PerFrameUpdate(float) {
  m_uFlags |= kZellBehaviourFailed;
  m_iState = 1;
}

void BH_Behaviour_Halt::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kRecordVersion);
  Zell_Behaviour::Save(stream);
  stream.WriteUInt32(static_cast<uint32_t>(m_iState));
}

void BH_Behaviour_Halt::Load(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Zell_Behaviour::Load(stream);
  // Read into a local first, so a refused record leaves m_iState at its earlier value.
  uint32_t state = 0;
  stream.ReadUInt32(state);
  if (stream.IsInError()) {
    std::fprintf(stderr, "ai: halt record of %u ends early, refused\n", m_pxAgent->GetOwnerId());
    m_uFlags |= kZellBehaviourFailed;
    return;
  }
  m_iState = static_cast<int32_t>(state);
}
