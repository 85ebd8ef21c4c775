/*
 * Puts viewport 0's camera at the level's first start point, and passes the free flight on to the
 * engine's debug camera.
 */
#include "game/world/BH_LevelCamera.h"

#include "engine/physics/shapes/Kovan_EnvModuleCollection.h"
#include "engine/fx/Kovan_DebugCamera.h"
#include "engine/render/Kovan_RenderCamera.h"

void BH_LevelCamera_PlaceAtStart() {
  const Kovan_EnvModuleCollection* level = Kovan_EnvModuleCollection_GetCurrent();
  if (level == nullptr || level->m_axStartPoints.empty()) return;
  const Kovan_EnvStartPoint& start = level->m_axStartPoints.front();
  const float position[3] = {start.m_xPosition.x, start.m_xPosition.y, start.m_xPosition.z};
  float angles[3];
  start.m_xRotation.ToEuler(angles);
  // The two setters below take no viewport index, so the viewport is selected before them.
  Kovan_RenderCamera_SelectViewport(0);
  Kovan_RenderCamera_SetPosition(position);
  Kovan_RenderCamera_SetOrientationEuler(angles[0], angles[1], angles[2]);
}

void BH_LevelCamera_Fly() { Kovan_DebugCamera_Update(); }
