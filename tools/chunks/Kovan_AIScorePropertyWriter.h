#pragma once
// The property sets the AI's node scoring reads its weight rows from: the scoring
// category with its base set, and one set derived from it per row, keyed by the row's
// name hash, holding the row's words by their property keys (weights as integers, the
// ramp bounds, clear-line radius and height tolerance as floats).

#include <cstdint>
#include <map>
#include <vector>

#include "tools/chunks/Kovan_PropertyChunkWriter.h"

struct Kovan_AIScoreRowDesc {
  uint32_t m_uKey = 0;
  std::map<int32_t, int32_t> m_xWeights;  // row word (1..18) -> weight
  std::map<int32_t, float> m_xFloats;     // row word (19..22) -> value
};

// The key a row word is stored under.
uint32_t Kovan_AIScore_WordKey(int32_t word);
Kovan_PropertyCategoryDesc Kovan_AIScore_Properties(const std::vector<Kovan_AIScoreRowDesc>& rows);
