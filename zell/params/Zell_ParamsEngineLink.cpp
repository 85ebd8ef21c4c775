/*
 * Gives the engine a table of four functions that handle blocks as void pointers and cast them
 * back to Zell_BehaviourParams. The table is a constant with static lifetime, so the pointer
 * passed at installation stays valid.
 */
#include "zell/params/Zell_ParamsEngineLink.h"

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/types/Kovan_BehaviourParamsLink.h"
#include "zell/params/Zell_BehaviourParams.h"

namespace {

bool Load(Kovan_Stream& stream, int32_t form, void** block) {
  bool ok = true;
  Zell_BehaviourParams* params = nullptr;
  if (form == kKovanParamsFormCurrent) {
    params = Zell_Params_LoadTree(stream, &ok);
  } else if (form == kKovanParamsFormOlder) {
    params = Zell_Params_LoadTreeOld(stream);
  } else {
    params = Zell_Params_LoadOne(stream);
  }
  *block = params;
  // Just the current form can clear ok; for the others the stream's state alone decides. The
  // result can be true with a null block.
  return ok && !stream.IsInError();
}

void Save(const void* block, Kovan_Stream& stream) {
  Zell_Params_SaveTree(static_cast<const Zell_BehaviourParams*>(block), stream);
}

bool HandleMessage(void* block, const Kovan_Message& message) {
  return static_cast<Zell_BehaviourParams*>(block)->HandleMessageTree(message);
}

// Deleting null does nothing; otherwise the virtual destructor takes the subtree too.
void Destroy(void* block) { delete static_cast<Zell_BehaviourParams*>(block); }

const Kovan_BehaviourParamsLink kLink{&Load, &Save, &HandleMessage, &Destroy};

}  // namespace

void Zell_Params_InstallEngineLink() { Kovan_BehaviourParams_SetLink(&kLink); }

void Zell_Params_RemoveEngineLink() { Kovan_BehaviourParams_SetLink(nullptr); }
