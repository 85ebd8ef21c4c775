/*
 * Gives the client humans their default access to the renderer, the cutscene state and the
 * dialogue player, and holds the one pointer through which another set of services can replace it.
 * Callers go through BH_HumanClientServices_Get, which falls back to the default object while
 * nothing is installed. A torch starts as optional resource values, becomes a full description,
 * then a projector that is placed and destroyed by handle. The camera queries read whichever
 * render camera is current at the call and give neutral answers when there is none.
 */
#include "game/characters/BH_HumanClientServices.h"

#include "engine/audio/dialogue/Kovan_Dialogue.h"
#include "engine/audio/dialogue/Kovan_DialogueManager.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/world/types/Kovan_LogicTypes.h"
#include "game/characters/BH_EquipmentSkin.h"
#include "game/characters/BH_HumanClient.h"

namespace {

BH_HumanClientServices g_xDefaults;
// One shared object, handed out by reference to every human that asks the default services.
BH_EquipmentEffects g_xNoEquipmentEffects;
BH_HumanClientServices* g_pxInstalled = nullptr;

// Projector handles start at 0; the human's 0 means "none".
Kovan_Projector* FindTorch(uint32_t handle) {
  return handle != 0 ? Kovan_Projector_Find(static_cast<int32_t>(handle) - 1) : nullptr;
}

int32_t FindTexture(const char* path) { return Kovan_Texture_FindByHash(Kovan_Hash_NameNoCase(path)); }

}  // namespace

// A value the resource leaves out keeps the description's own default. The two textures fall to 0
// instead, which CreateTorchProjector takes as the sign to look up the default path.
BH_TorchProjectorDesc BH_TorchProjectorDesc_Of(const BH_TorchProjectorValues& values) {
  BH_TorchProjectorDesc desc;
  desc.m_uTexture = values.m_uTexture.value_or(0);
  desc.m_uFalloff = values.m_uFalloffTexture.value_or(0);
  desc.m_fAngle = values.m_fAngle.value_or(desc.m_fAngle);
  desc.m_fNear = values.m_fNear.value_or(desc.m_fNear);
  desc.m_fFar = values.m_fFar.value_or(desc.m_fFar);
  desc.m_afFurther[0] = values.m_fFadeStart.value_or(desc.m_afFurther[0]);
  desc.m_afFurther[1] = values.m_fFadeRange.value_or(desc.m_afFurther[1]);
  desc.m_fScale = values.m_fIntensity.value_or(desc.m_fScale);
  if (values.m_uColour) {
    // The top byte is ignored: 0xFFFF8000 gives red 1.0, green 128/255 (about 0.5) and blue 0.
    // Without a colour the description's default stays.
    const uint32_t argb = *values.m_uColour;
    desc.m_xColour = {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                      static_cast<float>(argb & 0xFF) / 255.0f};
  }
  desc.m_bShadowed = values.m_bShadowed;
  return desc;
}

// On false the orientation is left untouched, so the caller must not read it.
bool BH_HumanClientServices::TorchView(Kovan_Matrix33* orientation) {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  if (camera == nullptr) return false;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) orientation->m[row][column] = camera->m_afOrientation[row][column];
  return true;
}

uint32_t BH_HumanClientServices::CreateTorchProjector(const BH_TorchProjectorDesc& desc) {
  Kovan_Projector* projector = Kovan_Projector_Create();
  if (projector == nullptr) return 0;
  projector->m_bLight = true;
  projector->m_bColoured = true;
  // A texture hash from the resource wins over the path.
  projector->m_iProjectedTexture =
      desc.m_uTexture != 0 ? Kovan_Texture_FindByHash(desc.m_uTexture) : FindTexture(desc.m_pszTexture);
  projector->m_iFalloffTexture =
      desc.m_uFalloff != 0 ? Kovan_Texture_FindByHash(desc.m_uFalloff) : FindTexture(desc.m_pszFalloff);
  projector->m_fFieldOfView = desc.m_fAngle;
  projector->m_fNear = desc.m_fNear;
  projector->m_fFar = desc.m_fFar;
  projector->m_fFadeStart = desc.m_afFurther[0];
  projector->m_fFadeRange = desc.m_afFurther[1];
  projector->m_fIntensity = desc.m_fScale;
  projector->m_xColour = desc.m_xColour;
  // A reused projector keeps the shadow of its last use: the torch sets its own.
  projector->m_xShadow = Kovan_ShadowSettings{};
  // Without this the freshly reset settings stand, so an unshadowed torch carries nothing over.
  if (desc.m_bShadowed) {
    constexpr uint32_t kOwnShadow = 0x12;
    projector->m_xShadow.m_uFlags = kOwnShadow;
    projector->m_xShadow.m_fStrength = 1.0f;
  }
  // The engine's handle 0 goes out as 1, and FindTorch takes the 1 off again, which keeps 0 free
  // for "none".
  return static_cast<uint32_t>(projector->m_iHandle) + 1;
}

void BH_HumanClientServices::PlaceTorchProjector(uint32_t handle, const Kovan_Vector3& position,
                                                 const Kovan_Matrix33& orientation, float angle) {
  // Handle 0, or one that finds no projector, makes the call do nothing.
  Kovan_Projector* projector = FindTorch(handle);
  if (projector == nullptr) return;
  projector->m_xPosition = position;
  projector->m_xOrientation = orientation;
  projector->m_fFieldOfView = angle;
  // Comes last so that the frustum is worked out from the new place and angle; near and far stay
  // as set at creation.
  projector->UpdateFrustum();
}

void BH_HumanClientServices::DestroyTorchProjector(uint32_t handle) { Kovan_Projector_Destroy(FindTorch(handle)); }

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

// DrawModel runs the client character's Render, not the human's override, so the first-person pass
// does not start itself again.
void BH_HumanClientServices::DrawModel(BH_HumanClient& human) { human.DrawModel(); }

void BH_HumanClientServices::PlaySpeechLine(uint32_t guid, uint32_t line) {
  // A soldier's call takes the speaker as a scripted line sent by message would.
  constexpr uint8_t kCallPriority = 100;
  Kovan_DialogueLine* found = Kovan_Dialogue_FindLine(line);
  // An unknown line is dropped silently.
  if (found != nullptr) Kovan_Dialogue_PlayLine(found, guid, nullptr, kKovanDialogueNobody, 0, kCallPriority);
}

// Only the pointer is kept: the services must outlive their installation, and null brings the
// defaults back.
void BH_HumanClientServices_Install(BH_HumanClientServices* services) { g_pxInstalled = services; }

BH_HumanClientServices& BH_HumanClientServices_Get() {
  return g_pxInstalled != nullptr ? *g_pxInstalled : g_xDefaults;
}
