#include "tools/sample/Kovan_SampleMenus.h"

#include "engine/core/Kovan_Hash.h"
#include "tools/chunks/Kovan_TextChunkWriter.h"
#include "tools/gui/Kovan_GuiSampleMenus.h"

namespace {

constexpr uint32_t kMenuTextTable = 0x33155F;

}  // namespace

std::vector<Kovan_SampleFile> Kovan_SampleContent_BuildMenus() {
  Kovan_ChunkWriter texts;
  Kovan_TextChunk_AddHashed(texts, 2, kMenuTextTable,
                            {{Kovan_Hash_NameNoCase("FE_Play"), u"Play"},
                             {Kovan_Hash_NameNoCase("FE_Quit"), u"Quit"},
                             {Kovan_Hash_NameNoCase("FE_Subtitles"), u"Subtitles"}});
  Kovan_ChunkWriter sounds;
  Kovan_GuiSample_AddSounds(sounds);
  Kovan_ChunkWriter frontEnd;
  Kovan_GuiSample_AddFrontEnd(frontEnd);
  return {{"Misc\\Menu\\Menu_en.kvr", texts.FinishContainer()},
          {"GUIMenu\\GUIAudio.kvr", sounds.FinishContainer()},
          {"GUIMenu\\FE_Main.gui", frontEnd.FinishContainer()}};
}
