#pragma once
// What the world benchmarks share: a single-player session whose server handler and
// client callback take every message, and a placed client entity that updates and draws
// every frame, doing just enough work that the passes cannot be optimised away.

#include <cstdint>

#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world/message/Kovan_NetSession.h"

inline bool Kovan_Bench_StartSinglePlayerSession() {
  Kovan_NetSessionSettings settings;
  settings.m_pfnServerHandler = [](Kovan_Message*) { return true; };
  settings.m_pfnClientCallback = [](Kovan_Message*) { return true; };
  return Kovan_Net_SessionStart(settings);
}

class Kovan_BenchDrawnEntity : public Kovan_PlacedClientEntity {
 public:
  explicit Kovan_BenchDrawnEntity(uint32_t guid) : Kovan_Entity(guid), Kovan_PlacedClientEntity(guid) {
    SetType(42);
    StartUpdating();
  }
  void FrameUpdate() override { m_fSum += GetPositionRef().x; }
  void Render() override { ++m_uDrawn; }
  float m_fSum = 0.0f;
  uint64_t m_uDrawn = 0;
};
