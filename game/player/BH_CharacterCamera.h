#pragma once
// BH_CharacterCamera: the local player's character camera. Made when this machine's player
// takes a character and reset at once; each camera step it is given the character as it
// is shown and writes the view and its field of view into the render camera. Its modes:
// the view (0) looks out of the character's eyes; the chase (1) follows behind the right
// shoulder and keeps out of walls; another system's view (2) leaves the render camera
// alone; cover (3) is the cover view (BH_CoverCamera); mounted (4) circles the character
// with the look stick; the view point (5) is the character's; the weapon aim (6) looks
// along the aim from beside the muzzle. The kill view (7), an addition to the six the
// game's view modes ask for, is where the finishing move's kill camera stands
// (BH_KillCamera). Entering and leaving the chase blends the view over half a second;
// aiming zooms. World y grows downward: heights above the character are negative y
// offsets. Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/characters/BH_HumanRoom.h"
#include "game/player/BH_CameraSubject.h"
#include "game/player/BH_CoverCamera.h"
#include "game/player/BH_Ease.h"

// The human's tuning record: the shoulder and chase values the camera reads. The first
// two belong to the camera's other users (the weapon's zoom and the HUD).
struct BH_CharacterCameraTuning {
  float m_fFirst = 0.2f;
  float m_fSecond = 0.02f;
  float m_fShoulderOffset = 0.55f;  // to the right of the pivot
  float m_fShoulderFadeDistance = 1.5f;  // the chase looks at the shoulder from this far
  float m_fSideRayOffset = 0.27f;        // the chase's two rays, each side of the centre line
  float m_fDistanceCorrectionRate = 0.5f;
  float m_fPivotSmoothingRate = 3.0f;  // per second
  float m_fHeightDecayRate = 1.5f;     // per second
};

// The pivot in the character's frame (above its feet, a little behind), how far back of
// it the chase stands, and the distance within which the character fades out.
inline constexpr Kovan_Vector3 kBHCharacterCameraPivot{0.0f, -2.1f, -0.1f};
inline constexpr float kBHCharacterCameraFollowDistance = 1.0f;
inline constexpr float kBHCharacterCameraFadeDistance = 2.0f;
// The chase never stands nearer the centre line than this (horizontally), unless it is
// right on the pivot.
inline constexpr float kBHCharacterCameraNearestChase = kBHCharacterCameraFollowDistance - 0.5f;

// A ray through the level's environment: how far it goes (the length when it meets
// nothing) and the normal of what it met (zero when nothing).
struct BH_CameraRayHit {
  float m_fDistance = 0.0f;
  Kovan_Vector3 m_xNormal;
};
using BH_CameraRay = BH_CameraRayHit (*)(const Kovan_Vector3& start, const Kovan_Vector3& unitDirection,
                                         float length, uint32_t ignore);
BH_CameraRayHit BH_CharacterCamera_EnvironmentRay(const Kovan_Vector3& start, const Kovan_Vector3& unitDirection,
                                                  float length, uint32_t ignore);

// A mode change to or from the chase blends for this long; the blend ends at this field
// of view (radians, 75 degrees).
inline constexpr float kBHCharacterCameraBlendSeconds = 0.5f;
inline constexpr float kBHCharacterCameraBlendFov = 1.30899694f;
// The mounted look stops this far each way (radians).
inline constexpr float kBHCharacterCameraMountedLimit = 0.6283185f;

inline constexpr int32_t kBHCharacterCameraView = 0;
inline constexpr int32_t kBHCharacterCameraChase = 1;
inline constexpr int32_t kBHCharacterCameraExternal = 2;
inline constexpr int32_t kBHCharacterCameraCover = 3;
inline constexpr int32_t kBHCharacterCameraMounted = 4;
inline constexpr int32_t kBHCharacterCameraViewPoint = 5;
inline constexpr int32_t kBHCharacterCameraAim = 6;
inline constexpr int32_t kBHCharacterCameraKill = 7;

// The fields of view (radians) a character's "Players" set gives, else 85 and 60 degrees.
struct BH_CameraFov {
  float m_fDefault = 1.48352986f;
  float m_fZoomed = 1.04719755f;
};
class Kovan_PropertySet;
BH_CameraFov BH_CameraFov_Read(const Kovan_PropertySet* set);

// The camera mode the game's view mode (0..5) asks for: 1, 0, 3, 4, 5, 6; others the view.
int32_t BH_CharacterCamera_ModeForViewMode(int32_t viewMode);

// Zooming: the level asked for and the one reached, and how the field of view moves.
enum class BH_ZoomState { kIdle, kZoomingIn, kZoomingOut, kFinishing };

class BH_CharacterCamera {
 public:
  explicit BH_CharacterCamera(uint32_t owner, const BH_CharacterCameraTuning& tuning = BH_CharacterCameraTuning{},
                              BH_RoomRay ray = BH_HumanRoom_LevelRay,
                              BH_BoxSweep sweep = BH_CoverCamera_LevelBoxSweep,
                              BH_CameraRay chaseRay = BH_CharacterCamera_EnvironmentRay);

