/*
 * Keeps pixel shaders in one map, built on first use and keyed by permutation word. A shader the
 * map has taken stays in it until clearing releases it; one refused for a duplicate word remains
 * the caller's to release.
 */
#include "engine/render/lighting/Kovan_PC_MaterialShaderStore.h"

#include <map>

#include "engine/render/Kovan_PC_Release.h"
#include "platform/gfx/Kovan_D3D9Device.h"

namespace {

std::map<uint32_t, IDirect3DPixelShader9*>& Store() {
  static std::map<uint32_t, IDirect3DPixelShader9*> store;
  return store;
}

}  // namespace

bool Kovan_PC_MaterialShaderInsert(uint32_t permutationWord, IDirect3DPixelShader9* shader) {
  return Store().try_emplace(permutationWord, shader).second;
}

IDirect3DPixelShader9* Kovan_PC_MaterialShaderFind(uint32_t permutationWord) {
  auto entry = Store().find(permutationWord);
  return entry != Store().end() ? entry->second : nullptr;
}

int32_t Kovan_PC_MaterialShaderCount() { return static_cast<int32_t>(Store().size()); }

void Kovan_PC_MaterialShaderClear() {
  for (auto& [word, shader] : Store()) Kovan_PC_Release(shader);
  Store().clear();
}
