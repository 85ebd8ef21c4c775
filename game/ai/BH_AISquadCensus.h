#pragma once
// BH_AISquadCensus: the AI's soldiers around a centre (the player the squad gathers
// around), counted afresh on every tick while enabled: how many stand within 45 units,
// the first 20 of them with how alarmed each is, the nearest and the nearest fighting.
// The squad's sight scan weighs its facing points by what these soldiers can see.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

class BH_Human;

inline constexpr int32_t kBHCensusMostListed = 20;
inline constexpr float kBHCensusReach = 45.0f;

struct BH_CensusEntry {
  uint32_t m_uSoldier = 999;
  int32_t m_iAlertLevel = 0;
  float m_fDistanceSquared = 0.0f;
};

class BH_AISquadCensus {
 public:
  void Update();

  bool IsEnabled() const { return m_iEnabled != 0; }
  void SetEnabled(bool enabled) { m_iEnabled = enabled ? 1 : 0; }
  void SetCentre(const Kovan_Vector3& centre) { m_xCentre = centre; }
  const Kovan_Vector3& GetCentre() const { return m_xCentre; }

  int32_t GetWithinReach() const { return m_iWithinReach; }
  int32_t GetListedCount() const { return m_iListed; }
  int32_t GetSearchingCount() const { return m_iSearching; }
  int32_t GetFightingCount() const { return m_iFighting; }
  const BH_CensusEntry& GetEntry(int32_t index) const { return m_axEntries[index]; }
  // 0 outside the listed entries.
  int32_t GetLevel(int32_t index) const;
  // 999 when nobody is listed.
  uint32_t GetNearestId() const;
  // -1 when nobody listed is fighting.
  int32_t GetNearestFightingIndex() const { return m_iNearestFighting; }

 private:
  void List(uint32_t soldier, float distanceSquared, int32_t alertLevel);

  int32_t m_iEnabled = 0;
  int32_t m_iWithinReach = 0;
  int32_t m_iListed = 0;
  int32_t m_iSearching = 0;
  int32_t m_iFighting = 0;
  int32_t m_iNearestFighting = -1;
  int32_t m_iNearest = -1;
  Kovan_Vector3 m_xCentre;
  BH_CensusEntry m_axEntries[kBHCensusMostListed];
};

// The AI's side (the player's is 1); only its living, active soldiers are counted and
// weighed.
inline constexpr int32_t kBHAISide = 2;
bool BH_AISquadCensus_Counts(const BH_Human& human);
