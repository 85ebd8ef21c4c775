#include "game/ai/BH_AIAgentSquad.h"

#include "engine/core/stream/Kovan_Stream.h"

namespace {

constexpr uint32_t kLeadingWord = 0;

}  // namespace

Zell_Behaviour* BH_AIAgent_Squad::CreateBehaviour(int32_t type, const Kovan_Message* message) {
  (void)type;
  (void)message;
  return nullptr;
}

void BH_AIAgent_Squad::TimedUpdate(float dt) {
  if (IsActive() && !IsPaused() && m_xScanner.m_bEnabled) ++m_xScanner.m_iScans;
  Zell_Agent::TimedUpdate(dt);
}

void BH_AIAgent_Squad::Save(Kovan_Stream& stream) const {
  stream.WriteUInt32(kLeadingWord).WriteUInt32(kLeadingWord);
  Zell_Agent::Save(stream);
}

void BH_AIAgent_Squad::Load(Kovan_Stream& stream) {
  uint32_t leading = 0, agentWord = 0;
  stream.ReadUInt32(leading).ReadUInt32(agentWord);
  if (!stream.IsInError()) Zell_Agent::Load(stream);
}
