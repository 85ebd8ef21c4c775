/*
 * Builds the sample game's sound content and, with the same builders, most of the fuzz seeds for
 * the audio readers. Descriptors are filled in memory, handed to the chunk writers, and the
 * collected chunks are then closed either as a container or as a bare seed body. The parts refer
 * to one another by name or by H of the name, so a renamed event, stream, track or preset has to
 * change wherever it is spelled out. The level chunks name an event and streams that
 * AddSoundChunks and Streams define. No state is kept between calls.
 */
#include "tools/audio/Kovan_AudioSampleContent.h"

#include <cmath>

#include "engine/core/Kovan_Hash.h"
#include "tools/audio/Kovan_AmbienceChunkWriter.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"
#include "tools/audio/Kovan_EffectChunkWriter.h"
#include "tools/audio/Kovan_LipSyncChunkWriter.h"
#include "tools/audio/Kovan_MixerChunkWriter.h"
#include "tools/audio/Kovan_MusicChunkWriter.h"
#include "tools/audio/Kovan_PhononChunkWriter.h"
#include "tools/audio/Kovan_ReverbChunkWriter.h"
#include "tools/audio/Kovan_WaveWriter.h"
#include "tools/chunks/Kovan_LevelStateWriter.h"
#include "tools/render/Kovan_RenderChunkWriter.h"

