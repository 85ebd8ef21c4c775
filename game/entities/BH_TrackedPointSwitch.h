#pragma once
// BH_TrackedPointSwitch: the game's class for engine type 73. Disabling it also cuts
// its first tracked point loose from the points linked with it, marks the points on
// either side of it (bit 30 the front, bit 29 the back, judged across the point's own
// direction), and tells the local players which point was switched off (0x80D1).
// Everything else is the engine class's behaviour.

#include <cstdint>

#include "engine/world_types/Kovan_SwitchEntities.h"

class Kovan_Capsule;
class Kovan_Stream;

inline constexpr uint16_t kBHMsgTrackedPointOff = 0x80D1;
inline constexpr uint32_t kBHTrackedPointFrontMark = 0x40000000;
inline constexpr uint32_t kBHTrackedPointBackMark = 0x20000000;

class BH_TrackedPointSwitch : public Kovan_TrackedPointSwitchEntity {
 public:
  explicit BH_TrackedPointSwitch(uint32_t guid) : Kovan_TrackedPointSwitchEntity(guid) {}

  bool HandleMessage(Kovan_Message* message) override;

 private:
  void Disable();
  void EmptyLinks(uint32_t pointId) const;
  // The mark on the point unless it carries it already.
  void Mark(const Kovan_Capsule* point, uint32_t mark) const;
  // `linked`: the point the switched one links to; `linking`: the last point linking
  // only to it. At least one is given.
  void MarkSides(const Kovan_Capsule& point, const Kovan_Capsule* linked, const Kovan_Capsule* linking) const;
};

// The level factory's creator of type 73: the game's class, reading the record.
void BH_TrackedPointSwitch_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
