#pragma once
// BH_AISimplePerception: the sight of an agent that needs no memory (the sentry gun's):
// each update its one record is the nearest enemy character it sees, rebuilt from
// nothing, or empty. It sees 200 units ahead, 85 degrees to either side, 66 degrees up
// and 32.5 degrees down of its look direction, a living character that is shown, active
// and not its owner, along a clear line from its eye to the character's aim origin.
//
// Record: version word (1), then nothing: what it sees is never kept. Another version is
// refused (false) and changes nothing.

#include <cstdint>

#include "game/ai/BH_AISensorWorld.h"
#include "zell/perception/Zell_Stimulus.h"

class Kovan_Stream;

inline constexpr float kBHSimpleVisionRange = 200.0f;
inline constexpr int32_t kBHSimplePerceptionVersion = 1;

class BH_AISimplePerception {
 public:
  void Reset() { m_xTarget = Zell_Stimulus{}; }
  // `look` is a unit vector; `owner` the perceiving character as the world describes it.
  void Update(const BH_AISensedCharacter& owner, const Kovan_Vector3& look, const BH_AISensorWorld& world);
  bool Load(Kovan_Stream& stream);
  void Save(Kovan_Stream& stream) const;

  const Zell_Stimulus& GetTarget() const { return m_xTarget; }
  bool HasTarget() const { return m_xTarget.m_uSourceId != kZellNoEntity; }

 private:
  bool CanSee(const BH_AISensedCharacter& owner, const Kovan_Vector3& look, const BH_AISensedCharacter& other,
              const BH_AISensorWorld& world) const;

  Zell_Stimulus m_xTarget;
};
