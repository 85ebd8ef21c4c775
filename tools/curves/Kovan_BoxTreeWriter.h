#pragma once
// Writer of the stored box tree: the body that Kovan_ClassifiedList_Read takes after
// a level chunk's header has given the version and the item count. The root box (min x,
// max x, min y, max y, min z, max z) is followed by the item count - 1 nodes of 12 bytes
// each (6 fractions, the two 16-bit children, the flags, a zero pad byte).

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"

class Kovan_ClassifiedList;
class Kovan_Stream;

// The body of `list`; false when the stream failed.
bool Kovan_BoxTreeWriter_Write(Kovan_Stream& stream, const Kovan_ClassifiedList& list);
// Builds a tree over `boxes` (box midpoints as centres) and returns its body; empty when
// the boxes cannot make a tree (none, or more than 65,535).
std::vector<uint8_t> Kovan_BoxTreeWriter_FromBoxes(const std::vector<Kovan_Bounds>& boxes);
