/*
 * Keeps two global hooks through which the chains reach the world; the link is held by address and
 * must outlive its use, a null link selects the empty one, and callers test the entity ray for
 * null.
 */
#include "engine/anim/chains/Kovan_Animation_ChainWorldLink.h"

namespace {

const Kovan_Anim_ChainWorldLink kNoLink{};
const Kovan_Anim_ChainWorldLink* g_pxLink = &kNoLink;
Kovan_Anim_ChainEntityRay g_pfnEntityRay = nullptr;

}  // namespace

void Kovan_Animation_SetChainWorldLink(const Kovan_Anim_ChainWorldLink* link) {
  g_pxLink = link != nullptr ? link : &kNoLink;
}

const Kovan_Anim_ChainWorldLink& Kovan_Animation_GetChainWorldLink() { return *g_pxLink; }

void Kovan_Animation_SetChainEntityRay(Kovan_Anim_ChainEntityRay cast) { g_pfnEntityRay = cast; }

Kovan_Anim_ChainEntityRay Kovan_Animation_GetChainEntityRay() { return g_pfnEntityRay; }
