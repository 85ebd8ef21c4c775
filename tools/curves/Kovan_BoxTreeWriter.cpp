/*
 * Stores a classified list as its root box and then its nodes in index order, either from an
 * existing list or from one built over boxes just for the call.
 */
#include "tools/curves/Kovan_BoxTreeWriter.h"

#include <memory>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/files/boxtree/Kovan_ClassifiedList.h"

bool Kovan_BoxTreeWriter_Write(Kovan_Stream& stream, const Kovan_ClassifiedList& list) {
  stream.WriteBounds(list.GetRootBox());
  for (uint32_t i = 0; i < list.GetNodeCount(); ++i) {
    const Kovan_ClassifiedListNode& node = list.GetNodes()[i];
    for (uint8_t fraction : node.minFraction) stream.WriteUInt8(fraction);
    for (uint8_t fraction : node.maxFraction) stream.WriteUInt8(fraction);
    stream.WriteUInt16(node.first).WriteUInt16(node.second).WriteUInt8(node.flags).WriteUInt8(0);
  }
  // The writes are not checked one by one; the stream's error state is read once, after the last
  // node.
  return !stream.IsInError();
}

std::vector<uint8_t> Kovan_BoxTreeWriter_FromBoxes(const std::vector<Kovan_Bounds>& boxes) {
  if (boxes.empty()) return {};
  std::unique_ptr<Kovan_ClassifiedList> list(
      Kovan_ClassifiedList_CreateFromBoxes(static_cast<uint32_t>(boxes.size()), boxes.data(), nullptr));
  Kovan_BufferStream stream(256);
  if (!list || !Kovan_BoxTreeWriter_Write(stream, *list)) return {};
  // Tell gives the number of bytes written, so the copy ends with the last node.
  return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.Tell());
}
