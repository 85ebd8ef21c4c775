/*
 * Builds the link through which placed foliage affectors and wind sources use their pools. One
 * template supplies the handle-based operations for both record kinds, and creation and freeing go
 * straight to the pool functions.
 */
#include "engine/program/Kovan_FoliageInputLinks.h"

#include "engine/fx/Kovan_BotanicalAffectors.h"

namespace {

// One pool's link from its record kind's lookup, reader and writer.
template <typename Record, Record* (*Get)(int32_t), bool (*ReadRecord)(Kovan_Stream&, Record*),
          bool (*WriteRecord)(Kovan_Stream&, const Record&)>
struct PoolOps {
  // Changes only the active bit and keeps the record's other flags; a handle without a record is
  // ignored.
  static void SetActive(int32_t handle, bool on) {
    Record* record = Get(handle);
    if (record == nullptr) return;
    record->m_uFlags =
        on ? (record->m_uFlags | kKovanBotanicalActive) : (record->m_uFlags & ~kKovanBotanicalActive);
  }
  // False covers both a handle without a record, where the stream is left untouched, and a reader
  // that failed.
  static bool Read(Kovan_Stream& stream, int32_t handle) {
    Record* record = Get(handle);
    return record != nullptr && ReadRecord(stream, record);
  }
  static bool Write(Kovan_Stream& stream, int32_t handle) {
    const Record* record = Get(handle);
    return record != nullptr && WriteRecord(stream, *record);
  }
};

using AffectorOps = PoolOps<Kovan_Botanical_Affector, &Kovan_Botanical_GetAffector,
                            &Kovan_Botanical_ReadAffector, &Kovan_Botanical_WriteAffector>;
using WindSourceOps = PoolOps<Kovan_Botanical_WindSource, &Kovan_Botanical_GetWindSource,
                              &Kovan_Botanical_ReadWindSource, &Kovan_Botanical_WriteWindSource>;

// The entries are filled by position: create, free, set active, read, write, with affectors first
// and wind sources second.
const Kovan_FoliageInputLink kLink{
    {&Kovan_Botanical_CreateAffector, &Kovan_Botanical_FreeAffector, &AffectorOps::SetActive,
     &AffectorOps::Read, &AffectorOps::Write},
    {&Kovan_Botanical_CreateWindSource, &Kovan_Botanical_FreeWindSource, &WindSourceOps::SetActive,
     &WindSourceOps::Read, &WindSourceOps::Write},
};

}  // namespace

const Kovan_FoliageInputLink& Kovan_FoliageInputLinks_Link() { return kLink; }
