#pragma once
// What the deferred lighting tests start and put back: the camera at the origin looking
// along +z with a quarter-turn field of view, every view seeing everything, the render
// switches the deferred frame reads turned on, the light and projector pools, and the
// shadow and deferred settings and hooks at their defaults.

#include <gtest/gtest.h>

#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Visibility.h"
#include "engine/render/deferred/Kovan_Deferred.h"
#include "engine/render/deferred/Kovan_PhotonPass.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/render/deferred/Kovan_ProjectorPass.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "engine/render/lighting/Kovan_LightingProbes.h"
#include "engine/render/lighting/Kovan_Shadows.h"

class DeferredTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_xSavedSwitches = Kovan_Render_GetSwitches();
    for (int32_t s : {kKovanSwitchPhotons, kKovanSwitchProjectors, kKovanSwitchShadows, kKovanSwitchFog})
      Kovan_Render_GetSwitches().m_abSwitch[s] = true;
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SetHorizontalFov(1.5707964f, 1.0f);
    Kovan_Visibility_RenderEverything() = true;
    Kovan_Lighting_GetPublished() = Kovan_Lighting_Published{};
    Kovan_Light_SystemInit();
    Kovan_Projector_Init();
  }

  void TearDown() override {
    Kovan_Shadow_ClearCasters();
    Kovan_Shadow_GetVariables() = Kovan_ShadowVariables{};
    Kovan_Shadows_Enabled() = true;
    Kovan_Shadow_SetRequestFunctions({});
    Kovan_Shadow_SetDrawFunctions({});
    Kovan_ShadowCaster_FailAllocations(0);
    Kovan_Deferred_GetVariables() = Kovan_DeferredVariables{};
    Kovan_Deferred_SetFunctions({});
    Kovan_PhotonPass_SetDrawFunction(nullptr);
    Kovan_PhotonPass_SetRunEndFunction(nullptr);
    Kovan_Projector_SetDrawFunction(nullptr);
    Kovan_ProjectorPass_SetDeviceDraw(nullptr);
    Kovan_Projector_Shutdown();
    Kovan_Light_SystemShutdown();
    Kovan_Lighting_GetPublished() = Kovan_Lighting_Published{};
    Kovan_Visibility_RenderEverything() = false;
    Kovan_RenderCamera_ResetViews();
    Kovan_Render_GetSwitches() = m_xSavedSwitches;
  }

  // A dynamic light that is on, with the given shadow flags.
  static Kovan_Light& AddLight(const Kovan_Vector3& position, float radius, uint32_t shadowFlags) {
    Kovan_Light* light = Kovan_Light_Create();
    EXPECT_NE(light, nullptr);
    light->m_xPosition = position;
    light->m_fRadius = radius;
    light->m_xColour = {1.0f, 1.0f, 1.0f};
    light->m_uFlags |= kKovanLightOn;
    light->m_xShadow.m_uFlags = shadowFlags;
    light->m_xBox = light->SphereBox();
    return *light;
  }

  static Kovan_Projector& AddProjector(const Kovan_Vector3& position, uint32_t shadowFlags) {
    Kovan_Projector* projector = Kovan_Projector_Create();
    EXPECT_NE(projector, nullptr);
    projector->m_xPosition = position;
    projector->m_xShadow.m_uFlags = shadowFlags;
    projector->UpdateFrustum();
    return *projector;
  }

 private:
  Kovan_Render_SwitchBlock m_xSavedSwitches;
};
