/*
 * Passes view queries on to the installed link, which is held by address and must stay alive until
 * it is replaced.
 */
#include "engine/world/types/Kovan_LocalViews.h"

namespace {

const Kovan_LocalViewsLink* g_pxLink = nullptr;

}  // namespace

void Kovan_LocalViews_SetLink(const Kovan_LocalViewsLink* link) { g_pxLink = link; }

bool Kovan_LocalViews_HasLink() { return g_pxLink != nullptr; }

const Kovan_LocalViewsLink* Kovan_LocalViews_Link() { return g_pxLink; }

int32_t Kovan_LocalViews_Count() {
  return g_pxLink != nullptr && g_pxLink->GetViewCount != nullptr ? g_pxLink->GetViewCount() : 0;
}

bool Kovan_LocalViews_Get(int32_t index, Kovan_LocalView* view) {
  // With no link or no entry, the caller's view is left unwritten.
  return g_pxLink != nullptr && g_pxLink->GetView != nullptr && g_pxLink->GetView(index, view);
}