namespace {

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// A tone of `frames` mono frames, the same on every build (integer steps only).
std::vector<int16_t> Tone(size_t frames, int period) {
  std::vector<int16_t> samples(frames);
  for (size_t i = 0; i < frames; ++i) {
    const int phase = static_cast<int>(i % static_cast<size_t>(period));
    // Rounded down, and the divisor of the next line, so a period has to be at least 2.
    const int half = period / 2;
    // Climbs from -8000 for half a period, then falls back. With period 16, half is 8: phase 0
    // gives -8000, phase 4 gives 0, phase 8 gives 8000 and phase 15 gives -6000. An odd period
    // peaks higher, because the falling side starts at period - half: with 35, phase 17 gives 18 *
    // 16000 / 17 - 8000 = 8941, still well inside 16 bits.
    samples[i] = static_cast<int16_t>((phase < half ? phase : period - phase) * 16000 / half - 8000);
  }
  return samples;
}

Kovan_MixerPresetDesc Preset(const char* name, int8_t priority, std::vector<Kovan_MixerEntryDesc> entries) {
  Kovan_MixerPresetDesc preset;
  preset.m_sName = name;
  preset.m_iPriority = priority;
  preset.m_axEntries = std::move(entries);
  return preset;
}

// Only the volume is set; the remaining settings of the entry keep their defaults.
Kovan_MixerEntryDesc Entry(const char* category, float volume) {
  Kovan_MixerEntryDesc entry;
  entry.m_sCategory = category;
  entry.m_xSettings.m_fVolume = volume;
  return entry;
}

// The categories the sounds below name, so the mixer chunk comes before them. Each sits
// under the code-controlled category the player's volume option sets ("code_SFX",
// "code_Music", "code_Speech"), which presets leave alone; "master", where every sound
// event that names no other category plays, counts as an effect.
void AddMixer(Kovan_ChunkWriter& chunks) {
  Kovan_MixerDesc mixer;
  // The code-controlled parents come first, then the categories that name them as parent.
  mixer.m_axCategories = {{"code_Music", "", {}},   {"code_SFX", "", {}},          {"code_Speech", "", {}},
                          {"master", "code_SFX", {}}, {"music", "code_Music", {}}, {"effects", "code_SFX", {}},
                          {"dialogue", "code_Speech", {}}};
  // Both presets touch "music": the default asks for 0.8 at priority 0, the tension preset for 0.5
  // at priority 1.
  mixer.m_axPresets = {Preset("default", 0, {Entry("music", 0.8f), Entry("effects", 1.0f)}),
                       Preset("level_tension", 1, {Entry("music", 0.5f), Entry("code_Speech", 0.0f)})};
  Kovan_AudioChunk_AddMixer(chunks, 7, mixer);
}

// Adds the chunks from the referenced to the referring: mixer, wave, sample, events, alias, then
// template, line and dialogue event. Shared by the sound container and the "sounds.bin" seed, so a
// change here alters both.
void AddSoundChunks(Kovan_ChunkWriter& chunks) {
  AddMixer(chunks);
  Kovan_AudioChunk_AddGlobalSettings(chunks, 8);
  constexpr uint32_t kEmbeddedSound = 3;  // the resource class the sound layer reads
  // The wave is stored under the name whose hash the sample carries below; the two have to stay
  // the same constant or the sample points at no wave.
  Kovan_RenderChunk_AddResource(chunks, 0, 0, kEmbeddedSound, 0, kKovanSampleClickWave, Kovan_AudioSample_ClickWave());
  Kovan_SoundSampleDesc sample;
  sample.m_sName = "sample_click";
  sample.m_uWaveHash = H(kKovanSampleClickWave);
  sample.m_fVolume = 0.8f;
  Kovan_AudioChunk_AddSample(chunks, 5, sample);
  Kovan_SoundEventDesc event;
  event.m_sName = "ui_click";
  event.m_iPositionMode = 3;
  event.m_sCategory = "effects";
  // A child is a name hash and a kind, where kind 0 is a sample.
  event.m_axChildren = {{H("sample_click"), 0}};
  Kovan_AudioChunk_AddEvent(chunks, 11, event);
  Kovan_SoundEventDesc steps;
  steps.m_sName = "footsteps";
  // Only the first of the two volumes changes, which leaves the pair at 0.7 and 1.0.
  steps.m_afVolume[0] = 0.7f;
  steps.m_uLimit = 2;
  steps.m_uGroupHash = H("steps");
  // Mixes both kinds of child: the sample itself, and the "ui_click" event (kind 1), which leads
  // to the same sample one level deeper.
  steps.m_axChildren = {{H("sample_click"), 0}, {H("ui_click"), 1}};
  Kovan_AudioChunk_AddEvent(chunks, 11, steps);
  Kovan_AudioChunk_AddAlias(chunks, H("menu_select"), H("ui_click"));
  Kovan_DialogueTemplateDesc line;
  line.m_sName = "radio";
  line.m_sCategory = "dialogue";
  line.m_b2D = true;  // the radio speaks from nowhere in particular
  Kovan_AudioChunk_AddDialogueTemplate(chunks, 6, line);
  Kovan_DialogueLineDesc spoken;
  // The wave hash stays 0, so this line brings a subtitle but names no wave.
  spoken.m_sName = "radio_check";
  spoken.m_uTemplateHash = H("radio");
  spoken.m_sSubtitle = u"Radio check.";
  Kovan_AudioChunk_AddDialogueLine(chunks, 3, spoken);
  Kovan_DialogueEventDesc talk;
  talk.m_sName = "radio_chatter";
  talk.m_iMode = 0;
  // In field order: the line's hash, kind 0 for a line, a pre-delay of 0.5, weight 1, start
  // trigger 1 and end trigger 0. The 1 has to match the id of the trigger added below.
  talk.m_axEntries = {{H("radio_check"), 0, 0.5f, 1, 1, 0}};
  constexpr uint16_t kTrigger = 5;
  constexpr uint32_t kTheSpeaker = 12;
  // Trigger id 1 holds a single action without payload, sent to kTheSpeaker.
  talk.m_axTriggers = {{1, {Kovan_EventActionDesc{kTrigger, kTheSpeaker, 0.0f, 1.0f, 0, {}}}}};
  Kovan_AudioChunk_AddDialogueEvent(chunks, 5, talk);
}

constexpr uint32_t kMusicRate = 22050;
constexpr const char* kThemeTrack = kKovanSampleMusicTheme;

std::vector<Kovan_StreamEntryDesc> Streams() {
  // Frames over rate give the length, rate over period the pitch: the sting lasts 11025 / 22050 =
  // 0.5 seconds at 22050 / 50 = 441 Hz. The two music streams are layers of one track and share a
  // length of 8 seconds; change them together.
  return {{"ambience_wind", true, Kovan_AudioSample_ToneWave(22050, 22050, kKovanSampleWindPeriod)},
          {"sting", false, Kovan_AudioSample_ToneWave(22050, 11025, 50)},
          {"music_low", false, Kovan_AudioSample_ToneWave(kMusicRate, 8 * kMusicRate, 200)},
          {"music_high", false, Kovan_AudioSample_ToneWave(kMusicRate, 8 * kMusicRate, 50)}};
}

// Message payloads are built from this: each word takes four bytes, and a float has to be passed
// as its bit pattern.
Kovan_Bytes Words(std::initializer_list<uint32_t> words) {
  Kovan_ByteWriter out;
  for (uint32_t word : words) out.U32(word);
  return out.Bytes();
}

}  // namespace

