/*
 * Loads and stores a shadow block with the same field order both ways, reading into a local copy
 * that replaces the caller's only once the stream is known to be good.
 */
#include "engine/render/deferred/Kovan_ShadowSettingsStream.h"

#include "engine/core/stream/Kovan_Stream.h"

bool Kovan_ShadowSettings_Read(Kovan_Stream& stream, Kovan_ShadowSettings* settings) {
  uint32_t version = 0;
  Kovan_ShadowSettings read;
  stream.ReadUInt32(version)
      .ReadUInt32(read.m_uFlags)
      .ReadFloat(read.m_fStrength)
      .ReadFloat(read.m_fHeightOffset);
  // Version 0 blocks hold no softness and keep this 1.
  read.m_fSoftness = 1.0f;
  if (version >= 1) stream.ReadFloat(read.m_fSoftness);
  if (stream.IsInError()) return false;
  *settings = read;
  return true;
}

void Kovan_ShadowSettings_Write(Kovan_Stream& stream, const Kovan_ShadowSettings& settings) {
  stream.WriteUInt32(kKovanShadowSettingsVersion)
      .WriteUInt32(settings.m_uFlags)
      .WriteFloat(settings.m_fStrength)
      .WriteFloat(settings.m_fHeightOffset)
      .WriteFloat(settings.m_fSoftness);
}
