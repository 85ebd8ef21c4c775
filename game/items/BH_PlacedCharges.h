#pragma once
// The charges placed in the game that a detonator sets off: each registers itself while
// it exists. Main thread only.

#include <cstdint>

class BH_PlacedCharge {
 public:
  BH_PlacedCharge();
  virtual ~BH_PlacedCharge();
  BH_PlacedCharge(const BH_PlacedCharge&) = delete;
  BH_PlacedCharge& operator=(const BH_PlacedCharge&) = delete;

  virtual bool IsArmed() const = 0;
  virtual void Detonate() = 0;
};

// Tells every armed charge to detonate; how many were.
int32_t BH_PlacedCharges_DetonateArmed();
int32_t BH_PlacedCharges_Count();
