#pragma once
// The sample's sentry gun as a human takes it: a one-bone hierarchy "SampleSentryGun" with
// the two markers the mount moves read ("characterstart", where a character steps up to
// the gun, and "characterattach", where it stands while on it; both behind the gun, in its
// own space), and the resource set "Sample.SentryGun" (actor category) that names the
// hierarchy as the gun's model and gives the gun the sample rifle, whose turret table the
// mount moves play. The gun draws no mesh of its own.

#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

inline constexpr const char* kKovanSampleSentryModel = "SampleSentryGun";
inline constexpr const char* kKovanSampleSentrySet = "Sample.SentryGun";
// The markers' distances behind the gun.
inline constexpr float kKovanSampleSentryStartBehind = 1.2f;
inline constexpr float kKovanSampleSentryAttachBehind = 0.7f;

// The soldier the level's logic sends onto the gun when the level's start event fires
// (the order 0x8046: the gun, and to stay on it when it runs empty).
inline constexpr uint32_t kKovanSampleSentryGunGuid = 101250;
inline constexpr uint32_t kKovanSampleSentryGunner = 100002;
std::vector<Kovan_EventActionDesc> Kovan_SampleSentry_ManActions();

// The hierarchy and its markers (the animation chunks).
void Kovan_SampleSentry_AddChunks(Kovan_ChunkWriter& chunks);
void Kovan_SampleSentry_AddProperties(std::vector<Kovan_PropertyCategoryDesc>& categories);