Kovan_Bytes Kovan_AudioSample_ToneWave(uint32_t rate, size_t frames, int period) {
  return Kovan_WaveWriter_Pcm(1, rate, 16, Kovan_WaveWriter_Samples16(Tone(frames, period)));
}

Kovan_Bytes Kovan_AudioSample_ClickWave() {
  // 2205 frames at period 35 make exactly 63 cycles, at 22050 / 35 = 630 Hz. Changing one of the
  // three constants can break the whole-cycle count.
  return Kovan_AudioSample_ToneWave(kKovanSampleClickRate, kKovanSampleClickFrames, kKovanSampleClickPeriod);
}

Kovan_Bytes Kovan_AudioSample_StreamingSounds(const std::vector<Kovan_StreamEntryDesc>& others) {
  std::vector<Kovan_StreamEntryDesc> streams = Streams();
  // The built-in streams keep their places at the front however many the caller adds.
  streams.insert(streams.end(), others.begin(), others.end());
  return Kovan_AudioChunk_StreamingSoundsFile(streams);
}

Kovan_Bytes Kovan_AudioSample_SoundContainer() {
  Kovan_ChunkWriter chunks;
  AddSoundChunks(chunks);
  return chunks.FinishContainer();
}

void Kovan_AudioSample_AddLevelChunks(Kovan_ChunkWriter& chunks) {
  Kovan_MusicChunkDesc music;
  // The layer names have to match entries of Streams, and the transition below is keyed by the
  // same track name.
  music.m_axTracks = {Kovan_MusicTrack_Make(kThemeTrack, {"music_low", "music_high"}, 120, 2.0f, 6.0f)};
  music.m_axTransitions = {Kovan_MusicTransition_Make(kThemeTrack, kKovanMusicSwitch)};
  Kovan_AudioChunk_AddMusic(chunks, music);
  Kovan_ReverbPresetDesc hall;
  hall.m_sName = "Demo.Hall";
  hall.m_xPreset.m_iRoom = -1000;
  hall.m_xPreset.m_iReflections = -2000;
  hall.m_xPreset.m_iReverb = -1500;
  hall.m_xPreset.m_fDecayTime = 2.5f;
  Kovan_AudioChunk_AddReverbPresets(chunks, {hall});
  Kovan_AudioZoneDesc zone;
  zone.m_uId = 1;
  zone.m_uFlags = 1;  // the default: the whole level reverberates as the hall
  // The zone finds its reverb by this name, so it is taken from the preset rather than typed
  // again.
  zone.m_sPreset = hall.m_sName;
  zone.m_fMixLevel = 0.6f;
  Kovan_OrientedBounds box;
  box.bounds = {-50.0f, 50.0f, -10.0f, 30.0f, -50.0f, 50.0f};
  zone.m_axBoxes = {box};
  Kovan_AudioChunk_AddAudioZones(chunks, {zone}, false);
  // The click stands where the player starts: a one-shot without a retrigger rule, it
  // starts once when a listener comes in range and never again while it stays.
  Kovan_PhononDesc click;
  click.m_uGuid = kKovanSamplePhononGuid;
  click.m_sEvent = "ui_click";
  // The position (5, -1.7, 0.5) also lies within the inner box of the sting's region below.
  click.m_xPosition = {kKovanSamplePhononPosition[0], kKovanSamplePhononPosition[1],
                       kKovanSamplePhononPosition[2]};
  Kovan_AudioChunk_AddPhonons(chunks, {click});
  Kovan_AmbienceDesc wind;
  wind.m_sDefaultStream = "ambience_wind";
  wind.m_fDefaultVolume = kKovanSampleWindVolume;
  // Heard as effects, so the effects and master volumes reach it.
  wind.m_sDefaultCategory = "effects";
  // The sting sounds once over the wind around the start, as the ambience first runs.
  Kovan_AmbienceRegionDesc start;
  start.m_sStream = "sting";
  start.m_uId = kKovanSampleRegionId;
  start.m_iPriority = 1;
  // The bounds are minimum and maximum per axis. The outer box encloses the inner one with a
  // margin of 3 on the first axis (-8 to 18 around -5 to 15) and 2 on the others.
  start.m_xInner = {-5.0f, 15.0f, -10.0f, 10.0f, -10.0f, 10.0f};
  start.m_xOuter = {-8.0f, 18.0f, -12.0f, 12.0f, -12.0f, 12.0f};
  wind.m_axRegions = {start};
  Kovan_AudioChunk_AddAmbience(chunks, wind);
}

