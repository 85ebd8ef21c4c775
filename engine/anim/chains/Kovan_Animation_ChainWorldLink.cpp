#include "engine/anim/chains/Kovan_Animation_ChainWorldLink.h"

namespace {

const Kovan_Anim_ChainWorldLink kNoLink{};
const Kovan_Anim_ChainWorldLink* g_pxLink = &kNoLink;

}  // namespace

void Kovan_Animation_SetChainWorldLink(const Kovan_Anim_ChainWorldLink* link) {
  g_pxLink = link != nullptr ? link : &kNoLink;
}

const Kovan_Anim_ChainWorldLink& Kovan_Animation_GetChainWorldLink() { return *g_pxLink; }
