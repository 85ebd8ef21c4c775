#include "engine/render_physics/Kovan_Env_Passes.h"

#include "engine/render/Kovan_Render.h"
#include "engine/render/lighting/Kovan_PC_EnvWater.h"
#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"

namespace {

void RenderPass(int32_t pass) {
  if (Kovan_Render_IsSwitchOn(kKovanSwitchEnv)) Kovan_PC_Env_RenderLit(pass != 0);
}

}  // namespace

void Kovan_Env_RenderFirstPass() { RenderPass(0); }

// The water list the two passes filled is drawn over the blended batches.
void Kovan_Env_RenderSecondPass() {
  RenderPass(1);
  Kovan_PC_Env_RenderWater(Kovan_Render_IsSwitchOn(kKovanSwitchWater));
}
