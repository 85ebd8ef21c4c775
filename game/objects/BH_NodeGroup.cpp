/*
 * Keeps the living node groups in one table, entered on construction and left on destruction, and
 * searches it for the group that lists a node.
 */
#include "game/objects/BH_NodeGroup.h"

#include <algorithm>
#include <utility>

#include "game/objects/BH_GuidTable.h"

namespace {

BH_GuidTable<BH_NodeGroup> g_xNodeGroups;

}  // namespace

BH_NodeGroup::BH_NodeGroup(uint32_t guid, std::vector<uint32_t> nodes, bool choiceFlag)
    : Kovan_ServerEntity(guid), m_auNodes(std::move(nodes)), m_bChoiceFlag(choiceFlag) {
  g_xNodeGroups.Insert(this);
}

BH_NodeGroup::~BH_NodeGroup() { g_xNodeGroups.Remove(this); }

bool BH_NodeGroup::ListsNode(uint32_t node) const {
  return std::find(m_auNodes.begin(), m_auNodes.end(), node) != m_auNodes.end();
}

BH_NodeGroupMatch BH_NodeGroup_FindListing(uint32_t node) {
  BH_NodeGroupMatch match;
  g_xNodeGroups.Walk([&](BH_NodeGroup& group) {
    // False moves the walk on and true ends it, so a later group with the same node can't
    // overwrite the match.
    if (!group.ListsNode(node)) return false;
    match = {group.GetGuid(), group.GetChoiceFlag()};
    return true;
  });
  return match;
}
