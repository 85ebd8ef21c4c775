// The client human's per-message and per-aim work, each beside a baseline doing the same.
//
// BM_HumanRecordApply: a client human taking the 284-byte state record of message 122
// (the exact-size decode, the character's snapshot part, the human part), against
// BM_HumanRecordApply_Memcpy, the same 284 bytes copied into a record of the same fields.
// BM_AimTargetSearch: aim assist choosing among 32 visible characters (distance, box and
// state filters, scoring, the best reachable first), against BM_AimTargetSearch_SortOnly,
// the same scores computed and sorted over a plain array.
// BM_KillMoveTargetSearch64: the local player's finishing-move search among 64 client
// humans, all hostile and alive, only the last within reach (so every one is examined),
// against BM_KillMoveTargetSearch64_DistanceScan, the same first-within-reach walk over
// a plain array of their positions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanClientServices.h"
#include "game/characters/BH_HumanKillMoves.h"
#include "game/characters/BH_HumanState.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"

namespace {

constexpr int32_t kCandidates = 32;
constexpr uint32_t kFirstGuid = 100770;

BH_HumanState SampleState() {
  BH_HumanState state;
  const Kovan_Bytes character = Kovan_CharacterSnapshot_Write(Kovan_ActorNetDesc{}, 0);
  std::memcpy(state.m_auCharacter, character.data(), sizeof(state.m_auCharacter));
  state.m_uUseTarget = 100771;
  state.m_iEquipmentMode = 2;
  state.m_uStateBits = kBHHumanBitCrouched | kBHHumanBitAlert | kBHHumanBitLadderNear;
  state.m_uPostureMode = 2;
  return state;
}

std::unique_ptr<BH_HumanClient> MakeHuman(uint32_t guid) {
  Kovan_Entity_SetPendingGuid(guid);
  return std::make_unique<BH_HumanClient>(kBHTypeHuman);
}

// Message 122 carrying a human's state record.
Kovan_Message StateMessage(uint8_t (&record)[kBHHumanStateBytes]) {
  Kovan_Message message{};
  message.m_uId = kKovanMsgNetRecord;
  message.m_uSourceType = kBHTypeHuman;
  message.m_pPayload = record;
  message.m_uLength = kBHHumanStateBytes;
  return message;
}

void BM_HumanRecordApply(benchmark::State& state) {
  std::unique_ptr<BH_HumanClient> human = MakeHuman(kFirstGuid);
  uint8_t record[kBHHumanStateBytes];
  SampleState().Encode(record);
  Kovan_Message message = StateMessage(record);
  for (auto _ : state) {
    benchmark::DoNotOptimize(human->HandleMessage(&message));
    benchmark::DoNotOptimize(human->GetRequests());
  }
}
BENCHMARK(BM_HumanRecordApply);

void BM_HumanRecordApply_Memcpy(benchmark::State& state) {
  uint8_t record[kBHHumanStateBytes];
  SampleState().Encode(record);
  BH_HumanState copy;
  for (auto _ : state) {
    benchmark::DoNotOptimize(record);
    std::memcpy(copy.m_auCharacter, record, sizeof(copy.m_auCharacter));
    std::memcpy(&copy.m_uUseTarget, record + kBHHumanStateUseTarget,
                kBHHumanStateBytes - kBHHumanStateUseTarget);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_HumanRecordApply_Memcpy);

// Every candidate is in the box, reachable and targetable.
class AllVisible : public BH_HumanClientServices {
 public:
  AllVisible() {
    for (int32_t i = 0; i < kCandidates; ++i) {
      BH_AimCandidate& c = m_axVisible[i];
      c.m_uGuid = kFirstGuid + 1 + static_cast<uint32_t>(i);
      c.m_afScreen[0] = 0.4f + 0.2f * static_cast<float>(i) / kCandidates;
      c.m_afScreen[1] = 0.6f - 0.1f * static_cast<float>(i % 5) / 5.0f;
      c.m_xWorld = {static_cast<float>(i % 7), 0.0f, 5.0f + static_cast<float>(i)};
    }
  }
  int32_t VisibleCharacters(BH_AimCandidate* out, int32_t capacity) override {
    const int32_t count = std::min(capacity, kCandidates);
    std::copy(m_axVisible, m_axVisible + count, out);
    return count;
  }
  bool CameraRayReaches(const Kovan_Vector3& point) override { return point.z > 30.0f; }
  BH_AimCandidate m_axVisible[kCandidates];
};

void BM_AimTargetSearch(benchmark::State& state) {
  AllVisible services;
  BH_HumanClientServices_Install(&services);
  std::unique_ptr<BH_HumanClient> player = MakeHuman(kFirstGuid);
  std::vector<std::unique_ptr<BH_HumanClient>> targets;
  Kovan_ActorNetDesc net;
  Kovan_Bytes announce = Kovan_ActorNetState_Write(net);
  announce[announce.size() - 6] = 2;  // the targetable actor state
  for (int32_t i = 0; i < kCandidates; ++i) {
    targets.push_back(MakeHuman(kFirstGuid + 1 + static_cast<uint32_t>(i)));
    Kovan_Message message{};
    message.m_uId = 123;
    message.m_uSourceType = kBHTypeHuman;
    message.m_pPayload = announce.data();
    message.m_uLength = static_cast<uint32_t>(announce.size());
    targets.back()->HandleMessage(&message);
  }
  Kovan_Vector3 point;
  for (auto _ : state) benchmark::DoNotOptimize(player->FindAimTarget(&point, 60.0f));
  targets.clear();
  player.reset();
  BH_HumanClientServices_Install(nullptr);
}
BENCHMARK(BM_AimTargetSearch);

void BM_AimTargetSearch_SortOnly(benchmark::State& state) {
  AllVisible services;
  struct Scored {
    int32_t index;
    float score;
  };
  std::vector<Scored> scored;
  for (auto _ : state) {
    scored.clear();
    for (int32_t i = 0; i < kCandidates; ++i) {
      const BH_AimCandidate& c = services.m_axVisible[i];
      const float screen = std::hypot(c.m_afScreen[0] - 0.5f, c.m_afScreen[1] - 0.5f);
      scored.push_back({i, (1.0f - c.m_xWorld.Length() / 60.0f) + (1.0f - screen / 0.3f)});
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const Scored& a, const Scored& b) { return a.score > b.score; });
    benchmark::DoNotOptimize(scored.data());
  }
}
BENCHMARK(BM_AimTargetSearch_SortOnly);

constexpr int32_t kKillMoveFoes = 64;
constexpr float kKillMoveReach = 5.0f;

// Where each foe stands: in rows ahead of the player, out of reach but for the last.
Kovan_Vector3 FoePosition(int32_t i) {
  if (i == kKillMoveFoes - 1) return {0.0f, 0.0f, 2.0f};
  return {static_cast<float>(i % 8) - 4.0f, 0.0f, 6.0f + static_cast<float>(i / 8)};
}

void GiveAllegiance(BH_HumanClient& human, uint32_t allegiance) {
  BH_HumanState state = SampleState();
  state.m_uAllegiance = allegiance;
  uint8_t record[kBHHumanStateBytes];
  state.Encode(record);
  Kovan_Message message = StateMessage(record);
  human.HandleMessage(&message);
}

void BM_KillMoveTargetSearch64(benchmark::State& state) {
  // The search runs for this machine's player alone.
  BH_ActorRules rules{};
  rules.IsLocalPlayerActor = [](uint32_t guid) { return guid == kFirstGuid; };
  BH_ActorRules_Set(&rules);
  std::unique_ptr<BH_HumanClient> player = MakeHuman(kFirstGuid);
  GiveAllegiance(*player, 1);
  player->ResetWithVelocity({}, Kovan_Quaternion{}, {}, 0.0f);
  std::vector<std::unique_ptr<BH_HumanClient>> foes;
  for (int32_t i = 0; i < kKillMoveFoes; ++i) {
    foes.push_back(MakeHuman(kFirstGuid + 1 + static_cast<uint32_t>(i)));
    GiveAllegiance(*foes.back(), 2);
    foes.back()->ResetWithVelocity(FoePosition(i), Kovan_Quaternion{}, {}, 0.0f);
    foes.back()->SetHealthValue(100.0f);
  }
  if (BH_KillMoves_FindTarget(*player).m_uGuid != kFirstGuid + kKillMoveFoes) state.SkipWithError("no target");
  for (auto _ : state) benchmark::DoNotOptimize(BH_KillMoves_FindTarget(*player));
  foes.clear();
  player.reset();
  BH_ActorRules_Set(nullptr);
}
BENCHMARK(BM_KillMoveTargetSearch64);

void BM_KillMoveTargetSearch64_DistanceScan(benchmark::State& state) {
  std::vector<Kovan_Vector3> positions;
  for (int32_t i = 0; i < kKillMoveFoes; ++i) positions.push_back(FoePosition(i));
  const Kovan_Vector3 at{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(positions.data());
    int32_t found = -1;
    for (int32_t i = 0; i < kKillMoveFoes && found < 0; ++i) {
      if ((positions[static_cast<size_t>(i)] - at).LengthSquared() < kKillMoveReach * kKillMoveReach) found = i;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_KillMoveTargetSearch64_DistanceScan);

}  // namespace

BENCHMARK_MAIN();
