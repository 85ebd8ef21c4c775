// Feeds arbitrary bytes to the behaviour parameter readers with the game's block kinds
// (1000 to 1003) installed: the first byte picks the tree form, the old form or a single
// block, the rest is the record. Whatever is built is saved again, sent message 67 with
// the input's bytes as payload and deleted. No version of any kind may read outside the
// data or leak a half-built tree.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/ai/BH_AIParamsBlocks.h"
#include "zell/params/Zell_BehaviourParams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Zell_Params_SetGameFactory(BH_AIFactory_CreateParams);
  Kovan_BufferStream stream(data + 1, size - 1);
  bool ok = true;
  std::unique_ptr<Zell_BehaviourParams> block;
  switch (data[0] % 3) {
    case 0:
      block.reset(Zell_Params_LoadTree(stream, &ok));
      break;
    case 1:
      block.reset(Zell_Params_LoadTreeOld(stream));
      break;
    default:
      block.reset(Zell_Params_LoadOne(stream));
      break;
  }
  if (block == nullptr) return 0;
  Kovan_BufferStream saved(4096);
  Zell_Params_SaveTree(block.get(), saved);
  Kovan_Message message{};
  message.m_uId = kZellMessageSetNodeParams;
  message.m_pPayload = const_cast<uint8_t*>(data);
  message.m_uLength = static_cast<uint32_t>(size);
  block->HandleMessageTree(message);
  return 0;
}
