#pragma once
// BH_CoverCamera: the cover view of the local player's camera (its mode 3). It keeps a
// free look (pitch, and yaw from the character's heading), puts an eye point on the
// character, offsets the camera sideways and upward by a small machine of view types
// (the wide view, the shunts to and from the shoulder, the peeks and the view over the
// cheek), probes the room behind that point with a swept box and a ray, and eases into
// place. The character's cover moves ask for a type; the look and the room change it
// too. World y grows downward. Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/characters/BH_HumanRoom.h"
#include "game/player/BH_CameraSubject.h"

inline constexpr int32_t kBHCoverViewWide = 0;
inline constexpr int32_t kBHCoverViewShuntToShoulder = 1;
inline constexpr int32_t kBHCoverViewShoulder = 2;
inline constexpr int32_t kBHCoverViewPeek = 3;
inline constexpr int32_t kBHCoverViewPeekHeld = 4;
inline constexpr int32_t kBHCoverViewShuntBackMirrored = 5;
inline constexpr int32_t kBHCoverViewShuntBack = 6;
inline constexpr int32_t kBHCoverViewLeavingPeek = 7;
inline constexpr int32_t kBHCoverViewCheek = 8;
inline constexpr int32_t kBHCoverViewPoint = 9;

// The cover exit hides the character this long while the camera is nearer its eyes than
// the tuning's distance.
inline constexpr float kBHCoverViewHideSeconds = 0.1f;

// The tuning of "BH.Player.Cover.*" (each name below after that prefix); a value not
// registered keeps the built-in one given here. Offsets in metres, world y down.
struct BH_CoverTuning {
  float m_fWideBack = 1.5f;         // Wide.Z: the wide view behind the eyes
  float m_fWideHeight = 0.0f;       // Wide.Y
  float m_fWideCrouchDrop = 0.3f;   // Wide.Y_CrouchMod: how far it drops over low cover
  Kovan_Vector3 m_xEye{0.03f, -1.57f, 0.04f};          // EyePos.X, .Y, .Z
  Kovan_Vector3 m_xCrouchedEye{0.06f, -1.01f, 0.14f};  // EyePos.X_Crouched, ...
  float m_fShoulder = 0.8f;                            // Shoulder.X
  Kovan_Vector3 m_xCheek{0.28f, 0.0f, 0.5f};           // Cheek.X, .Y, .Z
  float m_fShuntSeconds = 0.15f;  // CameraTransitions.SideShuntTimer
  float m_fPeekSeconds = 0.25f;   // CameraTransitions.PeekTimer
  float m_fDontRenderDistance = 0.3f;  // DontRenderDist
};
BH_CoverTuning BH_CoverTuning_Read();

// The look's limits (radians) from the "Camera" set: (least, greatest) pitch in the middle
// of high cover, over low cover and at an end of high cover, and how far past straight
// back the look may turn at an open end on the faced side and on the other.
struct BH_CoverLimits {
  float m_afMiddlePitch[2] = {-0.02f, 0.02f};
  float m_afLowPitch[2] = {-0.2f, 0.4f};
  float m_afEndPitch[2] = {0.3f, 0.4f};
  float m_afYaw[2] = {0.087266463f, 0.087266463f};
};
class Kovan_PropertySet;
// Degrees in the set, the yaw limits as angles around 180; null gives the built-in ones.
BH_CoverLimits BH_CoverLimits_Read(const Kovan_PropertySet* set);

// A box swept through the level: how far it travels from the start along the unit
// direction before it meets something (the length when nothing). The box's half extents
// lie along the orientation's columns. The level's is the default; tests give their own.
using BH_BoxSweep = float (*)(const Kovan_Vector3& start, const Kovan_Matrix33& orientation,
                              const Kovan_Vector3& halfExtents, const Kovan_Vector3& direction, float length);
float BH_CoverCamera_LevelBoxSweep(const Kovan_Vector3& start, const Kovan_Matrix33& orientation,
                                   const Kovan_Vector3& halfExtents, const Kovan_Vector3& direction, float length);

class BH_CoverCamera {
 public:
  BH_CoverCamera(uint32_t owner, BH_RoomRay ray, BH_BoxSweep sweep)
      : m_uOwner(owner), m_pfnRay(ray), m_pfnSweep(sweep) {}