std::vector<Kovan_EventActionDesc> Kovan_AudioSample_LevelStartActions() {
  // Kovan_AudioSample_MessageSeeds turns these actions into message entries too, so an id used
  // here also has to be listed in kMessageIds.
  constexpr uint16_t kQueuePreset = 90;
  constexpr uint16_t kQueueMusic = 107;
  constexpr uint16_t kPlayLine = 74;
  constexpr uint32_t kEngine = 1;
  // The preset's payload is its hash followed by 0x3F800000, the bits of the float 1.0, as the
  // fade time in seconds.
  return {
      Kovan_EventActionDesc{kQueueMusic, kEngine, 0.0f, 1.0f, 0, Words({H(kThemeTrack)})},
      Kovan_EventActionDesc{kPlayLine, kEngine, 0.5f, 1.0f, 0, Words({H("radio_check")})},
      Kovan_EventActionDesc{kQueuePreset, kEngine, 0.0f, 1.0f, 0, Words({H("level_tension"), 0x3F800000u})}};
}

Kovan_SeedFiles Kovan_AudioSample_RiffSeeds() {
  Kovan_WaveFileDesc xwma;
  xwma.m_sForm = "XWMA";
  xwma.m_axChunks = {{"fmt ", Kovan_WaveWriter_FormatBody(0x161, 2, 44100, 16, 18)},
                     {"dpds", Kovan_Bytes(8, 1)},
                     {"data", Kovan_Bytes(16, 2)}};
  Kovan_WaveFileDesc adpcm;
  adpcm.m_axChunks = {{"fmt ", Kovan_WaveWriter_AdpcmFormatBody(1, 22050, 7, 7)},
                      {"data", Kovan_Bytes(9, 3)}};
  // Both the 3-byte LIST and the 5-byte data have odd sizes. RIFF pads such chunks to an even
  // length, so a reader that steps over LIST by its bare size would look for "data" one byte too
  // early.
  Kovan_WaveFileDesc odd;
  odd.m_axChunks = {{"fmt ", Kovan_WaveWriter_FormatBody(1, 1, 8000, 8, 18)},
                    {"LIST", Kovan_Bytes(3, 4)},
                    {"data", Kovan_Bytes(5, 5)}};
  return {{"pcm16.wav", Kovan_AudioSample_ToneWave(8000, 64, 16)},
          {"xwma.wav", Kovan_WaveWriter_Write(xwma)},
          {"adpcm.wav", Kovan_WaveWriter_Write(adpcm)},
          {"odd.wav", Kovan_WaveWriter_Write(odd)}};
}

Kovan_SeedFiles Kovan_AudioSample_ChunkSeeds() {
  // Closed with Finish rather than FinishContainer, since the fuzz target takes the chunks without
  // the container header.
  Kovan_ChunkWriter sounds;
  AddSoundChunks(sounds);
  Kovan_ChunkWriter streams;
  Kovan_AudioChunk_AddStreams(streams, {{"short", false, Kovan_AudioSample_ToneWave(8000, 32, 8)}});
  return {{"sounds.bin", sounds.Finish()}, {"streams.bin", streams.Finish()}};
}

