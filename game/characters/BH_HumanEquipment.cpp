/*
 * Resolves a set hash, a mode and slot numbers to model instances hung on a human model's markers,
 * and returns how many were hung. BH_HumanEquipment_Dress looks up the set and passes it whole to
 * BH_HumanEquipment_Attach or, slot by slot, to DressBySlots. Both go through the points in the
 * order of BH_HumanEquipment_AttachPoint and end in AttachModel, which skips a point it cannot
 * fill, so a partly filled set still dresses the rest.
 */
#include "game/characters/BH_HumanEquipment.h"

#include <new>

#include "engine/anim/Kovan_Animation_Attachment.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "game/objects/BH_PropertyValues.h"

namespace {

uint32_t NameHash(const char* name) { return Kovan_Hash_NameNoCase(name); }

// A model instance of the point's model held by the wearer at the point's marker.
bool AttachModel(Kovan_Animation_HierarchyInstance& model, uint32_t modelHash, uint32_t point, int32_t tag) {
  // A hash of 0 means the set has no entry for this point, as the callers read it with 0 as the
  // default.
  if (modelHash == 0 || !model.HasMarker(point)) return false;
  auto* worn = new (std::nothrow) Kovan_Animation_HierarchyInstance(modelHash);
  if (worn == nullptr) return false;
  // Until AttachInstance succeeds the new instance belongs to this function, so both failures must
  // delete it; after success it must not be deleted here.
  if (worn->GetHierarchy() == nullptr || !model.AttachInstance(worn, point, true, tag)) {
    delete worn;
    return false;
  }
  return true;
}

const Kovan_PropertySet* EquipmentSet(uint32_t setHash) {
  return Kovan_PropertySet_Find(BH_HumanEquipment_Category(), setHash);
}

// The "Equipment" set an entry of an "Equipment Sets" set names.
const Kovan_PropertySet* EntrySet(const Kovan_PropertySet& sets, int32_t index) {
  Kovan_PropertyVariant entry;
  if (!sets.GetEntryByIndex(index, &entry)) return nullptr;
  return EquipmentSet(entry.AsHash());
}

int32_t DressBySlots(Kovan_Animation_HierarchyInstance& model, const Kovan_PropertySet& sets,
                     const int32_t (&slots)[kBHEquipmentAttachPoints]) {
  int32_t attached = 0;
  for (int32_t i = 0; i < kBHEquipmentAttachPoints; ++i) {
    // A slot is an entry index into `sets`, and a negative one leaves its point bare: with slots
    // {2, -1, ...} point 0 takes its model from entry 2's set and point 1 gets nothing.
    const Kovan_PropertySet* set = slots[i] >= 0 ? EntrySet(sets, slots[i]) : nullptr;
    const uint32_t point = BH_HumanEquipment_AttachPoint(i);
    if (set != nullptr && AttachModel(model, BH_Property_Word(*set, point, 0), point, 0)) ++attached;
  }
  return attached;
}

}  // namespace

uint32_t BH_HumanEquipment_AttachPoint(int32_t index) {
  // A point's place in this table is also its slot index and its tag in BH_HumanEquipment_Attach,
  // so reordering it would also change which point kBHEquipmentHiddenForOwner means.
  static const uint32_t kPoints[kBHEquipmentAttachPoints] = {
      NameHash("helmet"), 0x0032a245, 0x00355c7f, 0x0be7ad52,
      0x7e779b80,         0x0657e138, 0x0657e139, NameHash("pony_tail")};
  return index >= 0 && index < kBHEquipmentAttachPoints ? kPoints[index] : 0;
}

uint32_t BH_HumanEquipment_Category() {
  static const uint32_t category = NameHash("Equipment");
  return category;
}

uint32_t BH_HumanEquipment_SetsCategory() {
  static const uint32_t category = NameHash("Equipment Sets");
  return category;
}

int32_t BH_HumanEquipment_Attach(Kovan_Animation_HierarchyInstance& model, const Kovan_PropertySet& set,
                                 bool localPlayer) {
  int32_t attached = 0;
  for (int32_t i = 0; i < kBHEquipmentAttachPoints; ++i) {
    const uint32_t point = BH_HumanEquipment_AttachPoint(i);
    if (AttachModel(model, BH_Property_Word(set, point, 0), point, i)) ++attached;
  }
  if (!localPlayer) return attached;
  // Found by the tag the loop gave it, so this has to follow the loop; with five models hung, one
  // of them at index 3, the local player gets 4 back.
  if (Kovan_Animation_Attachment* own = model.FindAttachmentByTag(kBHEquipmentHiddenForOwner)) {
    own->Remove(true);
    --attached;
  }
  return attached;
}

int32_t BH_HumanEquipment_Dress(Kovan_Animation_HierarchyInstance& model, uint32_t setHash, int32_t mode,
                                const int32_t (&slots)[kBHEquipmentAttachPoints], bool localPlayer) {
  if (mode == 0 || mode == 3) {
    const Kovan_PropertySet* set = EquipmentSet(setHash);
    return set != nullptr ? BH_HumanEquipment_Attach(model, *set, localPlayer) : 0;
  }
  const Kovan_PropertySet* sets = Kovan_PropertySet_Find(BH_HumanEquipment_SetsCategory(), setHash);
  // An empty set has to leave here, since the random pick below would otherwise ask for the range
  // 0 to -1.
  if (sets == nullptr || sets->GetEntryCount() == 0) return 0;
  if (mode == 1) {
    const Kovan_PropertySet* set = EntrySet(*sets, Kovan_Random_IntInRange(0, sets->GetEntryCount() - 1));
    return set != nullptr ? BH_HumanEquipment_Attach(model, *set, localPlayer) : 0;
  }
  return mode == 2 ? DressBySlots(model, *sets, slots) : 0;
}
