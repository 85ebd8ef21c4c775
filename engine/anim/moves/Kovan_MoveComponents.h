#pragma once
// The three motion components a move may own: an animation it plays on the owner's
// model, and a position and an orientation blend that move the mover. Each has a start
// condition (at once, or after another component finished) and a state.

#include <cstdint>

#include "engine/core/math/Kovan_Quaternion.h"

class Kovan_Animation_HierarchyInstance;
class Kovan_Animation_Node;
class Kovan_Animation_Player;
class Kovan_Animation_Template;
class Kovan_Move;

enum Kovan_MoveStartCondition : uint32_t {
  kKovanStartAtOnce = 0,
  kKovanStartAfterOrientation = 1,
  kKovanStartAfterPosition = 2,
  kKovanStartAfterAnimation = 3,
};

enum Kovan_MoveBlendState : uint32_t {
  kKovanBlendIdle = 0,
  kKovanBlendRunning = 1,
  kKovanBlendFinished = 3,
};

class Kovan_MoveBlend {
 public:
  virtual ~Kovan_MoveBlend() = default;
  virtual void Reset() { m_pxOwner = nullptr; }

  uint32_t GetStartCondition() const { return m_uStateWord & 0xFu; }
  void SetStartCondition(uint32_t condition) { m_uStateWord = (m_uStateWord & ~0xFu) | (condition & 0xFu); }
  // State 2 counts as running.
  uint32_t GetState() const {
    const uint32_t state = (m_uStateWord >> 4) & 0xFu;
    return state == 2 ? kKovanBlendRunning : state;
  }
  void SetState(uint32_t state) { m_uStateWord = (m_uStateWord & ~0xF0u) | (state & 0xFu) << 4; }
  bool IsFinished() const { return GetState() == kKovanBlendFinished; }

  Kovan_Move* m_pxOwner = nullptr;

 private:
  uint32_t m_uStateWord = 0;
};

inline constexpr uint32_t kKovanMoveDefaultTemplate = 0xC1FF0752u;

inline constexpr uint32_t kKovanMoveAnimInOutFade = 0x1;
inline constexpr uint32_t kKovanMoveAnimWait = 0x2;
inline constexpr uint32_t kKovanMoveAnimLeaveRunning = 0x4;
inline constexpr uint32_t kKovanMoveAnimNoRootVelocity = 0x8;
inline constexpr uint32_t kKovanMoveAnimNoRootTransform = 0x10;

class Kovan_MoveAnimation : public Kovan_MoveBlend {
 public:
  Kovan_MoveAnimation(uint32_t templateHash, uint32_t nodeFlags, uint32_t priority, uint32_t parentHandle)
      : m_uTemplate(templateHash), m_uNodeFlags(nodeFlags), m_uPriority(priority), m_uParentHandle(parentHandle) {}

  void Reset() override;
  virtual bool Start(bool hold, Kovan_Animation_HierarchyInstance* instance);
  virtual bool Update(float dt);
  virtual void SetFinished() { SetState(kKovanBlendFinished); }
  virtual void FadeOut();
  virtual bool GetRootTransformAt(float t, Kovan_Vector3* position, Kovan_Quaternion* orientation) const;
  virtual bool GetRootVelocityAt(float t, Kovan_Vector3* velocity) const;
  virtual bool GetRootAngularVelocityAt(float t, Kovan_Vector3* axis, float* rate) const;
  Kovan_Animation_Player* GetPlayer() const;
  // The same player, as the node the move's tree holds.
  Kovan_Animation_Node* GetPlayerNode() const;
  const Kovan_Animation_Template* GetTemplate() const;
  // The next Start plays this template instead.
  void SetTemplateHash(uint32_t templateHash) { m_uTemplate = templateHash; }
  // Whether the registry has something to play for it (its own template or the fallback).
  bool HasTemplate() const { return GetTemplate() != nullptr; }
  uint32_t GetPlayerHandle() const { return m_uPlayerHandle; }
  float GetCurrentTime() const;
  bool IsHeld() const;

  float m_fFadeIn = 0.2f;
  float m_fFadeOut = 0.0f;
  float m_fRangeStart = 0.0f;
  float m_fRangeEnd = 1.0f;
  uint32_t m_uOptions = kKovanMoveAnimWait;

