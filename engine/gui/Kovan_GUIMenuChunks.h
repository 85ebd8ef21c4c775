#pragma once
// The menu file chunks: "UIMP" one page, "UITP" a text table to load, "UIAN" animation
// templates, "UIAU" the GUI sound set. A page stops at the first record it cannot read
// (logged with file, object and offset): the page is destroyed and the chunk fails, so
// the dispatcher skips to its end instead of reading on out of step.

#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/gui/Kovan_GUIMenuRead.h"

bool Kovan_GUIMenu_LoadPageChunk(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_GUIMenu_LoadTextTableChunk(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_GUIMenu_LoadAnimTemplateChunk(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_GUIMenu_LoadSoundsChunk(const Kovan_ChunkHeader& header, int32_t fileIndex);

// Reads one page record body (version and type words first) from the context; true when
// a page was read whole and registered.
bool Kovan_GUIMenu_ReadPage(Kovan_GUIMenu_ReadContext& context);

void Kovan_GUIMenu_InstallChunkLoaders();
void Kovan_GUIMenu_RemoveChunkLoaders();
