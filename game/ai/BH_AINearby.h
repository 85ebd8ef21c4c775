#pragma once
// The few actors near an AI character, kept for its behaviours: a full scan eight times
// a second fills up to eight entries (the first eight that qualify, in the order the
// actors are offered) with the direction from each to the owner and the distance; in
// between the entries held are refreshed from the actors' current positions. An actor
// qualifies when it is not the owner nor the excluded one, is enabled and in range,
// (with skip-dead) has health left, and lies strictly within the radius: twice the
// owner's speed plus the base radius.

#include <cstdint>
#include <span>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr int32_t kBHAINearbySlots = 8;
inline constexpr float kBHAINearbyPeriod = 0.125f;

struct BH_AINearbyActor {
  uint16_t m_uType = 0;
  uint32_t m_uId = 0;
  Kovan_Vector3 m_xPosition;
  float m_fHealth = 0.0f;
  bool m_bActive = false;  // enabled and in range
  float m_fFraction = 0.0f;
};

struct BH_AINearbyEntry {
  uint32_t m_uType = 0;
  uint32_t m_uId = 0;
  Kovan_Vector3 m_xDirection;  // from the other actor to the owner, unit length
  float m_fDistance = 0.0f;
  uint32_t m_uFlags = 0;  // bit 0: the other's fraction lies strictly between 0 and 1
};

class BH_AINearbyTable {
 public:
  // The actor of the id as it is now; false when it is gone.
  using FindActor = bool (*)(uint32_t id, BH_AINearbyActor* out);

  // A full scan when the timer has run out, else a refresh of the entries held.
  void Update(float dt, uint32_t ownerId, const Kovan_Vector3& position, float radius,
              std::span<const BH_AINearbyActor> actors, FindActor find);

  void SetExcludedId(uint32_t id) { m_uExcludedId = id; }
  void SetSkipDead(bool skip) { m_bSkipDead = skip; }
  int32_t GetCount() const { return m_iCount; }
  const BH_AINearbyEntry& GetEntry(int32_t index) const { return m_axEntries[index]; }
  float GetTimer() const { return m_fTimer; }
  // Whether an update of dt seconds scans in full (and so needs the actors).
  bool ScansOn(float dt) const { return m_fTimer - dt <= 0.0f; }

 private:
  void Scan(uint32_t ownerId, const Kovan_Vector3& position, float radius,
            std::span<const BH_AINearbyActor> actors);
  void Refresh(const Kovan_Vector3& position, FindActor find);

  BH_AINearbyEntry m_axEntries[kBHAINearbySlots];
  int32_t m_iCount = 0;
  float m_fTimer = 0.0f;
  uint32_t m_uExcludedId = 999;
  bool m_bSkipDead = true;
};
