#pragma once
// The equipment a human wears on its model: the models of the eight attach points that
// an "Equipment" property set names, each attached at the point's marker with the
// point's index as its tag. The replicated record's mode says where the sets come from:
// 0 and 3 the named set, 1 a random entry of the named "Equipment Sets" set, 2 per
// point the slot's entry of that set; others wear nothing.

#include <cstdint>

class Kovan_Animation_HierarchyInstance;
class Kovan_PropertySet;

inline constexpr int32_t kBHEquipmentAttachPoints = 8;
// The point the local player's own model does not show to its player.
inline constexpr int32_t kBHEquipmentHiddenForOwner = 3;

uint32_t BH_HumanEquipment_AttachPoint(int32_t index);
uint32_t BH_HumanEquipment_Category();
uint32_t BH_HumanEquipment_SetsCategory();

// Attaches each point's model of the set that the model has a marker for; how many.
int32_t BH_HumanEquipment_Attach(Kovan_Animation_HierarchyInstance& model, const Kovan_PropertySet& set,
                                 bool localPlayer);
// Dresses the model by the record's set, mode and slots; how many models were attached.
int32_t BH_HumanEquipment_Dress(Kovan_Animation_HierarchyInstance& model, uint32_t setHash, int32_t mode,
                                const int32_t (&slots)[kBHEquipmentAttachPoints], bool localPlayer);
