#pragma once
// BH_StationaryActorClient: what every machine keeps of a stationary actor (type 0x803B,
// the sentry gun's base). On the client character it keeps a look target of its own that
// plays the server's samples back one interval late (BH_LookHistory), so the gun's aim
// moves smoothly between the samples that arrive.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/characters/BH_CharacterClient.h"

// Two timed samples, the newest replacing the older; a sample no later than the newest is
// ignored. Between t1 and t1 + (t1 - t0) the value moves from the older to the newer.
class BH_LookHistory {
 public:
  // Both samples the same point, the first at `now`, the second unset.
  void Reset(const Kovan_Vector3& point, float now);
  // False (nothing stored) for a time no later than the newest sample's.
  bool Add(const Kovan_Vector3& point, float time);
  Kovan_Vector3 Get(float now) const;
  float GetTime(int32_t index) const { return m_afTimes[index]; }

 private:
  Kovan_Vector3 m_axSamples[2];
  float m_afTimes[2] = {-1.0f, -1.0f};
  int32_t m_iNext = 0;
};

class BH_StationaryActorClient : public BH_CharacterClient {
 public:
  explicit BH_StationaryActorClient(uint16_t typeWord);
  ~BH_StationaryActorClient() override;

  // After the character's binding the look target restarts at the model's forward axis.
  void ApplyProperties(const Kovan_PropertySet& properties) override;

  // A negative time takes the current time.
  void SetLookTarget(const Kovan_Vector3& point, float time);
  Kovan_Vector3 GetLookTarget() const;
  const BH_LookHistory& GetLookHistory() const { return m_xLook; }

 private:
  BH_LookHistory m_xLook;
};

BH_StationaryActorClient* BH_StationaryActorClient_Find(uint32_t guid);
int32_t BH_StationaryActorClient_Count();
