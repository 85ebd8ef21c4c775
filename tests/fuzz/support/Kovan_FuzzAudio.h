#pragma once
// The sample's sounds, dialogue, mixer and level mix (music, zones, phonons, ambience)
// loaded once inside a level resource group, as the program loads them, on the stepped
// audio device and a fixed clock that the target advances itself. False when the files
// cannot be written under the content root.

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "engine/app/jobs/Kovan_PCQueue.h"
#include "engine/audio/Kovan_AudioTime.h"
#include "engine/audio/Kovan_SoundManager.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"
#include "platform/audio/Kovan_XAudio2Control.h"
#include "tests/fuzz/support/Kovan_FuzzContent.h"
#include "tools/audio/Kovan_AudioSampleContent.h"

inline Kovan_AudioTimes& Kovan_FuzzAudio_Times() {
  static Kovan_AudioTimes times{0.01f, 0.01f, 0.0f, 1.0f, false};
  return times;
}

inline bool Kovan_FuzzAudio_WriteFile(const std::string& name, const Kovan_Bytes& bytes) {
  FILE* file = std::fopen((Kovan_Fuzz_ContentRoot() + "/" + name).c_str(), "wb");
  if (file == nullptr) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return true;
}

inline bool Kovan_FuzzAudio_LoadSample() {
  Kovan_ChunkLog_SetSink([](const Kovan_ChunkLogEvent&) {});
  mkdir((Kovan_Fuzz_ContentRoot() + "/Sounds").c_str(), 0755);
  Kovan_ChunkWriter level;
  Kovan_AudioSample_AddLevelChunks(level);
  if (!Kovan_FuzzAudio_WriteFile("Sounds/StreamingSounds.kvr", Kovan_AudioSample_StreamingSounds()) ||
      !Kovan_FuzzAudio_WriteFile("sounds.kvr", Kovan_AudioSample_SoundContainer()) ||
      !Kovan_FuzzAudio_WriteFile("level.kvr", level.FinishContainer()))
    return false;
  Kovan_XAudio2Control_SetStepped(true);
  // Streams open and refill where they are asked to, the refills inside the mixer's step:
  // on the reading threads they raced the mixer, and what an input reached depended on
  // which of them ran first.
  Kovan_PCQueue_SetRunInline(true);
  Kovan_AudioTime_SetSource([] { return Kovan_FuzzAudio_Times(); });
  Kovan_ResourceGroup_Begin(1, "Level", 3);
  Kovan_Audio_Init();
  Kovan_Resource_LoadFilePlain("sounds.kvr");
  Kovan_Resource_LoadFilePlain("level.kvr");
  return true;
}

// A few 10 ms audio frames on the stepped device, the clock moving on with them.
inline void Kovan_FuzzAudio_RunFrames(int frames) {
  Kovan_AudioTimes& times = Kovan_FuzzAudio_Times();
  for (int frame = 0; frame < frames; ++frame) {
    Kovan_Audio_Update(kKovanAudioUpdateAll);
    times.realTotal += times.realDelta;
    times.gameTotal += times.gameDelta;
    Kovan_XAudio2Control_Step(480);
    Kovan_XAudio2Control_TakeCapture();
  }
}
