#pragma once
// The soldiers' sight tuning of the sample: one set for each soldier type that has one
// (0x802C, 0x8032, 0x8033) in the AI's tuning category, with the vision keys.

#include <vector>

#include "tools/chunks/Kovan_PropertyChunkWriter.h"

struct Kovan_AIVisionTuningDesc {
  uint32_t m_uSetHash = 0;
  float m_fRestrictedRange = 1.5f;
  float m_afRanges[3] = {};        // calm, searching, combat
  float m_afMemoryTimes[3] = {};   // calm, searching, combat
  float m_fForgetTime = 0.0f;
  float m_fCloseDistance = 0.0f;   // the distance itself; the sensor keeps its square
};

Kovan_PropertySetDesc Kovan_AIVisionTuning_Set(const Kovan_AIVisionTuningDesc& tuning);
// Adds the sample's three sets to the category of that hash, or a new one.
void Kovan_SampleAIVision_AddTuning(std::vector<Kovan_PropertyCategoryDesc>& categories);
