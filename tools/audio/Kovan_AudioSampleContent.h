#pragma once
// The sample game's sound content and the fuzz seeds of the audio readers, built with
// the wave and audio chunk writers: "Sounds\StreamingSounds.kvr" (two streamed sounds),
// a sound container with samples, events, an alias, the global settings and dialogue
// records, and small valid and broken inputs for the RIFF and audio chunk fuzz targets.

#include <string>
#include <utility>
#include <vector>

#include "tools/container/Kovan_ContainerWriter.h"

Kovan_Bytes Kovan_AudioSample_StreamingSounds();
Kovan_Bytes Kovan_AudioSample_SoundContainer();

// (file name, bytes) of the seed corpus of the target "riff" or "audio_chunks"; the
// chunk seeds are the bodies after the container header, as the target takes them.
std::vector<std::pair<std::string, Kovan_Bytes>> Kovan_AudioSample_FuzzSeeds(const std::string& target);
