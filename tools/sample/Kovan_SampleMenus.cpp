#include "tools/sample/Kovan_SampleMenus.h"

#include <string>

#include "engine/core/Kovan_Hash.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"
#include "tools/audio/Kovan_AudioSampleContent.h"
#include "tools/chunks/Kovan_TextChunkWriter.h"
#include "tools/gui/Kovan_GuiSampleMenus.h"
#include "tools/render/Kovan_RenderChunkWriter.h"

namespace {

constexpr uint32_t kMenuTextTable = 0x33155F;
constexpr uint32_t kSoundResourceClass = 3;  // "RSCF" class 3: an embedded sound
constexpr int32_t kSampleVersion = 5, kEventVersion = 11;
constexpr int32_t kNotPositioned = 3;
constexpr uint32_t kToneRate = 22050;
constexpr size_t kToneFrames = kToneRate / 12;  // about 80 ms

// Each GUI sound event plays one short tone of its own pitch, embedded in the file.
void AddGuiSoundBank(Kovan_ChunkWriter& chunks) {
  int period = 40;
  for (const char* event : kKovanGuiSampleSoundNames) {
    const std::string wave = std::string(event) + ".wav", sample = std::string(event) + "_Sample";
    Kovan_RenderChunk_AddResource(chunks, 0, 0, kSoundResourceClass, 0, wave,
                                  Kovan_AudioSample_ToneWave(kToneRate, kToneFrames, period));
    Kovan_SoundSampleDesc tone;
    tone.m_sName = sample;
    tone.m_uWaveHash = Kovan_Hash_NameNoCase(wave.c_str());
    tone.m_fVolume = 0.5f;
    Kovan_AudioChunk_AddSample(chunks, kSampleVersion, tone);
    Kovan_SoundEventDesc played;
    played.m_sName = event;
    played.m_iPositionMode = kNotPositioned;
    played.m_axChildren = {{Kovan_Hash_NameNoCase(sample.c_str()), 0}};
    Kovan_AudioChunk_AddEvent(chunks, kEventVersion, played);
    period += 8;
  }
}

}  // namespace

std::vector<Kovan_SampleFile> Kovan_SampleContent_BuildMenus() {
  Kovan_ChunkWriter texts;
  Kovan_TextChunk_AddHashed(texts, 2, kMenuTextTable,
                            {{Kovan_Hash_NameNoCase("FE_Play"), u"Play"},
                             {Kovan_Hash_NameNoCase("FE_Quit"), u"Quit"},
                             {Kovan_Hash_NameNoCase("FE_Subtitles"), u"Subtitles"}});
  Kovan_ChunkWriter sounds;
  AddGuiSoundBank(sounds);
  Kovan_GuiSample_AddSounds(sounds);
  Kovan_ChunkWriter frontEnd;
  Kovan_GuiSample_AddFrontEnd(frontEnd);
  return {{"Misc\\Menu\\Menu_en.kvr", texts.FinishContainer()},
          {"GUIMenu\\GUIAudio.kvr", sounds.FinishContainer()},
          {"GUIMenu\\FE_Main.gui", frontEnd.FinishContainer()}};
}
