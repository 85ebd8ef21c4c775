#pragma once
// BH_StationaryActor: the base of the actors that stay where the level puts them (type
// 0x803B, never made by itself; the sentry gun builds on it). Its level record wraps the
// actor's in a version word of its own: version 1 carries the actor's record, any other
// version nothing more.

#include <cstdint>

#include "game/characters/BH_Actor.h"

inline constexpr uint16_t kBHTypeStationaryActor = 0x803B;
inline constexpr uint32_t kBHStationaryRecordVersion = 1;

class BH_StationaryActor : public BH_Actor {
 public:
  BH_StationaryActor(uint32_t guid, uint16_t typeWord);
  ~BH_StationaryActor() override;

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
};

BH_StationaryActor* BH_StationaryActor_Find(uint32_t guid);
int32_t BH_StationaryActor_Count();
