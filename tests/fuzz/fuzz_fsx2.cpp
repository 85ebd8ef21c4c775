// Loads arbitrary bytes as a level file's full-screen effect chunks ("FSX2" definitions,
// the "AFSO" substitution table) through the chunk dispatcher, then runs every loaded
// effect on an active list: started, enveloped, stepped, ordered and stopped, with the
// substitution set on and off. No input may read outside its chunk, keep a definition
// that failed to read, or leave an entry that an ordering walk cannot reach.
#include <cstddef>
#include <cstdint>

#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"
#include "engine/render/Kovan_Render_LoadLog.h"
#include "engine/render/fsfx/Kovan_Fsfx_ActiveList.h"
#include "engine/render/fsfx/Kovan_Fsfx_Definition.h"
#include "engine/render/fsfx/Kovan_Fsfx_Registry.h"
#include "tests/fuzz/support/Kovan_FuzzContent.h"

namespace {

constexpr uint32_t kProbedHashes[] = {1, 2, 5, 11, 12, 13, 14, 0xFFFFFFFF};

void StartOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  Kovan_Fuzz_ContentRoot();
  Kovan_ChunkLog_SetSink([](const Kovan_ChunkLogEvent&) {});
  Kovan_Render_SetLoadLogQuiet(true);
}

void Exercise(Kovan_Fsfx_ActiveList& list) {
  for (uint32_t hash : kProbedHashes) {
    list.StartEffect(hash, 1.0f, 0.5f);
    list.StartEnvelope(hash + 1, 1.0f, 0.0f, 0.25f, 0.25f, 0.25f);
    if (const Kovan_Fsfx_Definition* definition = Kovan_Fsfx_FindDefinition(hash)) {
      for (const auto& element : definition->m_axElements) element->GetTextureSlot(0);
    }
  }
  for (int32_t step = 0; step < 4; ++step) list.Update(0.3f);
  list.RenderOrder();
  for (uint32_t hash : kProbedHashes) list.StopEffect(hash);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartOnce();
  if (!Kovan_Fuzz_WriteContainer(data, size)) return 0;
  Kovan_Fsfx_Init();
  Kovan_ResourceGroup_Begin(1, "Level", 3);
  Kovan_Resource_LoadFilePlain(kKovanFuzzInputName);
  Kovan_Fsfx_ActiveList* list = Kovan_Fsfx_CreateActiveList(0);
  Exercise(*list);
  Kovan_Fsfx_SetSubstitutionSet(5);
  Exercise(*list);
  Kovan_ResourceGroup_Release(1);
  list->RenderOrder();
  Kovan_Fsfx_DestroyAllActiveLists();
  Kovan_ResourceGroup_Shutdown();
  Kovan_Fsfx_Shutdown();
  return 0;
}
