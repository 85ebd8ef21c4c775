#pragma once
// BH_HurtVolume (engine type 32): a shape volume that damages what stands in it, once a
// second (five times a second when lethal, every frame with flag bit 0). The base's
// fields serve as: value = subjects (bit 0 world objects that are not actors, bit 2
// actors), range = the damage amount, volume flags bit 0 every frame, bit 2 lethal
// (amount 1e30). Each hit is a damage request (0x8087, type 0xB7323709) from the
// volume to the object.
//
// Record: a version word (written 1, not read), then the shape volume's record.

#include <cstdint>

#include "engine/world_types/Kovan_ShapeVolumeEntities.h"

inline constexpr uint32_t kBHHurtObjects = 1u << 0;
inline constexpr uint32_t kBHHurtActors = 1u << 2;
inline constexpr uint32_t kBHHurtEveryFrame = 1u << 0;
inline constexpr uint32_t kBHHurtLethal = 1u << 2;

class BH_Actor;
class Kovan_PhysicsServerEntity;

class BH_HurtVolume : public Kovan_ShapeVolumeEntity {
 public:
  explicit BH_HurtVolume(uint32_t guid);
  ~BH_HurtVolume() override;

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Test() override;

 private:
  bool Overlaps(const Kovan_PhysicsServerEntity& object, const BH_Actor* actor) const;
  void Hurt(const Kovan_PhysicsServerEntity& object);

  float m_fCountdown = 0.0f;
};

void BH_HurtVolume_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
BH_HurtVolume* BH_HurtVolume_Find(uint32_t guid);
