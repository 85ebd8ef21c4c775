#pragma once
// Affectors: objects that act on the physics bodies once per fixed step, before the
// broad phase and the integration (the world's affector phase). Every affector is kept
// in one registry by id (4 buckets, id & 3; id 999 is not a key) from construction to
// destruction; the phase runs the active ones and deletes those flagged for deletion
// after their turn. The only kind is the carry volume, an oriented box that moves the
// dynamic and character bodies overlapping it by its velocity (conveyors, moving
// platform volumes). Main thread only, inside the fixed step.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"

// Affector flag bits.
inline constexpr uint32_t kKovanAffectorDelete = 1u << 0;  // deleted by the world after its next turn
inline constexpr uint32_t kKovanAffectorActive = 1u << 1;  // its update runs

class Kovan_Physics_Affector {
 public:
  // Takes the next id of the world's counter and joins the registry (a live affector
  // with the same id keeps it; the newcomer then stays out). A new affector is active.
  // The first affector installs the world's affector phase.
  Kovan_Physics_Affector();
  // Leaves the registry.
  virtual ~Kovan_Physics_Affector();
  Kovan_Physics_Affector(const Kovan_Physics_Affector&) = delete;
  Kovan_Physics_Affector& operator=(const Kovan_Physics_Affector&) = delete;

  virtual void Update() = 0;
  // Called by Kovan_Physics_ForEachAffector.
  virtual void Visit() = 0;

  uint32_t m_uId;
  // The owner sets or clears the bits directly: clearing the active bit pauses the
  // affector, setting the delete bit has the world delete it after its next turn.
  uint32_t m_uFlags;
};

class Kovan_Physics_CarryVolume : public Kovan_Physics_Affector {
 public:
  // `velocity` is in world units per second.
  Kovan_Physics_CarryVolume(const Kovan_Vector4& velocity, const Kovan_OrientedBox& volume);

  const Kovan_OrientedBox& GetVolume() const { return m_xVolume; }
  void SetVolume(const Kovan_OrientedBox& volume) { m_xVolume = volume; }
  const Kovan_Vector4& GetVelocity() const { return m_xVelocity; }
  void SetVelocity(const Kovan_Vector4& velocity) { m_xVelocity = velocity; }

  // Moves every dynamic and character body whose box overlaps the volume by one step
  // of the velocity and wakes it; static and kinematic bodies are never carried.
  void Update() override;
  void Visit() override {}

 private:
  Kovan_OrientedBox m_xVolume;
  Kovan_Vector4 m_xVelocity;
};

// The world's affector phase: each registered affector in bucket order runs when
// active, then is deleted when flagged.
void Kovan_Physics_UpdateAffectors();
// Deletes every affector and sets the id counter back to 0 (world reset and shutdown).
void Kovan_Physics_DestroyAffectors();
// Calls Visit on every registered affector.
void Kovan_Physics_ForEachAffector();
// Registered affectors (for tests and statistics).
int32_t Kovan_Physics_GetAffectorCount();
