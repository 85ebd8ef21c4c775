// Reads arbitrary bytes as a stored box tree: an item count, the root box and the nodes
// in their stream form, handed to the same check that the file reader uses. A tree that
// is accepted must answer box, ray and leaf queries without reading outside its nodes;
// anything else must be refused.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/files/boxtree/Kovan_ClassifiedList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_BufferStream stream(data, size);
  uint16_t count = 0;
  Kovan_Bounds root;
  stream.ReadUInt16(count).ReadBounds(root);
  if (stream.IsInError()) return 0;
  std::vector<Kovan_ClassifiedListNode> nodes(count > 1 ? count - 1 : 0);
  for (Kovan_ClassifiedListNode& node : nodes) {
    if (!Kovan_ClassifiedList::ReadNode(stream, &node)) return 0;
  }
  Kovan_ClassifiedList list;
  if (!list.Adopt(count, root, nodes.data())) return 0;
  uint32_t reported = 0;
  const auto count_all = [&](uint32_t index) { return index < count && ++reported > 0; };
  list.Query(Kovan_Bounds::FromMinMax({-10, -10, -10}, {10, 10, 10}), count_all);
  float distance = 100.0f;
  list.RayQuery({-50, 0.5f, 0.25f}, {1, 0.01f, 0}, &distance, count_all);
  list.ForEachLeafBox([](const Kovan_Bounds&) { return true; });
  return 0;
}