Kovan_SeedFiles Kovan_AudioSample_MixSeeds() {
  Kovan_ChunkWriter mixer;
  AddMixer(mixer);
  Kovan_ChunkWriter chains;
  Kovan_EffectSettingDesc wide = Kovan_EffectSetting_FirTap(24, 1.0f);
  // Replaces the whole default list of 25, tap included, so this setting is written with a count
  // of 30 and follows one of the usual size in the same chain.
  wide.m_afCoefficients.assign(30, 0.5f);
  Kovan_AudioChunk_AddEffectChains(chains, {{"muffled", {Kovan_EffectSetting_FirTap(24, 1.0f), wide}},
                                            {"flutter",
                                             {Kovan_EffectSetting_Floats(1, 0, {0.5f}),
                                              Kovan_EffectSetting_Floats(3, 0, {20.0f, 5.0f, 1.0f, 1.0f})}}});
  Kovan_ChunkWriter level;
  // Starts from the sample level's chunks and then adds a second phonon chunk and a second
  // ambience chunk to them.
  Kovan_AudioSample_AddLevelChunks(level);
  Kovan_AudioChunk_AddModuleReverb(level, 3, {1, -1, 2});
  Kovan_PhononDesc phonon;
  phonon.m_sEvent = "ui_click";
  // The same phonon twice, so both records carry an identical guid; the regions below are doubled
  // in the same way.
  Kovan_AudioChunk_AddPhonons(level, {phonon, phonon});
  Kovan_AmbienceDesc ambience;
  ambience.m_sDefaultStream = "ambience_wind";
  Kovan_AmbienceRegionDesc region;
  region.m_sStream = "sting";
  region.m_xOuter = {-5.0f, 5.0f, -5.0f, 5.0f, -5.0f, 5.0f};
  region.m_xInner = {-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f};
  ambience.m_axRegions = {region, region};
  Kovan_AudioChunk_AddAmbience(level, ambience);
  Kovan_ChunkWriter all;
  AddMixer(all);
  Kovan_AudioSample_AddLevelChunks(all);
  return {{"mixer.bin", mixer.Finish()},
          {"chains.bin", chains.Finish()},
          {"level.bin", level.Finish()},
          {"all.bin", all.Finish()}};
}

namespace {

// The audio ids in the order the "audio_messages" target indexes them.
constexpr uint16_t kMessageIds[] = {40, 90, 91, 107, 167, 74, 75, 80, 153, 173, 174};

Kovan_Bytes MessageEntry(uint16_t id, uint32_t source, const Kovan_Bytes& payload) {
  uint8_t index = 0;
  while (kMessageIds[index] != id) ++index;
  Kovan_ByteWriter out;
  // A 7-byte head (index, source, payload length) comes before the payload, so a one-word payload
  // makes an entry of 11 bytes. The length field is 16 bits wide, which limits a payload to 65535
  // bytes.
  out.U8(index).U32(source).U16(static_cast<uint16_t>(payload.size())).Raw(payload);
  return out.Bytes();
}

// Entries follow the sender byte back to back without a count; their own length fields are what
// separates them.
Kovan_Bytes MessageList(uint8_t sender, std::initializer_list<Kovan_Bytes> entries) {
  Kovan_Bytes bytes = {sender};
  for (const Kovan_Bytes& entry : entries) bytes.insert(bytes.end(), entry.begin(), entry.end());
  return bytes;
}

}  // namespace

Kovan_SeedFiles Kovan_AudioSample_MessageSeeds() {
  constexpr uint32_t kEngine = 1;
  constexpr uint32_t kSpeaker = 1000;
  Kovan_Bytes start = {0};
  for (const Kovan_EventActionDesc& action : Kovan_AudioSample_LevelStartActions()) {
    // Just the id and payload of an action are taken, so the half-second delay of the radio line
    // does not show in the seed. The three entries take 11, 11 and 15 bytes, 38 with the sender
    // byte.
    const Kovan_Bytes entry = MessageEntry(action.m_uMessageId, kEngine, action.m_xPayload);
    start.insert(start.end(), entry.begin(), entry.end());
  }
  const Kovan_Bytes tensionOverASecond = Words({H("level_tension"), 0x3F800000u});
  return {
      {"level_start", start},
      {"dialogue",
       MessageList(0, {MessageEntry(153, kSpeaker, Words({H("radio_chatter"), 1, 0xFFFF, kSpeaker, 12})),
                       MessageEntry(173, kSpeaker, Words({H("radio_check"), kSpeaker, 1, 0, 0})),
                       MessageEntry(75, kSpeaker, Words({H("radio_check")})), MessageEntry(80, kEngine, {}),
                       MessageEntry(174, kEngine, Words({H("radio_check")}))})},
      {"client_requests",
       MessageList(1, {MessageEntry(40, kEngine, Words({H("default"), 0})),
                       MessageEntry(91, kEngine, tensionOverASecond),
                       MessageEntry(107, kEngine, Words({H(kThemeTrack)})),
                       MessageEntry(167, kEngine, Kovan_AudioMessage_RegionFlags(1, 0, 1)),
                       MessageEntry(153, kSpeaker, Words({H("radio_chatter"), 0, 0xFFFF}))})},
      {"mixer_queue", MessageList(0, {MessageEntry(90, kEngine, tensionOverASecond),
                                      MessageEntry(91, kEngine, tensionOverASecond)})},
  };
}