  // Starts from the view as last shown: the wide view, no relief, the view's pitch and
  // yaw (made the heading's at the first step). The view is also the one held.
  void Start(const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  // One step of `dt` seconds.
  void Update(const BH_CameraSubject& subject, float dt);

  void SetLimits(const BH_CoverLimits& limits) { m_xLimits = limits; }
  const BH_CoverLimits& GetLimits() const { return m_xLimits; }
  const BH_CoverTuning& GetTuning() const { return m_xTuning; }

  // A cover move asks for a type: false (and nothing changes) for a type out of 0..9,
  // the mirrored shunt back from the wide view, the cheek unless peeking or able to look
  // over the cover, and the shoulder types unless the character stands at an open end.
  bool SetCoverType(int32_t type, const BH_CameraSubject& subject);
  // The look within the front half (a degree wider with the subject's wide-yaw flag) and
  // a ray from the character's eyes height along the view free for more than a metre of two.
  bool CanPeekOver(const BH_CameraSubject& subject) const;
  // How far the view looks along the cover edge (-1..1); true past 0.5.
  bool GetCoverSideValue(const BH_CameraSubject& subject, float* value) const;

  int32_t GetType() const { return m_iType; }
  // The view shunts sideways: toward the shoulder or back from it.
  bool IsShunting() const {
    return m_iType == kBHCoverViewShuntToShoulder || m_iType == kBHCoverViewShuntBackMirrored ||
           m_iType == kBHCoverViewShuntBack;
  }
  float GetTransitionTimer() const { return m_fTimer; }
  float GetReliefTimer() const { return m_fRelief; }
  float GetPitch() const { return m_fPitch; }
  float GetYaw() const { return m_fYaw; }
  float GetLateral() const { return m_fLateral; }
  float GetVertical() const { return m_fVertical; }
  float GetProbeDistance() const { return m_fProbeDistance; }
  // The look turned this step (the character's turning flag).
  bool IsTurning() const { return m_bTurning; }
  // Seconds the character is to be hidden for (0: none); asked once.
  float TakeHideRequest();
  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  const Kovan_Matrix33& GetOrientation() const { return m_xOrientation; }

 private:
  // The yaw turned by the look's delta within the type's rule; true when it was stopped.
  bool TurnLook(const BH_CoverSubject& cover, float delta, float dt);
  bool HoldsForMove(const BH_CameraSubject& subject);
  void LimitPitch(const BH_CoverSubject& cover);
  void StepType(const BH_CameraSubject& subject, bool blocked, float dt);
  struct Targets {
    float lateral = 0.0f;
    float vertical = 0.0f;
    float back = 1.5f;
  };
  Targets StepTargets(const BH_CoverSubject& cover);
  Kovan_Vector3 EyePoint(const BH_CameraSubject& subject, float step);
  void Probe(const Kovan_Vector3& anchor, const Kovan_Vector3& wanted, const BH_CameraSubject& subject, float back,
             float dt);
  void SetType(int32_t type, float timer);

  uint32_t m_uOwner;
  BH_RoomRay m_pfnRay;
  BH_BoxSweep m_pfnSweep;
  // Read again each step, so the console's changes show at once.
  BH_CoverTuning m_xTuning;
  BH_CoverLimits m_xLimits;
  int32_t m_iType = kBHCoverViewWide;
  float m_fTimer = 0.0f;
  float m_fRelief = 0.0f;
  float m_fSideValue = 0.0f;
  bool m_bSideValuePast = false;
  bool m_bTurning = false;
  // The yaw is the world's until the first step makes it the heading's.
  bool m_bYawFromHeading = false;
  // The entry move was met: from then on until the next start only the entry holds the
  // view.
  bool m_bMovesChecked = false;
  float m_fHide = 0.0f;
  float m_fPitch = 0.0f;
  float m_fYaw = 0.0f;
  float m_fBlendRate = 8.0f;
  float m_fLateralEye = 0.0f;
  float m_fEyeHeight = -1.5f;
  float m_fLateral = 0.0f;
  float m_fVertical = 0.0f;
  float m_fProbeDistance = 1.5f;
  Kovan_Vector3 m_xSavedPosition;
  Kovan_Matrix33 m_xSavedOrientation;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
};
