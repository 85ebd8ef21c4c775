#pragma once
// The writer of cutscene containers: a cutscene (built in code or loaded) framed into
// its chunks, in the order the loaders read them: CUTS, then for each actor its CTAC,
// CTTR tracks and CTAT attachments, then one CTEV per event. The bodies come from the
// cutscene classes' own writers, always in the newest form; this frames them.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

class Kovan_Cutscene;
class Kovan_CutsceneActor;
class Kovan_CutsceneAttachment;
class Kovan_CutsceneEvent;
class Kovan_SplineTrack;

inline constexpr int32_t kKovanCttrNewestVersion = 7;

// Appends every chunk of the cutscene; empty entries (refused chunks) are left out.
void Kovan_CutsceneWriter_Add(Kovan_ChunkWriter& chunks, const Kovan_Cutscene& cutscene);

// The bodies alone, as each class writes them.
Kovan_Bytes Kovan_CutsceneWriter_Body(const Kovan_Cutscene& cutscene);
Kovan_Bytes Kovan_CutsceneWriter_Body(const Kovan_CutsceneActor& actor);
Kovan_Bytes Kovan_CutsceneWriter_Body(const Kovan_CutsceneAttachment& attachment);
Kovan_Bytes Kovan_CutsceneWriter_Body(const Kovan_CutsceneEvent& event);
Kovan_Bytes Kovan_CutsceneWriter_Body(const Kovan_SplineTrack& track);
