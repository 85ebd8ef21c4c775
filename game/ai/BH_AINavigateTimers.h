#pragma once
// The navigate behaviour's two clocks, apart from the world. The stuck watch compares the
// pace the soldier's animation should carry him at with the pace he makes: 2.5 s off by
// more than a quarter (or without any expected pace while he moves), or more travel than
// the segment allows, and he is stuck and plans again. The flinch guard keeps hit
// reactions off for the first 2 s of a walk, so a soldier setting off is not stopped in
// his tracks by the first shot.

class BH_AINavigateStuckWatch {
 public:
  // The travel allowed from here before the segment counts as overrun.
  void SetBudget(float distance) { m_fBudget = distance; }
  // One step: `expected` the animation's root-motion pace, `actual` the soldier's speed.
  bool Update(float dt, float expected, float actual);
  void Reset() { m_fStuckTime = 0.0f; }
  float GetStuckTime() const { return m_fStuckTime; }

 private:
  float m_fStuckTime = 0.0f;
  float m_fBudget = 0.0f;
};

inline constexpr float kBHFlinchGuardSeconds = 2.0f;
inline constexpr float kBHStuckSeconds = 2.5f;

class BH_AINavigateFlinchGuard {
 public:
  // Starts the guard unless it runs already; true when hit reactions go off now.
  bool Start();
  // One step; true when the guard ran out now and hit reactions come back on.
  bool Update(float dt);
  // Ends the guard (the walk stopped).
  void End() { m_bRunning = false; }
  bool IsRunning() const { return m_bRunning; }

 private:
  float m_fTime = kBHFlinchGuardSeconds;
  bool m_bRunning = false;
};
