#pragma once
// A tuning value that names something (a model, a damage type, a weapon) may be stored
// as a hash or as an int; both read as the same word.

#include <cstdint>

#include "engine/core/props/Kovan_PropertySet.h"

inline uint32_t BH_Property_Word(const Kovan_PropertySet& set, uint32_t key, uint32_t fallback) {
  Kovan_PropertyVariant value;
  if (!set.Lookup(key, &value)) return fallback;
  return value.m_uType == kKovanPropertyHash || value.m_uType == kKovanPropertyInt ? value.AsHash() : fallback;
}
