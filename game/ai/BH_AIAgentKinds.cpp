#include "game/ai/BH_AIAgentKinds.h"

#include <cstdio>
#include <new>

#include "engine/core/stream/Kovan_Stream.h"
#include "game/ai/BH_AIAgentHuman.h"

namespace {

constexpr uint32_t kLeadingWord = 0;

BH_AIAgent* New(int32_t kind, uint32_t ownerId) {
  switch (kind) {
    case kBHAgentKindPlain:
      return new (std::nothrow) BH_AIAgent(ownerId);
    case kBHAgentKindBasic:
      return new (std::nothrow) BH_AIAgent_Basic(ownerId);
    case kBHAgentKindHuman:
      return new (std::nothrow) BH_AIAgent_Human(ownerId);
    case kBHAgentKindStationary:
      return new (std::nothrow) BH_AIAgent_Stationary(ownerId);
    default:
      return nullptr;
  }
}

}  // namespace

void BH_AIAgent_Rooted::Configure(const Kovan_PropertySet& set) {
  (void)set;
  RestartWithRoot(m_iRootType);
}

void BH_AIAgent_Rooted::Save(Kovan_Stream& stream) const {
  stream.WriteUInt32(kLeadingWord);
  BH_AIAgent::Save(stream);
}

void BH_AIAgent_Rooted::Load(Kovan_Stream& stream) {
  uint32_t leading = 0;
  stream.ReadUInt32(leading);
  if (!stream.IsInError()) BH_AIAgent::Load(stream);
}

BH_AIAgent* BH_AIAgent_Make(int32_t kind, uint32_t ownerId) {
  BH_AIAgent* agent = New(kind, ownerId);
  if (agent == nullptr) return nullptr;
  std::printf("ai: agent of %u is %s\n", ownerId, agent->GetClassName());
  std::fflush(stdout);
  return agent;
}
