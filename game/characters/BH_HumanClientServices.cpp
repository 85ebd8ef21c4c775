#include "game/characters/BH_HumanClientServices.h"

#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/world/types/Kovan_LogicTypes.h"
#include "game/characters/BH_EquipmentSkin.h"
#include "game/characters/BH_HumanClient.h"

namespace {

BH_HumanClientServices g_xDefaults;
BH_EquipmentEffects g_xNoEquipmentEffects;
BH_HumanClientServices* g_pxInstalled = nullptr;

}  // namespace

BH_EquipmentEffects& BH_HumanClientServices::GetEquipmentEffects() { return g_xNoEquipmentEffects; }

bool BH_HumanClientServices::IsCutsceneInControl() { return Kovan_LogicTypes_IsCutscenePlaying(); }

void BH_HumanClientServices::SetNearDepthRange() { Kovan_PC_SetDepthRangeNear(); }
void BH_HumanClientServices::SetNormalDepthRange() { Kovan_PC_ResetDepthRange(); }

float BH_HumanClientServices::GetNearPlane() {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  return camera != nullptr ? camera->m_fNearPlane : 0.0f;
}

void BH_HumanClientServices::SetNearPlane(float distance) { Kovan_RenderCamera_SetNearPlane(distance); }

Kovan_Vector3 BH_HumanClientServices::GetCameraPosition() {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  if (camera == nullptr) return {};
  return {camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2]};
}

void BH_HumanClientServices::SetCameraPosition(const Kovan_Vector3& position) {
  const float place[3] = {position.x, position.y, position.z};
  Kovan_RenderCamera_SetPosition(place);
}

void BH_HumanClientServices::CameraAngles(float* pitch, float* yaw) {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  *pitch = camera != nullptr ? camera->m_afEuler[0] : 0.0f;
  *yaw = camera != nullptr ? camera->m_afEuler[1] : 0.0f;
}

void BH_HumanClientServices::DrawModel(BH_HumanClient& human) { human.DrawModel(); }

void BH_HumanClientServices_Install(BH_HumanClientServices* services) { g_pxInstalled = services; }

BH_HumanClientServices& BH_HumanClientServices_Get() {
  return g_pxInstalled != nullptr ? *g_pxInstalled : g_xDefaults;
}
