#pragma once
// BH_NodeGroup: gamescene nodes grouped under one choice flag. A soldier watching a node
// takes the group id and the flag of the first group, in table order, that lists his
// node. The groups come from the code that makes them: a level carries no record of them.

#include <cstdint>
#include <vector>

#include "engine/world/entity/Kovan_ServerEntity.h"

class BH_NodeGroup : public Kovan_ServerEntity {
 public:
  BH_NodeGroup(uint32_t guid, std::vector<uint32_t> nodes, bool choiceFlag);
  ~BH_NodeGroup() override;

  bool IsNetworked() const override { return false; }
  bool SavesMemoryRecord() const override { return false; }

  bool ListsNode(uint32_t node) const;
  bool GetChoiceFlag() const { return m_bChoiceFlag; }

 private:
  std::vector<uint32_t> m_auNodes;
  bool m_bChoiceFlag;
};

struct BH_NodeGroupMatch {
  uint32_t m_uGroup = kKovanGuidNone;
  bool m_bChoiceFlag = false;
};

// The first group in table order that lists the node; group 999 and flag false when none.
BH_NodeGroupMatch BH_NodeGroup_FindListing(uint32_t node);
