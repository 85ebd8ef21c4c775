#pragma once
// The audio stores and queues that exist before the audio subsystem starts: built
// together by one start-up routine on first use (before the first loader or stream
// start needs them) and destroyed at exit in the reverse order. The stores register
// with the resource-group layer under their names.

#include <vector>

#include "engine/app/jobs/Kovan_PCQueue.h"
#include "engine/audio/dialogue/Kovan_Dialogue.h"
#include "engine/audio/events/Kovan_SoundEventDefs.h"
#include "engine/audio/reverb/Kovan_Reverb.h"
#include "engine/audio/streaming/Kovan_StreamingSounds.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/files/Kovan_ResourceStore.h"

struct Kovan_AudioStores {
  Kovan_AudioStores();
  ~Kovan_AudioStores();
  Kovan_AudioStores(const Kovan_AudioStores&) = delete;
  Kovan_AudioStores& operator=(const Kovan_AudioStores&) = delete;

  // Every dialogue event alive (for the reset before a level loads); declared first, so
  // that it outlives the stores whose releases take events off it.
  std::vector<Kovan_DialogueEvent*> liveDialogueEvents;
  Kovan_ResourceList<Kovan_AudioStreamInfo> streamInfo{"AudioStreamInfo"};
  Kovan_ResourceList<Kovan_DialogueEvent> dialogueEvents{"Dialogue Events"};
  Kovan_ResourceList<Kovan_DialogueLine> dialogueLines{"Dialogue Lines"};
  Kovan_ResourceList<Kovan_DialogueTemplate> dialogueTemplates{"Dialogue Line Templates"};
  Kovan_ResourceList<Kovan_SoundSample> soundSamples{"Sound Samples"};
  Kovan_ResourceList<Kovan_SoundEventHolder> soundEvents{"Sound Events"};
  Kovan_ResourceList<Kovan_SoundBuffer> xaudio2Buffers{"XAudio2Buffer"};
  Kovan_ResourceList<Kovan_ReverbPreset> reverbPresets{"AudioReverb"};
  // Stream starts (a full queue makes the pusher wait) and refills (a full one drops).
  Kovan_PCQueue streamStarts{6, 1, 0};
  Kovan_PCQueue streamRefills{4, 1, 2};
};

Kovan_AudioStores& Kovan_AudioStores_Get();
