#pragma once
// BH_AIVisionSensor: a soldier's sight. Its range follows his alert level (calm,
// searching, combat; a narrow range while his controller restricts his vision), its view
// volume the angles of his character, and a character it has no record of is taken in
// only when the sighting scores above 0 (its speed, nearness and how squarely the soldier
// faces it); each new sighting is printed ("ai: <soldier> sees <character>"). A record is
// refreshed every frame its character stays in sight and dropped once older than the
// forget time (3 s under the sentry's root 3024), or at once when its character is gone
// or a body; a player seen by a soldier under the combat root 3000 is never forgotten.
//
// Record: version word (1 written), the sensor's own record, then the 15 tuning values.

#include <cstdint>

#include "game/ai/BH_AISensorWorld.h"
#include "zell/perception/Zell_Sensors.h"

class Kovan_PropertySet;

inline constexpr uint32_t kBHVisionTuningCategory = 0x7AD7BD1B;
inline constexpr int32_t kBHVisionTuningValues = 15;
inline constexpr int32_t kBHRootCombat = 3000;
inline constexpr int32_t kBHRootSentry = 3024;
inline constexpr float kBHSentryForgetSeconds = 3.0f;

// The soldier as his sight needs him this frame.
struct BH_AIVisionContext {
  // Null when his character is gone.
  const BH_AISensedCharacter* m_pxOwner = nullptr;
  int32_t m_iAlertLevel = 0;
  int32_t m_iRootType = 0;
  // A human soldier's agent (kind 3): the restricted vision and body interest apply.
  bool m_bSoldier = false;
  bool m_bRestrictedVision = false;
  bool m_bBodyInterest = false;
  // The controller's tracked character, followed even out of view.
  uint32_t m_uTrackedId = 999;
};

struct BH_AIVisionResult {
  bool m_bNewSighting = false;
  // A held record was refreshed (the alert's refresh time starts again).
  bool m_bRefreshed = false;
  bool m_bLineOfSight = false;
};

class BH_AIVisionSensor : public Zell_VisionSensor {
 public:
  enum Tuning : int32_t {
    kRestrictedRange,
    kRangeCalm,
    kRangeSearching,
    kRangeCombat,
    kMemoryCalm,
    kMemorySearching,
    kMemoryCombat,
    kSpare,
    kForgetTime,
    kCloseDistanceSquared,
  };

  explicit BH_AIVisionSensor(void* owner);

  // The values of the set (the absent keep theirs), then the view angles.
  void ApplyTuning(const Kovan_PropertySet* set, const float (&anglesDegrees)[3]);
  // Horizontal view angle (the whole), below and above angles, in degrees.
  void ApplyViewAngles(const float (&anglesDegrees)[3]);
  float GetLevelRange(int32_t alertLevel) const;
  float GetRange() const { return m_fMultiplier; }

  BH_AIVisionResult Sense(float dt, const BH_AIVisionContext& context, const BH_AISensorWorld& world);
  bool IsOutOfSight(const BH_AISensedCharacter& owner, const BH_AISensedCharacter& target) const;
  bool HasLineOfSight(const BH_AISensedCharacter& owner, const BH_AISensedCharacter& target,
                      bool requireInSight, const BH_AISensorWorld& world) const;
  // Adds a record of the stimulus (a copy from the stimulus pool); false when the pool has
  // none or the source already has one.
  bool AddSeen(const Zell_Stimulus& stimulus);
  void ForgetEverything();

  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;

  float m_afTuning[kBHVisionTuningValues] = {1.5f};
  float m_fMemoryTime = 0.0f;
  float m_fWorkingRange = 200.0f;

 private:
  void Forget(float dt, const BH_AIVisionContext& context, const BH_AISensorWorld& world);
  void Scan(const BH_AIVisionContext& context, const BH_AISensorWorld& world, BH_AIVisionResult* result);
  bool IsCandidate(const BH_AIVisionContext& context, const BH_AISensedCharacter& character,
                   const BH_AISensorWorld& world) const;
  float Score(const BH_AISensedCharacter& owner, const BH_AISensedCharacter& target) const;
};

// The property set of the character type's tuning; null for types without one.
const Kovan_PropertySet* BH_AIVisionSensor_FindTuning(uint16_t characterType);
