// Feeds arbitrary bytes to the IK template reader: the first byte picks the chunk
// version (-1 to 1), the rest is the chunk body. An accepted template is instantiated on
// an instance without a skeleton and its chains are dropped again; a refused one must
// leave nothing registered. No input may read outside the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/anim/Kovan_AnimationLoadLog.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/chains/Kovan_Animation_ChainSystem.h"
#include "engine/anim/chains/Kovan_Animation_IkTemplate.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_BufferStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Kovan_Animation_SetLoadLogQuiet(true);
  const int32_t version = static_cast<int32_t>(data[0] % 3) - 1;
  Kovan_BufferStream stream(data + 1, size - 1);
  char name[128] = {};
  Kovan_BufferStream peek(data + 1, size - 1);
  peek.ReadPaddedText(name, sizeof(name));
  const bool loaded = Kovan_Animation_IkTemplate_Load(stream, version, static_cast<int64_t>(size - 1));
  const Kovan_Animation_IkTemplate* ik = Kovan_Animation_IkTemplate_Find(Kovan_Hash_NameNoCase(name));
  if (loaded != (ik != nullptr)) std::abort();
  if (ik != nullptr) {
    Kovan_Animation_HierarchyInstance instance(0u);
    Kovan_Animation_ChainSystem system;
    ik->Instantiate(system, instance);
  }
  Kovan_Animation_IkTemplates_Shutdown();
  return 0;
}