  // The fields of view from the character's set of "Players" (`characterSet`) and the
  // cover view's limits from the "Camera" set; the built-in values where either is missing.
  void LoadTuning(uint32_t characterSet);
  // The view mode at rest, no zoom unless the subject aims, the loaded fields of view, and
  // the chase's place at once behind the subject's right shoulder.
  void Reset(const BH_CameraSubject& subject);
  // Entering the chase blends toward it; the view blends back from it, but comes at
  // once from cover, mounted, view point and aim. Cover starts from the applied view.
  void SetMode(int32_t mode);
  // One camera step of `dt` seconds: the zoom, then the mode's own place.
  void Update(const BH_CameraSubject& subject, float dt);
  // Writes the view and field of view into the current render camera and measures the
  // near fade; mode 2 leaves the render camera alone. While the mode blend runs it
  // advances by `dt` and mixes the eyes' view with the camera's own.
  void Apply(const BH_CameraSubject& subject, float dt);

  // Where the kill view stands this step.
  void SetKillView(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
    m_xKillPosition = position;
    m_xKillOrientation = orientation;
  }
  // The zoom request: any level above 0 is 1; `atOnce` reaches it without the blend.
  void SetZoomRequest(int32_t level, bool atOnce);
  int32_t GetZoomLevel() const { return m_iZoomLevel; }
  int32_t GetZoomRequest() const { return m_iZoomRequest; }
  BH_ZoomState GetZoomState() const { return m_eZoom; }
  bool IsZoomIdle() const { return m_iZoomRequest <= 0 && m_eZoom == BH_ZoomState::kIdle; }
  bool IsZoomRequested() const { return m_iZoomRequest > 0; }
  // The zoom buttons; each returns the request it found. In asks for the zoom from rest,
  // or with `cancel` takes a request back; out steps a request back, or with `force`
  // asks for one.
  int32_t ZoomIn(bool cancel);
  int32_t ZoomOut(bool force);
  // A ray through the environment from `start`, ignoring the character; the direction is
  // made unit first (a zero one is kept).
  BH_CameraRayHit CastRay(const Kovan_Vector3& start, const Kovan_Vector3& direction, float length) const;
  // The zoomed field of view as a share of the default one (the weapon's scope).
  void SetZoomFovFraction(float fraction) { m_xFov.m_fZoomed = m_xFov.m_fDefault * fraction; }

  uint32_t GetOwner() const { return m_uOwner; }
  int32_t GetMode() const { return m_iMode; }
  const BH_CharacterCameraTuning& GetTuning() const { return m_xTuning; }
  const BH_CameraFov& GetFov() const { return m_xFov; }
  // The cover view: its type, look and probe; the cover moves ask it for a type.
  BH_CoverCamera& GetCover() { return m_xCover; }
  const BH_CoverCamera& GetCover() const { return m_xCover; }
  // 0 at the eyes' view, 1 at the chase; between while the blend runs.
  float GetModeBlend() const { return m_xModeBlend.GetValue(); }
  bool IsBlending() const { return m_xModeBlend.IsRunning(); }
  // The camera's own place and orientation.
  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  const Kovan_Matrix33& GetOrientation() const { return m_xOrientation; }
  // What the last Apply wrote.
  const Kovan_Vector3& GetAppliedPosition() const { return m_xApplied; }
  const Kovan_Matrix33& GetAppliedOrientation() const { return m_xAppliedOrientation; }
  float GetAppliedFov() const { return m_fAppliedFov; }
  // The mounted look's sideways and upward offsets (radians).
  float GetMountedLateral() const { return m_fMountedLateral; }
  float GetMountedVertical() const { return m_fMountedVertical; }
  // 1 at the fade distance from the pivot or beyond; nearer, the square of the share.
  float GetNearFade() const { return m_fNearFade; }

 private:
  void PlaceBehindShoulder(const BH_CameraSubject& subject);
  void UpdateChase(const BH_CameraSubject& subject, float dt);
  Kovan_Vector3 KeepOutOfWalls(const Kovan_Vector3& pivot, const Kovan_Vector3& offset) const;
  void UpdateZoom(float aimBlend);
  void UpdateMounted(const BH_CameraSubject& subject);
  void UpdateAim(const BH_CameraSubject& subject);
  void Write(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, float fov);

  uint32_t m_uOwner;
  BH_CharacterCameraTuning m_xTuning;
  // Through the level, ignoring the character (tests give their own); the chase's rays
  // meet the environment only.
  BH_RoomRay m_pfnRay;
  BH_CameraRay m_pfnChaseRay;
  int32_t m_iMode = kBHCharacterCameraView;
  BH_Ease m_xModeBlend;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  // The chase follows this point, which trails the character's shoulder.
  Kovan_Vector3 m_xSmoothedPivot;
  Kovan_Vector3 m_xKillPosition;
  Kovan_Matrix33 m_xKillOrientation = Kovan_Matrix33::Identity();
  Kovan_Matrix33 m_xPreviousOrientation;
  BH_CameraFov m_xFov;
  float m_fCurrentFov = 0.0f;  // the view's, zoomed
  float m_fAimFov = 0.0f;      // the other modes'
  int32_t m_iZoomRequest = 0;
  int32_t m_iZoomLevel = 0;
  BH_ZoomState m_eZoom = BH_ZoomState::kIdle;
  BH_CoverCamera m_xCover;
  float m_fMountedLateral = 0.0f;
  float m_fMountedVertical = 0.0f;
  float m_fAimDistance = 10.0f;
  Kovan_Vector3 m_xApplied;
  Kovan_Matrix33 m_xAppliedOrientation;
  float m_fAppliedFov = 0.0f;
  float m_fNearFade = 1.0f;
};
