/*
 * Holds the one set of audio stores, built on the first call.
 */
#include "engine/audio/Kovan_AudioStores.h"

Kovan_AudioStores::Kovan_AudioStores() = default;

Kovan_AudioStores::~Kovan_AudioStores() = default;

Kovan_AudioStores& Kovan_AudioStores_Get() {
  static Kovan_AudioStores stores;
  return stores;
}
