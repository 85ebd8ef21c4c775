/*
 * Connects the navigation types to the entity dispatcher from one table of type ids and level
 * creators. Both functions walk that table and touch server creators only; no client creator is
 * set here.
 */
#include "engine/world/types/Kovan_NavTypes.h"

#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/world/types/Kovan_FacingPointEntity.h"
#include "engine/world/types/Kovan_GamesceneNodeEntity.h"
#include "engine/world/types/Kovan_NodeEntity.h"
#include "engine/world/types/Kovan_PathEntity.h"

namespace {

struct NavType {
  uint16_t m_uType;
  Kovan_EntityCreator m_pfnCreate;
};

// A row added here is registered and taken back without touching the functions below.
constexpr NavType kNavTypes[] = {
    {kKovanTypeNode, &Kovan_NodeEntity_Create},
    {kKovanTypeOrientedNode, &Kovan_OrientedNodeEntity_Create},
    {kKovanTypeFacingPoint, &Kovan_FacingPointEntity_Create},
    {kKovanTypeSelectorNode, &Kovan_SelectorNodeEntity_Create},
    {kKovanTypePath, &Kovan_PathEntity_Create},
    {kKovanTypeSwitchNode, &Kovan_SwitchNodeEntity_Create},
    {kKovanTypeTimedPath, &Kovan_TimedPathEntity_Create},
    {kKovanTypeGamesceneNode, &Kovan_GamesceneNodeEntity_Create},
    {kKovanTypeGamesceneLink, &Kovan_GamesceneLinkEntity_Create},
};

}  // namespace

void Kovan_NavTypes_Register() {
  for (const NavType& type : kNavTypes) Kovan_EntityCreators_SetServer(type.m_uType, type.m_pfnCreate);
}

void Kovan_NavTypes_Unregister() {
  // A null creator clears what Register stored for the same id.
  for (const NavType& type : kNavTypes) Kovan_EntityCreators_SetServer(type.m_uType, nullptr);
}
