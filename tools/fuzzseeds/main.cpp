// kovan_fuzzseeds OUTDIR: writes the seed corpus of every fuzz target that has one, a
// folder per target under OUTDIR, with the writers the tests use. tests/fuzz/write-corpus
// runs it into tests/fuzz/corpus; run that again when a format or a writer changes.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/anim/Kovan_AnimFuzzSeeds.h"
#include "tools/audio/Kovan_AudioSampleContent.h"
#include "tools/characters/Kovan_CharacterSeeds.h"
#include "tools/chunks/Kovan_CutsceneEntityRecordWriter.h"
#include "tools/chunks/Kovan_PlacedEffectSeeds.h"
#include "tools/cutscene/Kovan_CutsceneSamples.h"
#include "tools/fonts/Kovan_FontSeeds.h"
#include "tools/fuzzseeds/Kovan_AISeeds.h"
#include "tools/fuzzseeds/Kovan_FileSeeds.h"
#include "tools/fuzzseeds/Kovan_GameSeeds.h"
#include "tools/fuzzseeds/Kovan_HumanClientSeeds.h"
#include "tools/fuzzseeds/Kovan_LevelTextSeeds.h"
#include "tools/fuzzseeds/Kovan_MatchSeeds.h"
#include "tools/fuzzseeds/Kovan_PopulationSeeds.h"
#include "tools/fuzzseeds/Kovan_PromptSeeds.h"
#include "tools/fuzzseeds/Kovan_WorldSeeds.h"
#include "tools/fx/Kovan_BotanicalChunkWriter.h"
#include "tools/fx/Kovan_EnvironmentChunkWriter.h"
#include "tools/fx/Kovan_SFXFuzzSeeds.h"
#include "tools/items/Kovan_ItemSeeds.h"
#include "tools/movie/Kovan_MovieSeeds.h"
#include "tools/nav/Kovan_NavFuzzSeeds.h"
#include "tools/netseeds/Kovan_NetSeeds.h"
#include "tools/netseeds/Kovan_OnlineSeeds.h"
#include "tools/profile/Kovan_ProfileImage.h"
#include "tools/render/Kovan_FsfxSeeds.h"
#include "tools/render/Kovan_RenderSeeds.h"
#include "tools/textures/Kovan_TextureCorpus.h"

