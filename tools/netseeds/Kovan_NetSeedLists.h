#pragma once
// The replication field list the message 125 fuzz target decodes with, shared with the
// writer of its seed corpus so that the seeds are streams the target understands: one
// field of each kind of encoding.

#include "engine/net/Kovan_NetReplicationFields.h"

inline constexpr uint16_t kKovanNetSeedStateId = 122;
inline constexpr uint16_t kKovanNetSeedStateBytes = 96;

inline void Kovan_NetSeed_RegisterLists() {
  Kovan_NetReplication_FieldList* list =
      Kovan_NetReplication_CreateList(kKovanNetSeedStateId, 0, kKovanNetMaxFields, kKovanNetSeedStateBytes);
  if (list == nullptr) return;
  list->AddField("position", kKovanNetFieldPosition, 0, 96, 1, kKovanNetChangeDiffers, 0.0f);
  list->AddField("yaw", kKovanNetFieldYaw, 12, 128, 1, kKovanNetChangeDiffers, 0.0f);
  list->AddField("health", kKovanNetFieldFloat, 28, 32, 1, kKovanNetChangeTolerance, 0.5f);
  list->AddRangedField("aim", kKovanNetFieldRangedFloat, 32, 32, 10, -1.0f, 1.0f, 1, kKovanNetChangeDiffers,
                       0.0f);
  list->AddIntField("ammo", kKovanNetFieldPackedInt, 36, 8, 6, 1, kKovanNetChangeDiffers);
  const uint8_t widths[] = {2, 3, 0};
  list->AddBitGroup("flags", 0, 40, 32, 5, 1, kKovanNetChangeDiffers, widths);
  list->AddField("owner", kKovanNetFieldPackedUInt, 44, 32, 1, kKovanNetChangeDiffers, 0.0f);
  list->AddField("name", kKovanNetFieldWideText, 48, 32, 1, kKovanNetChangeDiffers, 0.0f);
  list->AddField("team", kKovanNetFieldUInt8, 37, 8, 1, kKovanNetChangeNever, 0.0f);
  list->AddField("rotation", kKovanNetFieldCompressedQuaternion, 80, 32, 1, kKovanNetChangeDiffers, 0.0f);
  list->Finalise();
}
