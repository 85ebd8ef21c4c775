#pragma once
// The thrown devices that go off when a remote player character comes into their cone.
// Each registers itself while it exists; the local player's update scans them every
// frame. Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

class BH_ProximityDevice {
 public:
  BH_ProximityDevice();
  virtual ~BH_ProximityDevice();
  BH_ProximityDevice(const BH_ProximityDevice&) = delete;
  BH_ProximityDevice& operator=(const BH_ProximityDevice&) = delete;

  virtual bool IsArmed() const = 0;
  virtual void GetPlacement(Kovan_Vector3* position, Kovan_Matrix33* orientation) const = 0;
  virtual float GetRange() const = 0;
  // Radians either side of the device's local z axis.
  virtual float GetConeHalfAngle() const = 0;
  virtual void Trigger() = 0;
};

int32_t BH_ProximityDevices_Count();
BH_ProximityDevice* BH_ProximityDevices_Get(int32_t index);
