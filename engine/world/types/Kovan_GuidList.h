#pragma once
// The counted guid lists of the navigation records: a count word, then that many guids.

#include <cstdint>
#include <limits>
#include <vector>

class Kovan_Stream;

enum class Kovan_GuidListRead {
  kRead,
  kCut,      // more than `keep`: the rest were read past
  kRefused,  // the count does not fit what is left of the record: nothing read after it
};

// Appends up to `keep` guids to `out`; the count read goes to `count` when given.
Kovan_GuidListRead Kovan_GuidList_Read(Kovan_Stream& stream, std::vector<uint32_t>* out,
                                       uint32_t keep = std::numeric_limits<uint32_t>::max(),
                                       uint32_t* count = nullptr);
void Kovan_GuidList_Write(Kovan_Stream& stream, const std::vector<uint32_t>& guids);
