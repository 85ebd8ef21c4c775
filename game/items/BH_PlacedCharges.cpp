/*
 * Keeps one list of the living charges and detonates the armed ones on demand.
 */
#include "game/items/BH_PlacedCharges.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// A function-local static is built on first use, so a charge constructed during static
// initialisation still finds its list.
std::vector<BH_PlacedCharge*>& Charges() {
  static std::vector<BH_PlacedCharge*> charges;
  return charges;
}

}  // namespace

BH_PlacedCharge::BH_PlacedCharge() { Charges().push_back(this); }

BH_PlacedCharge::~BH_PlacedCharge() { std::erase(Charges(), this); }

// A charge's detonation may remove charges from the list: the armed ones are taken first.
int32_t BH_PlacedCharges_DetonateArmed() {
  std::vector<BH_PlacedCharge*> armed;
  std::copy_if(Charges().begin(), Charges().end(), std::back_inserter(armed),
               [](const BH_PlacedCharge* charge) { return charge->IsArmed(); });
  int32_t detonated = 0;
  for (BH_PlacedCharge* charge : armed) {
    // An earlier detonation may have destroyed this charge, so its pointer is only compared until
    // the list confirms it.
    if (std::find(Charges().begin(), Charges().end(), charge) == Charges().end()) continue;
    charge->Detonate();
    ++detonated;
  }
  return detonated;
}

int32_t BH_PlacedCharges_Count() { return static_cast<int32_t>(Charges().size()); }