Kovan_SeedFiles Kovan_AudioSample_LipSyncSeeds() {
  const auto entry = [](uint32_t start, uint32_t end, std::vector<Kovan_LipSyncPhoneme> phonemes) {
    return Kovan_LipSyncEntry{start, end, std::move(phonemes)};
  };
  Kovan_LipSyncTrackDesc check;
  check.m_uNameHash = H(kKovanSampleLipSyncTracks[0]);
  // The spans join without gaps, 0 to 120, 120 to 400 and 400 to 999, and the weights in each add
  // up to 1.
  check.m_axEntries = {entry(0, 120, {{1, 1.0f}}), entry(120, 400, {{35, 0.75f}, {38, 0.25f}}),
                       entry(400, 999, {{0, 1.0f}})};
  // Copied from the first track; the name and the entries are then replaced, so the other fields
  // stay equal.
  Kovan_LipSyncTrackDesc reply = check;
  reply.m_uNameHash = H(kKovanSampleLipSyncTracks[1]);
  // The later span, 500 to 900, comes first on purpose of the seed: the entries are out of time
  // order, and 41 is a phoneme outside the table.
  reply.m_axEntries = {entry(500, 900, {{41, 2.0f}}), entry(0, 300, {{2, 0.5f}, {39, 0.5f}})};
  Kovan_ChunkWriter both;
  Kovan_AudioChunk_AddLipSync(both, {check, reply});
  Kovan_LipSyncTrackDesc overfull = check;
  // The track still holds the three entries copied from check, one more than it declares.
  overfull.m_iDeclaredCount = 2;
  Kovan_ChunkWriter refused;
  Kovan_AudioChunk_AddLipSync(refused, {overfull});
  return {{"tracks.bin", both.Finish()}, {"overfull.bin", refused.Finish()}};
}

Kovan_SeedFiles Kovan_AudioSample_LevelStateSeeds() {
  Kovan_MusicPlayerStateDesc theme;
  theme.m_fPosition = 3.5f;
  theme.m_uTrackHash = H(kThemeTrack);
  theme.m_afLevels[1] = 0.25f;
  theme.m_oNextStart = 2.0f;
  Kovan_MusicStateDesc music;
  music.m_aoPlayers[0] = theme;
  music.m_uRequestKey = H(kThemeTrack);
  // The second hash belongs to no track of the sample level, so the queue mixes a known and an
  // unknown request; the dialogue states below do the same with "no such event".
  music.m_auQueue = {H(kThemeTrack), H("unknown track")};
  constexpr uint32_t kRegionOff = 0;
  Kovan_ChunkWriter playing;
  Kovan_LevelStateChunk_AddMusic(playing, Kovan_MusicState_Write(music));
  Kovan_LevelStateChunk_AddZones(playing, {kRegionOff});
  Kovan_LevelStateChunk_AddDialogue(playing, {{H("radio_chatter"), 0}, {H("no such event"), 3}});
  Kovan_ChunkWriter mismatched;
  // Three flags, while the sample level has a single region.
  Kovan_LevelStateChunk_AddZones(mismatched, {1, 1, 1});
  Kovan_MusicStateDesc later;
  later.m_uVersion = 3;
  Kovan_LevelStateChunk_AddMusic(mismatched, Kovan_MusicState_Write(later));
  return {{"playing.bin", Kovan_LevelState_Finish(playing)}, {"mismatched.bin", Kovan_LevelState_Finish(mismatched)}};
}