namespace {

// Pairs a corpus folder with the function that fills it. The builder is held as a plain function
// pointer, so the table can be constexpr and nothing is built until main reaches that row.
struct TargetSeeds {
  const char* m_pcTarget;  // the fuzz target's name, its corpus folder
  // Takes no arguments and returns its files by value, as (name, bytes) entries that WriteFiles
  // unpacks. A builder that needs parameters must be wrapped in a function without any before it
  // can stand here.
  Kovan_SeedFiles (*m_pfnBuild)();
};

// main walks these rows from top to bottom and stops at the first one that cannot be written, so
// the rows after a failure get no files in that run. Keep the names unique: two rows with one name
// would share a folder, and files of the same name would overwrite each other. The name is joined
// to OUTDIR as a path, so it must be a valid folder name. A new target needs its seeds header
// included above and one row here.
constexpr TargetSeeds kTargets[] = {
    {"chunk_walk", Kovan_FileSeeds_ChunkWalk},
    {"chunk_reader", Kovan_FileSeeds_ChunkReader},
    {"container", Kovan_FileSeeds_Container},
    {"curve_reader", Kovan_FileSeeds_CurveReader},
    {"boxtree_reader", Kovan_FileSeeds_BoxTreeReader},
    {"phen", Kovan_FileSeeds_Phen},
    {"shap", Kovan_FileSeeds_Shap},
    {"shpd", Kovan_FileSeeds_Shpd},
    {"atrt", Kovan_FileSeeds_Atrt},
    {"nav1", Kovan_NavFuzzSeeds_Nav1},
    {"axat", Kovan_NavFuzzSeeds_Axat},
    {"parameter_tree", Kovan_NavFuzzSeeds_ParameterTree},
    {"game_parameter_blocks", Kovan_NavFuzzSeeds_GameParameterBlocks},
    {"console_line", Kovan_FileSeeds_ConsoleLine},
    {"game_profile", Kovan_ProfileSeeds_Profiles},
    {"game_checkpoint", Kovan_ProfileSeeds_Checkpoints},
    {"game_command_line", Kovan_ProfileSeeds_CommandLines},
    {"game_menu_path", Kovan_ProfileSeeds_MenuPaths},
    {"gui_menu", Kovan_FileSeeds_GuiMenu},
    {"cutscene", Kovan_CutsceneSample_FuzzSeeds},
    {"cutscene_entity", Kovan_CutsceneEntitySeeds},
    {"movie_file", Kovan_MovieSeeds_MovieFiles},
    {"entity_record", Kovan_WorldSeeds_EntityRecord},
    {"logic_records", Kovan_WorldSeeds_LogicRecords},
    {"level_text", Kovan_LevelTextSeeds_Records},
    {"box_region_set", Kovan_LevelTextSeeds_BoxRegionSets},
    {"nav_records", Kovan_WorldSeeds_NavRecords},
    {"placed_effects", Kovan_PlacedEffectSeeds_Records},
    {"smsg", Kovan_WorldSeeds_Smsg},
    {"smgm", Kovan_WorldSeeds_Smgm},
    {"level_restore", Kovan_WorldSeeds_LevelRestore},
    {"ragd", Kovan_WorldSeeds_Ragd},
    {"iktm", Kovan_WorldSeeds_Iktm},
    {"shape_list", Kovan_WorldSeeds_ShapeList},
    {"shape_volumes", Kovan_WorldSeeds_ShapeVolumes},
    {"rigid_body_record", Kovan_WorldSeeds_RigidBodyRecord},
    {"path_mover_record", Kovan_WorldSeeds_PathMoverRecord},
    {"world_payloads", Kovan_WorldSeeds_WorldPayloads},
    {"pfx_templates", Kovan_WorldSeeds_PfxTemplates},
    {"pfx_spawn_volume", Kovan_WorldSeeds_PfxSpawnVolume},
    {"fx_chunks", Kovan_SFXFuzzSeeds_Chunks},
    {"fx_messages", Kovan_SFXFuzzSeeds_Messages},
    {"env_chunks", Kovan_EnvChunk_FuzzSeeds},
    {"env_payloads", Kovan_EnvMessage_FuzzSeeds},
    {"foliage_chunks", Kovan_BotanicalChunk_FuzzSeeds},
    {"render_chunks", Kovan_RenderSeeds_LookChunks},
    {"pc_render", Kovan_RenderSeeds_PcRender},
    {"lighting_chunks", Kovan_RenderSeeds_LightingChunks},
    {"fog_stream", Kovan_RenderSeeds_FogStream},
    {"shadow_settings", Kovan_RenderSeeds_ShadowSettings},
    {"anim_chunks", Kovan_AnimFuzz_ChunkSeeds},
    {"move_messages", Kovan_AnimFuzz_MoveSeeds},
    {"riff", Kovan_AudioSample_RiffSeeds},
    {"audio_chunks", Kovan_AudioSample_ChunkSeeds},
    {"audio_mix", Kovan_AudioSample_MixSeeds},
    {"audio_messages", Kovan_AudioSample_MessageSeeds},
    {"audio_level_state", Kovan_AudioSample_LevelStateSeeds},
    {"lipsync_chunks", Kovan_AudioSample_LipSyncSeeds},
    {"texture_file", Kovan_TextureCorpus_FileSeeds},
    {"texture_stream", Kovan_TextureCorpus_StreamSeeds},
    {"font_chunks", Kovan_FontSeeds_FontChunks},
    {"fsx2", Kovan_FsfxSeeds_Fsx2},
    {"text_effect", Kovan_FontSeeds_TextEffects},
    {"net_packed_header", Kovan_NetSeeds_PackedHeaders},
    {"net_packets", Kovan_NetSeeds_Packets},
    {"net_decode_stream", Kovan_NetSeeds_Streams},
    {"net_batch_dispatch", Kovan_NetSeeds_DispatcherBatches},
    {"online_tcp_frames", Kovan_OnlineSeeds_TcpFrames},
    {"online_lobby", Kovan_OnlineSeeds_LobbyMessages},
    {"online_search_records", Kovan_OnlineSeeds_SearchRecords},
    {"online_party", Kovan_OnlineSeeds_PartyMessages},
    {"online_lobby_rejoin", Kovan_OnlineSeeds_LobbyRejoins},
    {"game_records", Kovan_GameSeeds_Records},
    {"game_chunks", Kovan_GameSeeds_Chunks},
    {"actor_records", Kovan_CharacterSeeds_ActorRecords},
    {"character_records", Kovan_CharacterSeeds_CharacterRecords},
    {"human_records", Kovan_CharacterSeeds_HumanRecords},
    {"human_type_records", Kovan_CharacterSeeds_HumanTypeRecords},
    {"sentry_records", Kovan_CharacterSeeds_SentryRecords},
    {"human_client_messages", Kovan_HumanClientSeeds_Messages},
    {"player_moves", Kovan_HumanClientSeeds_PlayerMoves},
    {"mantle_start", Kovan_HumanClientSeeds_MantleStarts},
    {"kill_move_payloads", Kovan_HumanClientSeeds_KillMovePayloads},
    {"ai_cover_starts", Kovan_HumanClientSeeds_AiCoverStarts},
    {"agent_records", Kovan_CharacterSeeds_AgentRecords},
    {"damage_payloads", Kovan_GameSeeds_DamagePayloads},
    {"match_payloads", Kovan_MatchSeeds_Payloads},
    {"throw_payloads", Kovan_GameSeeds_ThrowPayloads},
    {"prompt_use_payloads", Kovan_PromptSeeds_UsePayloads},
    {"game_effect_messages", Kovan_GameSeeds_EffectMessages},
    {"population_records", Kovan_PopulationSeeds_Records},
    {"population_payloads", Kovan_PopulationSeeds_Payloads},
    {"waypoint_block", Kovan_AISeeds_WaypointBlocks},
    {"game_agent", Kovan_AISeeds_GameAgent},
    {"gamescene_behaviours", Kovan_AISeeds_GamesceneBehaviours},
    {"item_records", Kovan_ItemSeeds_Records},
    {"throw_requests", Kovan_ItemSeeds_ThrowRequests},
};

// Writes one target's files into its folder and reports whether that worked. A file of the same
// name is replaced and other files in the folder are left alone, so a seed that was renamed or
// dropped stays on disk until someone deletes it. An empty list writes nothing and returns true.
bool WriteFiles(const std::filesystem::path& folder, const Kovan_SeedFiles& files) {
  std::error_code error;
  // The overload with an error code does not throw, and a folder that already exists is no error.
  // The code itself is not read: if the folder is missing, opening the first file below fails and
  // is reported there.
  std::filesystem::create_directories(folder, error);
  for (const auto& [name, bytes] : files) {
    // Binary mode keeps the bytes exact; in text mode Windows would turn each 0x0A into 0x0D 0x0A
    // and corrupt the seed. Opening also truncates, so a shorter seed leaves no tail of a longer
    // old one.
    std::ofstream out(folder / name, std::ios::binary);
    // The stream takes chars and a signed count, hence the two casts. A seed of zero bytes is
    // valid and leaves an empty file.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open sets the stream's fail state and the write above then does nothing, so one
    // test after both is enough to catch a file that could not be opened.
    if (!out) {
      std::fprintf(stderr, "kovan_fuzzseeds: cannot write %s\n", (folder / name).c_str());
      return false;
    }
  }
  // Reached only when no file failed; the first failure returns early and leaves the files before
  // it in place.
  return true;
}

}  // namespace

// Exit codes let a calling script tell the cases apart: 0 when all folders are written, 1 when a
// file could not be written, 2 when the arguments are wrong.
int main(int argc, char** argv) {
  // argv[0] is the program, so exactly one argument means argc is 2. The test also guards the use
  // of argv[1] below.
  if (argc != 2) {
    std::fprintf(stderr, "usage: kovan_fuzzseeds OUTDIR\n");
    return 2;
  }
  for (const TargetSeeds& target : kTargets) {
    // The builder runs before WriteFiles is entered, and its result is a temporary that dies at
    // the end of this statement, so one target's seeds are in memory at a time. With OUTDIR "out"
    // the row "riff" goes to out/riff. The message was already printed by WriteFiles, so main only
    // sets the exit code.
    if (!WriteFiles(std::filesystem::path(argv[1]) / target.m_pcTarget, target.m_pfnBuild())) return 1;
  }
  return 0;
}