 private:
  uint32_t TemplateHash() const { return m_uTemplate != 0 ? m_uTemplate : kKovanMoveDefaultTemplate; }

  uint32_t m_uTemplate;
  uint32_t m_uNodeFlags;
  uint32_t m_uPriority;
  uint32_t m_uParentHandle;
  Kovan_Animation_HierarchyInstance* m_pxInstance = nullptr;
  uint32_t m_uPlayerHandle = 0;
};

inline constexpr uint32_t kKovanBlendBegun = 0x1;
inline constexpr uint32_t kKovanBlendEnabled = 0x2;
inline constexpr uint32_t kKovanBlendSnap = 0x4;
inline constexpr uint32_t kKovanBlendTimed = 0x8;
inline constexpr uint32_t kKovanBlendSpeed = 0x10;
inline constexpr uint32_t kKovanOrientationLargeTurn = 0x20;

class Kovan_MovePositionBlend : public Kovan_MoveBlend {
 public:
  void Reset() override;
  void Begin(const Kovan_Vector3& position);
  bool Update(float dt);
  bool IntegrateVelocity(float dt, const Kovan_Vector3& velocity);
  // The blend carrying the animation's root motion: `now` and `end` the root positions
  // now and at the end, turned by `turnNow` and `turnEnd`.
  bool UpdateRooted(float dt, const Kovan_Vector3& now, const Kovan_Vector3& end, const Kovan_Quaternion& turnNow,
                    const Kovan_Quaternion& turnEnd);
  uint32_t GetRootMode() const { return (m_uFlags >> 5) & 0xFu; }
  void SetRootMode(uint32_t mode) { m_uFlags = (m_uFlags & ~(0xFu << 5)) | (mode & 0xFu) << 5; }
  const Kovan_Vector3& GetOutput() const { return m_xOutput; }

  Kovan_Vector3 m_xStart, m_xCurrent, m_xTarget, m_xCorrectedCurrent, m_xCorrectedTarget, m_xOutput;
  float m_fElapsed = 0.0f;
  float m_fDuration = 0.0f;
  float m_fSpeed = 0.0f;
  uint32_t m_uFlags = 0x204;

 private:
  void EvaluateRooted(float t, const Kovan_Vector3& now, const Kovan_Vector3& end, const Kovan_Quaternion& turnNow,
                      const Kovan_Quaternion& turnEnd);
};

class Kovan_MoveOrientationBlend : public Kovan_MoveBlend {
 public:
  void Reset() override;
  void Begin(const Kovan_Quaternion& orientation);
  bool Update(float dt);
  Kovan_Quaternion Interpolate(float t, const Kovan_Quaternion& towards) const;
  // The blend carrying the animation's root turn (`now` and at the `end`).
  bool UpdateRooted(float dt, const Kovan_Quaternion& now, const Kovan_Quaternion& end);
  uint32_t GetRootMode() const { return (m_uFlags >> 6) & 0xFu; }
  void SetRootMode(uint32_t mode) { m_uFlags = (m_uFlags & ~(0xFu << 6)) | (mode & 0xFu) << 6; }
  const Kovan_Quaternion& GetOutput() const { return m_xOutput; }

  Kovan_Quaternion m_xStart, m_xCurrent, m_xTarget, m_xCorrectedCurrent, m_xCorrectedTarget, m_xOutput;
  float m_fElapsed = 0.0f;
  float m_fDuration = 0.0f;
  Kovan_Vector3 m_xLargeTurnAxis;
  float m_fLargeTurnAngle = 0.0f;
  uint32_t m_uFlags = 0x4;

 private:
  void EvaluateRooted(float t, const Kovan_Quaternion& now, const Kovan_Quaternion& end);
};

// The rooted blends run the timed step: true while the duration lasts; past it one more
// evaluation at 1 when the snap bit is set, then false.
template <typename Blend, typename Evaluate>
bool Kovan_MoveBlend_RunTimed(Blend& blend, float dt, Evaluate&& evaluate) {
  blend.m_fElapsed += dt;
  if (blend.m_fElapsed < blend.m_fDuration) {
    evaluate(blend.m_fElapsed / blend.m_fDuration);
    return true;
  }
  if ((blend.m_uFlags & kKovanBlendSnap) != 0) evaluate(1.0f);
  return false;
}
