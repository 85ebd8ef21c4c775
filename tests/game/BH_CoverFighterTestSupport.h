/*
 * Lets the cover behaviours run in a test without a real character behind them. Queries are
 * answered from public fields that the test sets directly, and what the behaviours send is logged
 * in vectors for the test to read. The stance ties the moves together: StartMove sets it to 1 and
 * stores the stance to follow, GetMoveEvents answers only while it is 1, and Settle ends the move.
 * A guid needs an entry in the pose map before it counts as alive or has a position.
 */
#pragma once
// The cover fighters' test support: a recording port that plays every move until told to
// settle (it then ends in the stance it was sent with), answers the rolls it is given and
// keeps what the behaviours sent; and a low cover point at the origin facing +z with two
// edges just ahead of it, 1 unit to either side.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "game/ai/BH_Behaviour_FightFromCover.h"
#include "game/objects/BH_ObjectivePoint.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"

inline constexpr uint32_t kFighterGuid = 700100;
inline constexpr uint32_t kFighterTarget = 700101;
inline constexpr uint32_t kFighterPoint = 700102;
inline constexpr uint32_t kFighterGrenade = 0x51;
inline constexpr float kFighterTick = 0.1f;

// One shape serves three logs. For messages to self, m_uMove holds the message id and m_uStance is
// 0.
struct BH_CoverSentMove {
  uint32_t m_uMove;
  uint32_t m_uSize;
  // A copy, so it can be read after the sender's buffer is gone.
  std::vector<uint8_t> m_auBytes;
  uint32_t m_uStance;
};

class BH_CoverFighterRecordingPort : public BH_CoverFighterPort {
 public:
  // m_bDead affects the fighter alone; another character dies by being erased from m_xPoses.
  bool IsAlive(uint32_t guid) override { return m_xPoses.count(guid) != 0 && !(guid == kFighterGuid && m_bDead); }
  bool IsSilenced(uint32_t) override { return false; }
  bool GetPose(uint32_t guid, Kovan_Vector3* position, Kovan_Matrix33* orientation) override {
    const auto at = m_xPoses.find(guid);
    // An unknown guid leaves both outputs untouched.
    if (at == m_xPoses.end()) return false;
    *position = at->second;
    *orientation = Kovan_Matrix33::Identity();
    return true;
  }
  Kovan_Vector3 GetMovementDirection(uint32_t) override { return {0, 0, 1}; }
  // Only the position is kept, so GetPose still gives the identity orientation afterwards. A guid
  // not yet in the map is added and thereby becomes alive.
  void Snap(uint32_t guid, const Kovan_Vector3& position, const Kovan_Matrix33&) override {
    m_xPoses[guid] = position;
    ++m_iSnaps;
  }
  void SetFlag(uint32_t, BH_CoverCharacterFlag flag, bool on) override { m_xFlags[flag] = on; }
  bool IsInCover(uint32_t) override { return m_bInCover; }
  float GetFireDurationScale(uint32_t) override { return 1.0f; }
  bool IsInPlayerSquad(uint32_t) override { return true; }
  bool SquadHoldsCover(uint32_t) override { return false; }
  uint32_t GetStance(uint32_t) override { return m_uStance; }
  // Takes effect at once and for every guid, as there is a single stance. During a move it
  // replaces the 1, so a later Settle does nothing.
  void RequestStance(uint32_t, uint32_t stance) override { m_uStance = stance; }
  bool StartMove(uint32_t, const uint8_t* payload, uint32_t size, uint32_t stanceAfter) override {
    // Refused before anything is logged, so m_axMoves holds only moves that started.
    if (m_bPoolEmpty) return false;
    // The payload needs at least four bytes: they are read as the move's id, lowest byte first,
    // and also stay in the logged bytes.
    m_axMoves.push_back({Kovan_LoadLittleEndian32(payload), size, {payload, payload + size}, stanceAfter});
    m_uStance = 1;
    m_uAfter = stanceAfter;
    return true;
  }
  // The stance stays readable in the result: stance 3 gives 0xA003.
  uint32_t GetStanceAnimation(uint32_t, uint32_t stance) override { return 0xA000 + stance; }
  uint32_t PickSetAnimation(uint32_t, const char* key) override {
    m_axKeys.emplace_back(key);
    return 0xB000;
  }
  uint32_t GetCoverAnimation(uint32_t key) override { return key; }
  uint32_t GetGrenadeItem() override { return kFighterGrenade; }
  bool IsPlayingHitReaction(uint32_t) override { return false; }
  void SetHitReactions(uint32_t, bool) override {}
  bool GetMoveEvents(uint32_t, uint32_t move, uint32_t* events) override {
    // The empty check must come before back(). Only the move started last can match.
    if (m_uStance != 1 || m_axMoves.empty() || m_axMoves.back().m_uMove != move) return false;
    *events = m_uEvents;
    return true;
  }
  void Say(uint32_t, int32_t category) override { m_aiSaid.push_back(category); }
  bool SendToSelf(uint32_t, uint16_t id, const uint8_t* payload, uint32_t size) override {
    m_axSelf.push_back({id, size, {payload, payload + size}, 0});
    return true;
  }
  bool LaunchGrenade(uint32_t, uint32_t item, BH_GrenadeLaunch* out) override {
    // The item shows in the projectile's id: 0x51 gives 0x7751.
    out->m_uProjectile = 0x7700 + item;
    out->m_xPosition = {1, 2, 3};
    out->m_xVelocity = {0, 4, 8};
    return true;
  }
  void HandToSelf(uint32_t, uint16_t id, const uint8_t* payload, uint32_t size) override {
    m_axHanded.push_back({id, size, {payload, payload + size}, 0});
  }
  uint32_t GetLocalPlayer() override { return m_uPlayer; }
  bool IsPlayerHidingInCover() override { return false; }
  void WarnPlayerOfGrenade() override { ++m_iWarnings; }
  float Unit() override {
    // Queued rolls are used up first, then m_fUnit repeats. With 0.1 and 0.9 queued, three calls
    // give 0.1, 0.9 and 0.5.
    if (m_afUnits.empty()) return m_fUnit;
    const float value = m_afUnits.front();
    m_afUnits.pop_front();
    return value;
  }

