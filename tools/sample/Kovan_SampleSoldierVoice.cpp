/*
 * Turns one table of spoken lines into tuning properties, dialogue lines and streamed tone waves.
 * The line's name joins the three: its hash is the value under the speech category and also the
 * wave hash of the dialogue line, and the stream entry carries the name itself. A row added to the
 * table therefore reaches all three outputs, while a name changed in just one of them would break
 * the chain.
 */
#include "tools/sample/Kovan_SampleSoldierVoice.h"

#include "engine/core/Kovan_Hash.h"
#include "tools/audio/Kovan_AudioSampleContent.h"
#include "tools/characters/Kovan_WeaponAnimWriter.h"

namespace {

// With 11025 frames to a wave, this rate makes each line last half a second.
constexpr uint32_t kWaveRate = 22050;
constexpr int32_t kTemplateVersion = 6, kLineVersion = 3;
constexpr const char* kTemplate = "soldier";

struct VoiceLine {
  const char* m_pcCategory;
  // Keep it unique in the table, since it names both the dialogue line and its wave.
  const char* m_pcLine;
  // A longer period is a lower pitch: 168 for DEATH sounds an octave below 84 for ATTACKING.
  int m_iPeriod;  // of its tone, so each line is told apart by its pitch
};

// The categories the sample's soldiers speak in a fight; the others stay silent.
constexpr VoiceLine kLines[] = {{"ATTACKING", kKovanSampleAttackingLine, kKovanSampleAttackingPeriod},
                                {"ENEMY_SPOTTED", kKovanSampleSpottedLine, 96},
                                {"RELOADING", "soldier_reloading", 108},
                                {"THROW_GRENADE", "soldier_grenade", 120},
                                {"INCOMING_GRENADE", "soldier_grenade_warning", 132},
                                {"UNDER_FIRE", "soldier_under_fire", 144},
                                {"INJURED", "soldier_hit", 156},
                                {"DEATH", "soldier_death", 168}};

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

}  // namespace

void Kovan_SampleSoldierVoice_AddProperties(std::vector<Kovan_PropertyCategoryDesc>& categories) {
  const uint32_t dialogue = H("Dialogue");
  Kovan_PropertySetDesc base;
  base.m_uSetHash = H("New");
  base.m_sName = "New";
  Kovan_PropertyCategories_Add(categories, dialogue, base);
  Kovan_PropertySetDesc voice;
  voice.m_uSetHash = H(kKovanSampleSoldierVoice);
  // The set points at its parent by hash, so the base set's hash has to be filled in before this
  // line.
  voice.m_uParentKey = base.m_uSetHash;
  voice.m_sName = kKovanSampleSoldierVoice;
  // A category's value is its line's name hash, read back as the set's integer.
  for (const VoiceLine& line : kLines)
    voice.m_axEntries.push_back(
        Kovan_PropertyEntry_Make(H(line.m_pcCategory), Kovan_PropertyVariant::FromInt(static_cast<int32_t>(H(line.m_pcLine)))));
  Kovan_PropertyCategories_Add(categories, dialogue, voice);
}

Kovan_PropertyEntryDesc Kovan_SampleSoldierVoice_Entry() {
  // The value is the same name hash that the voice set is stored under, which is how a soldier's
  // tuning reaches it.
  return Kovan_PropertyEntry_Make(H("DialogueSet"), Kovan_PropertyVariant::FromHash(H(kKovanSampleSoldierVoice)));
}

void Kovan_SampleSoldierVoice_AddLines(Kovan_ChunkWriter& chunks) {
  Kovan_DialogueTemplateDesc spoken;
  spoken.m_sName = kTemplate;
  spoken.m_sCategory = "dialogue";
  Kovan_AudioChunk_AddDialogueTemplate(chunks, kTemplateVersion, spoken);
  for (const VoiceLine& line : kLines) {
    Kovan_DialogueLineDesc desc;
    desc.m_sName = line.m_pcLine;
    // Ties the line to the template added above; both use kTemplate, one as text and one hashed.
    desc.m_uTemplateHash = H(kTemplate);
    desc.m_uWaveHash = H(line.m_pcLine);
    Kovan_AudioChunk_AddDialogueLine(chunks, kLineVersion, desc);
  }
}

std::vector<Kovan_StreamEntryDesc> Kovan_SampleSoldierVoice_Streams() {
  std::vector<Kovan_StreamEntryDesc> streams;
  for (const VoiceLine& line : kLines)
    streams.push_back({line.m_pcLine, false, Kovan_AudioSample_ToneWave(kWaveRate, kKovanSampleVoiceFrames, line.m_iPeriod)});
  return streams;
}
