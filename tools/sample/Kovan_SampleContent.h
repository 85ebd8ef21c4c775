#pragma once
// The sample game: the small set of content files that the build writes next to the
// program, since no original content exists. It holds what the game layer loads at
// start-up: the common container (tuning for the player, weapons and AI, a hashed text
// table, subtitles and a font), the front end's texts, and one level with a few placed
// entities. Every file is built with the same writers as the test fixtures, and the
// bytes are the same on every build.

#include <string>
#include <vector>

#include "tools/container/Kovan_ContainerWriter.h"

struct Kovan_SampleFile {
  std::string m_sPath;  // content path, '\' separated, as the game opens it
  Kovan_Bytes m_xBytes;
};

// The sample's files in the order the game loads them.
std::vector<Kovan_SampleFile> Kovan_SampleContent_Build();
// The animated model ("Models\Sample.kvr": skeleton, bone boxes, markers, one packed
// animation), written beside the files the game loads; the game lists it once its
// animated entities load models.
Kovan_SampleFile Kovan_SampleContent_BuildModel();
// The sound files, which the audio subsystem opens itself: the streamed sounds
// "Sounds\StreamingSounds.kvr" and a sound container "Sounds\Sample.kvr".
std::vector<Kovan_SampleFile> Kovan_SampleContent_BuildSounds();
// The loose textures the engine reads by name under "Graphics": the debug text font, the
// sample level's two material textures, the blob shadow, the sample font's page, the
// debug font's page and the console background.
std::vector<Kovan_SampleFile> Kovan_SampleContent_BuildTextures();
// The tools font file "Fonts\Tools\ToolsFont.kvr" with the debug font (FONT, FNTK).
std::vector<Kovan_SampleFile> Kovan_SampleContent_BuildFonts();

// Writes every file (containers, the model and textures) under `folder` (made when missing), each through a temporary file
// renamed into place, so a failed run never leaves a half-written file. False with a
// one-line message.
bool Kovan_SampleContent_Write(const std::string& folder, std::string* error);
