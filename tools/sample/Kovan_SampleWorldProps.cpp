/*
 * Writes a cutscene and then the level entity that starts it. The entity's record holds the
 * cutscene's name, not its data.
 */
#include "tools/sample/Kovan_SampleWorldProps.h"

#include "engine/cutscene/Kovan_Cutscene.h"
#include "tools/chunks/Kovan_CutsceneEntityRecordWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/cutscene/Kovan_CutsceneSamples.h"
#include "tools/cutscene/Kovan_CutsceneWriter.h"

namespace {

constexpr uint16_t kTypeCutscene = 3;
constexpr uint32_t kCheckAutoplay = 0x1;

}  // namespace

void Kovan_SampleWorldProps_AddEntities(Kovan_ChunkWriter& chunks) {
  const std::unique_ptr<Kovan_Cutscene> placed = Kovan_CutsceneSample_Placed();
  Kovan_CutsceneWriter_Add(chunks, *placed);
  Kovan_CutsceneEntityRecordDesc record;
  // The name is read from the built cutscene, so the record still matches if the cutscene is
  // renamed.
  record.m_sName = placed->GetName().TextOrEmpty();
  record.m_uFlags = kCheckAutoplay;
  Kovan_EntityChunk_Add(chunks, 0, kKovanSamplePlacedCutsceneGuid, kTypeCutscene,
                        Kovan_CutsceneEntityRecord_Write(record));
}
