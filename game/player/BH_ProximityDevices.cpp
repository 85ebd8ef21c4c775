/*
 * Keeps a process-wide list of raw pointers that each device joins in its constructor and leaves
 * in its destructor, read back by count and index.
 */
#include "game/player/BH_ProximityDevices.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<BH_ProximityDevice*>& Devices() {
  static std::vector<BH_ProximityDevice*> devices;
  return devices;
}

}  // namespace

BH_ProximityDevice::BH_ProximityDevice() { Devices().push_back(this); }

BH_ProximityDevice::~BH_ProximityDevice() {
  std::vector<BH_ProximityDevice*>& devices = Devices();
  // Later devices move down one place, so an index held across a destruction may name another
  // device.
  devices.erase(std::remove(devices.begin(), devices.end(), this), devices.end());
}

int32_t BH_ProximityDevices_Count() { return static_cast<int32_t>(Devices().size()); }

BH_ProximityDevice* BH_ProximityDevices_Get(int32_t index) {
  if (index < 0 || index >= BH_ProximityDevices_Count()) return nullptr;
  return Devices()[static_cast<size_t>(index)];
}