  // The playing move ends in the stance it was sent with.
  void Settle() {
    // Outside a move this changes nothing, so calling it twice is harmless.
    if (m_uStance == 1) m_uStance = m_uAfter;
  }

  std::map<uint32_t, Kovan_Vector3> m_xPoses;
  std::map<BH_CoverCharacterFlag, bool> m_xFlags;
  std::vector<BH_CoverSentMove> m_axMoves, m_axSelf, m_axHanded;
  std::vector<std::string> m_axKeys;
  std::vector<int32_t> m_aiSaid;
  std::deque<float> m_afUnits;
  float m_fUnit = 0.5f;
  uint32_t m_uStance = 3;
  uint32_t m_uAfter = 3;
  uint32_t m_uEvents = 0;
  int32_t m_iSnaps = 0;
  int32_t m_iWarnings = 0;
  bool m_bPoolEmpty = false;
  bool m_bDead = false;
  bool m_bInCover = false;
  uint32_t m_uPlayer = 999;
};


inline Kovan_Bytes BH_Test_CoverPointRecord(bool low) {
  Kovan_ObjectivePointRecordDesc desc;
  desc.m_bFlagA = low;
  desc.m_xFacing.m_uFacingFlags = 0xFFFF0000u | (2u << 1);
  // The edges mirror each other in x, at -1 and 1, and both lie 0.3 along +z.
  desc.m_xFacing.m_axExtra = {{1, {-1, 0, 0.3f}, {}}, {1, {1, 0, 0.3f}, {}}};
  return Kovan_ObjectivePointRecord_Bytes(desc);
}
