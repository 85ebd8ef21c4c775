// Reads arbitrary bytes as a box-region set (its regions and box tree) of a set that
// picks the smallest box, then asks it for the region of a few points. Any input must
// read within its record, refuse counts and trees it cannot hold, and answer only
// regions of the set.
#include <cstddef>
#include <cstdint>

#include "engine/files/boxtree/Kovan_BoxRegion.h"

namespace {

constexpr Kovan_Vector3 kPoints[] = {{0, 0, 0}, {1, 2, 3}, {-5, 0, 5}, {100, -100, 0}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_SmallestBoxRegionSet<> set;
  set.ReadFromMemory(data, size);
  for (const Kovan_Vector3& point : kPoints) {
    const Kovan_BoxRegion* found = set.FindRegion(point);
    bool known = found == nullptr;
    for (uint32_t index = 0; index < set.GetRegionCount(); ++index) known = known || set.GetRegion(index) == found;
    if (!known) __builtin_trap();
  }
  return 0;
}
