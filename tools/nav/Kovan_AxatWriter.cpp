/*
 * Writes the sequence count, then each sequence with its entries, and hands the body to the chunk
 * writer. The versions and kinds in the description decide which fields appear.
 */
#include "tools/nav/Kovan_AxatWriter.h"

namespace {

constexpr int32_t kWeightedSet = 3;

void WriteEntry(Kovan_ByteWriter& out, int32_t kind, const Kovan_ToolAxatEntry& entry) {
  out.I32(entry.m_iEntryVersion).I32(entry.m_iBaseVersion);
  // Base version 0 takes 20 bytes, 1 takes 24 with the lead-in, and 2 takes 16 without the two
  // zero words. Other versions write no base fields.
  if (entry.m_iBaseVersion >= 0 && entry.m_iBaseVersion <= 2) {
    out.U32(entry.m_uFlags);
    if (entry.m_iBaseVersion >= 1) out.F32(entry.m_fLeadIn);
    out.U32(entry.m_uName).U32(entry.m_uExtra);
    if (entry.m_iBaseVersion <= 1) out.U32(0).U32(0);
  }
  if (entry.m_iEntryVersion != 0) return;
  if (kind == 0) out.F32(entry.m_fCount).I32(entry.m_iSubSequence);
  if (kind == 1) out.F32(entry.m_fCount);
  if (kind == 2) {
    // A 3 x 3 identity matrix followed by three zeros.
    for (float value : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f})
      out.F32(value);
  }
  if (kind == kWeightedSet) out.F32(entry.m_fWeight);
}

}  // namespace

Kovan_Bytes Kovan_AxatWriter_Body(const Kovan_ToolAxat& axat) {
  Kovan_ByteWriter out;
  out.I32(axat.m_iCountOverride != -1 ? axat.m_iCountOverride
                                      : static_cast<int32_t>(axat.m_axSequences.size()));
  for (const Kovan_ToolAxatSequence& sequence : axat.m_axSequences) {
    out.I32(sequence.m_iKind).U32(sequence.m_iKind == kWeightedSet ? sequence.m_uSetVersion : 0);
    out.I32(sequence.m_iBodyVersion);
    // A non-zero body version ends the sequence here, without id, name, entries or the weighted
    // set's trailer.
    if (sequence.m_iBodyVersion != 0) continue;
    out.U32(sequence.m_uId)
        .PaddedText(sequence.m_sName)
        .I32(static_cast<int32_t>(sequence.m_axEntries.size()));
    for (const Kovan_ToolAxatEntry& entry : sequence.m_axEntries) WriteEntry(out, sequence.m_iKind, entry);
    if (sequence.m_iKind == kWeightedSet)
      out.F32(sequence.m_fMaximumInterval).F32(sequence.m_fMinimumInterval).F32(sequence.m_fTotalWeight);
  }
  if (axat.m_iVersion == 1) out.I32(0);  // no choice records
  return out.Bytes();
}

void Kovan_AxatWriter_Add(Kovan_ChunkWriter& chunks, const Kovan_ToolAxat& axat) {
  chunks.Add("AXAT", axat.m_iVersion, {0u}, Kovan_AxatWriter_Body(axat));
}
