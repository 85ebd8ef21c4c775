#pragma once
// Render cameras and views: one camera record per view (four views), one view current
// at a time. A camera holds the eye's position and orientation (a 3 x 3 matrix by rows;
// column 0 the right axis, 1 the up axis, 2 the forward axis), its share of the screen,
// its field of view and the five planes (camera plane, left, right and the two vertical
// limits, all through the eye) that the culling tests use. Every operation works on the
// current view; every setter but the aspect ratio marks the camera changed, so the
// device layer applies the view again before the next draw.
//
// Main thread (or the boot thread while the loading screen runs) only.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"

inline constexpr int32_t kKovanViewCount = 4;
inline constexpr uint32_t kKovanNoViewId = 999;

struct Kovan_RenderCameraPlane {
  float m_afNormal[3] = {};
  float m_afAbsNormal[3] = {};
  float m_fDistance = 0.0f;
};

struct Kovan_RenderToneMapping {
  float m_afCurve[11] = {-0.9f, -0.9f, 0.9f, 0.9f, 0.18f, 0.5f, 0.2f, 10.0f, 3.0f, 0.0f, 0.18f};
  uint8_t m_auSwitches[2] = {1, 1};
  uint8_t m_auFiller[2] = {};
  float m_afBloom[3] = {2.5f, 0.1f, 0.6f};
  int32_t m_iPasses = 6;
  float m_fThreshold = 0.85f;
};

struct Kovan_RenderViewport {
  float m_fScaleX = 1.0f, m_fScaleY = 1.0f, m_fOffsetX = 0.0f, m_fOffsetY = 0.0f;
};

struct Kovan_RenderCamera {
  float m_afPosition[3] = {};
  float m_afOrientation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  float m_afEuler[3] = {};  // pitch, yaw, roll
  Kovan_RenderViewport m_xViewport;
  Kovan_RenderCameraPlane m_axPlanes[5];
  float m_fFarPlane = 2000.0f;
  float m_fNearPlane = 0.1f;
  float m_fEffectiveAspect = 1.3333334f;
  float m_fInverseAspect = 0.75f;
  float m_fHorizontalHalfAngle = 0.0f, m_fHorizontalSecant = 1.0f, m_fHorizontalTangent = 0.0f,
        m_fHorizontalCotangent = 0.0f;
  float m_fVerticalHalfAngle = 0.0f, m_fVerticalSecant = 1.0f, m_fVerticalTangent = 0.0f,
        m_fVerticalCotangent = 0.0f;
  float m_fLodScale = 1.0f;
  uint32_t m_uViewId = 0;
  bool m_bEnabled = true;
  Kovan_RenderToneMapping m_xToneMapping;
};

// ---- Views
Kovan_RenderCamera* Kovan_RenderCamera_GetView(int32_t index);  // null outside 0..3
Kovan_RenderCamera* Kovan_RenderCamera_GetCurrent();
int32_t Kovan_RenderCamera_GetCurrentIndex();
uint8_t Kovan_RenderCamera_GetCurrentMask();
void Kovan_RenderCamera_SelectViewport(int32_t index);
void Kovan_RenderCamera_SetViewCount(int32_t count);
int32_t Kovan_RenderCamera_GetViewCount();
void Kovan_RenderCamera_SetViewEnabled(bool enabled);
void Kovan_RenderCamera_SetViewId(uint32_t id);
bool Kovan_RenderCamera_HasChanged();
void Kovan_RenderCamera_SetChanged(bool changed);
float Kovan_RenderCamera_GetAspectRatio();
bool Kovan_RenderCamera_IsWidescreen();
// Every view back to its start-up record, view 0 current again (tests and restarts).
void Kovan_RenderCamera_ResetViews();

// ---- The current view's camera
void Kovan_RenderCamera_SetAspectRatio(float aspect);
void Kovan_RenderCamera_SetFarPlane(float distance);
void Kovan_RenderCamera_SetNearPlane(float distance);
void Kovan_RenderCamera_SetDefaultPlanes(Kovan_RenderCamera* camera);
void Kovan_RenderCamera_SetViewportRect(float scaleX, float scaleY, float offsetX, float offsetY);
Kovan_RenderViewport Kovan_RenderCamera_SetViewport(const Kovan_RenderViewport& viewport);
void Kovan_RenderCamera_SetPosition(const float position[3]);
void Kovan_RenderCamera_SetOrientation(const float orientation[3][3]);
void Kovan_RenderCamera_SetOrientationQuaternion(float x, float y, float z, float w);
void Kovan_RenderCamera_SetOrientationEuler(float pitch, float yaw, float roll);
void Kovan_RenderCamera_SetHorizontalFov(float fov, float factor);
void Kovan_RenderCamera_SetVerticalFov(float fov, float factor);
void Kovan_RenderCamera_SetReferenceFov(float fov);
void Kovan_RenderCamera_Reset();
bool Kovan_RenderCamera_SphereInFrustum(const float centre[3], float radius);
// True when the box is inside or crosses each of the five planes.
bool Kovan_RenderCamera_IsBoundsVisible(const Kovan_Bounds& bounds);
bool Kovan_RenderCamera_WorldToScreen(float point[3], bool toPixels);
void Kovan_RenderCamera_GetProjection(float out[4][4]);
void Kovan_RenderCamera_GetInverseProjection(float out[4][4]);
void Kovan_RenderCamera_GetWorldMatrix(float out[4][4]);
void Kovan_RenderCamera_GetViewMatrix(float out[4][4]);
float Kovan_RenderCamera_MinLodDistanceSquared(const float point[3], uint8_t viewMask);

// The device layer's view of the current camera (its render services).
void Kovan_RenderCamera_InstallServices();
