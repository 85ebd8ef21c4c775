/*
 * Lets the menus create, animate and draw models without knowing the animation library: each model
 * crosses the function table as a void pointer to a hierarchy instance. Create makes the instance,
 * the other entries cast the pointer back, and Destroy deletes it. Draw borrows the current render
 * camera for one model and then puts the saved view back. Install sets the whole table at once,
 * and Remove replaces it with an empty one.
 */
#include "engine/program/Kovan_GUIModelLinks.h"

#include <cstring>
#include <new>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/gui/Kovan_GUIMenuModelElement.h"
#include "engine/model/Kovan_ModelSkinning.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

// Update flags of a menu model: evaluated, potentially visible, without shadows.
constexpr uint32_t kMenuModelUpdate = 0x70000000u;
constexpr int32_t kDepthLessEqual = 0;
constexpr uint32_t kMenuPlayerPriority = 0;

// The cast is unchecked, so only pointers that came from Create, and were not yet destroyed, may
// be passed in.
Kovan_Animation_HierarchyInstance* AsInstance(void* model) {
  return static_cast<Kovan_Animation_HierarchyInstance*>(model);
}

// Returns null when the memory cannot be had; the caller owns the instance and gives it back
// through Destroy.
void* Create(uint32_t hierarchyHash) {
  return new (std::nothrow) Kovan_Animation_HierarchyInstance(hierarchyHash);
}

// Looks at slot 0, the same slot the SetHierarchy entry fills, and answers 0 when no hierarchy is
// there.
uint32_t GetHierarchy(void* model) {
  const Kovan_Animation_Hierarchy* hierarchy = AsInstance(model)->GetHierarchy(0);
  return hierarchy != nullptr ? hierarchy->m_uNameHash : 0;
}

// The two outputs are written only when a player with the key exists; on false they keep their old
// values.
bool FindPlayer(void* model, uint32_t key, uint32_t* animation, uint32_t* flags) {
  const Kovan_Animation_Player* player = AsInstance(model)->FindPlayer(key);
  if (player == nullptr) return false;
  *animation = player->GetTemplateHash();
  *flags = player->m_uFlags;
  return true;
}

// Starting gives a player but the play request is separate, and it is left out when no player
// could be started.
void StartPlayer(void* model, uint32_t key, uint32_t flags, uint32_t animation) {
  Kovan_Animation_Player* player =
      AsInstance(model)->StartPlayer(key, flags, kMenuPlayerPriority, animation, nullptr, nullptr);
  if (player != nullptr) player->RequestPlay();
}

// Reuses the player already under this key instead of starting another: it is asked to finish,
// takes the new flags and is asked to play again. Without such a player nothing happens.
void ReplayPlayer(void* model, uint32_t key, uint32_t flags) {
  Kovan_Animation_Player* player = AsInstance(model)->FindPlayer(key);
  if (player == nullptr) return;
  player->RequestState(kKovanPlayerFinished);
  player->m_uFlags = flags;
  player->RequestPlay();
}

// Copies as many bytes as the matrix holds, so the source must supply all nine values in the
// matrix's own order.
Kovan_Matrix33 MatrixOf(const float* rows) {
  Kovan_Matrix33 matrix;
  std::memcpy(matrix.m, rows, sizeof(matrix.m));
  return matrix;
}

// The current camera takes the element's view for the draw and gets its own back after.
void Draw(void* model, const Kovan_GUIMenu_ModelView& view) {
  Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  if (camera == nullptr) return;
  // A copy, not a reference: the setters below change the current camera, and the old view is read
  // from here afterwards.
  const Kovan_RenderCamera saved = *camera;
  const float* viewport = view.m_afViewport;
  // The element's last two values go first: {10, 20, 300, 200} is passed as {300, 200, 10, 20}.
  Kovan_RenderCamera_SetViewport({viewport[2], viewport[3], viewport[0], viewport[1]});
  Kovan_RenderCamera_SetPosition(view.m_afCameraPosition);
  float orientation[3][3];
  std::memcpy(orientation, view.m_afCameraRotation, sizeof(orientation));
  Kovan_RenderCamera_SetOrientation(orientation);
  if (view.m_bVerticalFieldOfView) {
    Kovan_RenderCamera_SetVerticalFov(view.m_fFieldOfView, view.m_fAspect);
  } else {
    Kovan_RenderCamera_SetHorizontalFov(view.m_fFieldOfView, view.m_fAspect);
  }
  // The setters change the camera only; this call makes the new view current for the draw, and the
  // second one below does the same for the restored view.
  Kovan_PC_ApplyCurrentView();
  Kovan_PC_RequestDepthFunc(kDepthLessEqual);
  Kovan_PC_RequestDepthWrite(true);
  // Forced visibility is global state, so it is switched on for this one update and off directly
  // after, or other models would be affected too.
  Kovan_Animation_SetForceVisible(true);
  const Kovan_Vector3 position{view.m_afModelPosition[0], view.m_afModelPosition[1],
                               view.m_afModelPosition[2]};
  AsInstance(model)->Update(position, MatrixOf(view.m_afModelRotation), view.m_fFrameTime, kMenuModelUpdate);
  Kovan_Animation_SetForceVisible(false);
  Kovan_PC_RequestDepthWrite(false);
  Kovan_RenderCamera_SetViewport(saved.m_xViewport);
  Kovan_RenderCamera_SetPosition(saved.m_afPosition);
  Kovan_RenderCamera_SetOrientation(saved.m_afOrientation);
  // The camera keeps the half angle while the setter takes the full one, hence the doubling: a
  // stored 0.5 goes back in as 1.0.
  Kovan_RenderCamera_SetHorizontalFov(2.0f * saved.m_fHorizontalHalfAngle, 1.0f);
  Kovan_PC_ApplyCurrentView();
  Kovan_PC_FlushBatches();
}

Kovan_GUIMenu_ModelFunctions Functions() {
  Kovan_GUIMenu_ModelFunctions f;
  f.Create = &Create;
  f.Destroy = [](void* model) { delete AsInstance(model); };
  f.GetHierarchy = &GetHierarchy;
  f.SetHierarchy = [](void* model, uint32_t hash) { AsInstance(model)->SetHierarchy(hash, 0); };
  f.SetColour = [](void* model, float r, float g, float b) { AsInstance(model)->SetColour(r, g, b, true); };
  f.FindPlayer = &FindPlayer;
  f.RemovePlayer = [](void* model, uint32_t key) { AsInstance(model)->RemoveAnimation(key); };
  f.StartPlayer = &StartPlayer;
  f.ReplayPlayer = &ReplayPlayer;
  f.Draw = &Draw;
  return f;
}

}  // namespace

void Kovan_GUIModelLinks_Install() { Kovan_GUIMenu_SetModelFunctions(Functions()); }

void Kovan_GUIModelLinks_Remove() { Kovan_GUIMenu_SetModelFunctions({}); }
