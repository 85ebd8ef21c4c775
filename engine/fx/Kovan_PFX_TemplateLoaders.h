#pragma once
// The bodies of the template chunks "FXPT" (particle), "FXST" (emitter) and "FXET"
// (effect), every version, and their chunk loaders. The body readers work on a bounded
// stream so that loaders and fuzz targets share them; every count is checked against
// the bytes that remain before anything is allocated or read.

#include <cstddef>
#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/fx/Kovan_PFX_Templates.h"

class Kovan_Stream;

// Each reader fills a fresh record from a body of `bodySize` bytes at the stream's
// position 0; false (logged) when the body is short or malformed.
bool Kovan_PFX_ReadParticleTemplate(Kovan_Stream& stream, size_t bodySize, int32_t version,
                                    Kovan_PFX_ParticleTemplate& record);
bool Kovan_PFX_ReadEmitterTemplate(Kovan_Stream& stream, size_t bodySize, int32_t version,
                                   Kovan_PFX_EmitterTemplate& record);
bool Kovan_PFX_ReadEffectTemplate(Kovan_Stream& stream, size_t bodySize, int32_t version,
                                  Kovan_PFX_EffectTemplate& record);

bool Kovan_PFX_LoadParticleTemplate(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_PFX_LoadEmitterTemplate(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_PFX_LoadEffectTemplate(const Kovan_ChunkHeader& header, int32_t fileIndex);

// Installs (or removes) the three loaders, and that of the override tables, in the chunk type table.
bool Kovan_PFX_InstallLoaders();
void Kovan_PFX_RemoveLoaders();
