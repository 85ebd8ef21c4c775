/*
 * Steps a damped spring at the tip of each drawn plant and applies the discrete state switches
 * that select its models. Update walks the groups, packs each one that can sway into an UpdateJob
 * and runs it on the job channel or inline. RunJob then gathers affectors once for the group and
 * loads, steps and stores each drawn instance's spring. The jobs hold raw pointers into the
 * system's sets and groups and may write into the locked sway buffer, so Update waits for them
 * before unlocking, and Reset and Shutdown drain the channel before releasing data.
 */
#include "engine/fx/Kovan_Botanical.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/app/jobs/Kovan_JobChannel.h"
#include "engine/fx/Kovan_BotanicalAffectors.h"
#include "engine/fx/Kovan_BotanicalBuffers.h"
#include "engine/fx/Kovan_BotanicalPasses.h"
#include "engine/fx/Kovan_BotanicalRender.h"
#include "engine/fx/Kovan_FoliageFade.h"
#include "platform/kernel/Kovan_Thread.h"

namespace {

// In seconds. The step divides by dt to rebuild the velocity, so a dt of 0 must not reach it.
constexpr float kShortestStep = 0.001f;
constexpr char16_t kThreadedSwitch[] = u"CPU.MultiThreading.Botanical.MultiThreadedUpdate";

// One group's step, copied into a channel slot (this build's size, not a fixed one).
struct UpdateJob {
  float m_fDt = 0.0f;
  Kovan_Botanical_Group* m_pxGroup = nullptr;
  // Borrowed, like the group and the set. They stay valid because Update does not return before
  // its jobs have finished.
  const Kovan_Botanical_InteractiveParams* m_pxParams = nullptr;
  const Kovan_Botanical_Set* m_pxSet = nullptr;
  uint8_t* m_pSwayCursor = nullptr;  // the group's first sway entry, when the job writes offsets
  bool m_bAffectors = false;
  bool m_bWind = false;
};
static_assert(std::is_trivially_copyable_v<UpdateJob>, "jobs are copied into channel slots");

struct Globals {
  Kovan_JobChannel* m_pxChannel = nullptr;
  bool m_bThreaded = true;
  float m_fFade = 1.0f;
  bool m_bHasLastSwitch = false;
  Kovan_Botanical_Range m_xLastSwitch;
};

// Built on first use and kept for the whole run, so the address of the threading flag given to the
// console stays good.
Globals& TheGlobals() {
  static Globals globals;
  return globals;
}

// The record's spring state: tip offset then velocity, six floats at the layout's offset.
void LoadSpring(const uint8_t* at, Kovan_Vector3* tip, Kovan_Vector3* velocity) {
  // Copied bytewise because the record is a plain byte array and the layout's offset need not be
  // aligned for floats.
  std::memcpy(tip, at, sizeof(Kovan_Vector3));
  std::memcpy(velocity, at + sizeof(Kovan_Vector3), sizeof(Kovan_Vector3));
}

void StoreSpring(uint8_t* at, const Kovan_Vector3& tip, const Kovan_Vector3& velocity) {
  std::memcpy(at, &tip, sizeof(Kovan_Vector3));
  std::memcpy(at + sizeof(Kovan_Vector3), &velocity, sizeof(Kovan_Vector3));
}

// Multiplies by the transposed matrix, the opposite direction to WriteSwayOffset. For a pure
// rotation that is the inverse; a scale is not divided out but multiplies the force, so matrix
// bytes of 64 on the diagonal (64 / 32 = 2) double it.
Kovan_Vector3 ToInstanceFrame(const Kovan_Botanical_Instance& instance, const Kovan_Vector3& force) {
  Kovan_Vector3 local;
  const float f[3] = {force.x, force.y, force.z};
  for (int32_t r = 0; r < 3; ++r) {
    local.x += f[r] * instance.Element(r, 0);
    local.y += f[r] * instance.Element(r, 1);
    local.z += f[r] * instance.Element(r, 2);
  }
  return local;
}

// Sums the world-space pushes at one instance. The result stays zero when neither flag is set, and
// the spring then just settles towards rest.
Kovan_Vector3 ExternalForce(const UpdateJob& job, const Kovan_Vector3& position,
                            const Kovan_Botanical_Affector* const* affectors, int32_t count) {
  Kovan_Vector3 force;
  if (job.m_bAffectors)
    force = Kovan_Botanical_AffectorForce(position, job.m_pxSet->m_fRadius, affectors, count);
  if (job.m_bWind) force = force + Kovan_Botanical_WindForce(position);
  return force;
}

constexpr size_t kSwayEntryBytes = 16;
constexpr size_t kSwayInstanceBytes = 4 * kSwayEntryBytes;

// The tip's offset turned into the world by the instance's matrix, into the four entries
// of the instance's imposter quad.
void WriteSwayOffset(const Kovan_Botanical_Instance& instance, const Kovan_Vector3& tip, uint8_t* at) {
  const float s[3] = {tip.x, tip.y, tip.z};
  float offset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) offset[r] += instance.Element(r, c) * s[c];
  // The four corners get the same offset. The fourth float stays 0 and fills the 16-byte entry.
  for (size_t corner = 0; corner < 4; ++corner) std::memcpy(at + kSwayEntryBytes * corner, offset, sizeof(offset));
}

// Null means the job writes no offsets: the set has no imposters, the buffer could not be locked,
// or the group has no quads. Otherwise a group with base vertex 1000 and offset 40 starts at byte
// 16 * 1040 = 16640, and its instance 3 lies 3 * 64 = 192 bytes further on.
uint8_t* SwayCursor(const Kovan_Botanical_Set& set, const Kovan_Botanical_Group& group, uint8_t* locked) {
  if (!set.m_bImposters || locked == nullptr || group.m_uVertexCount == 0) return nullptr;
  return locked + kSwayEntryBytes * (size_t{group.m_uBaseVertex} + group.m_uVertexOffset);
}

// Needs no lock of its own: a group is handed to one job per update, and the job changes just that
// group's records, drawn flags and quad entries.
void RunJob(const UpdateJob& job) {
  const Kovan_Botanical_Affector* affectors[kKovanBotanicalGatherCapacity];
  int32_t count = 0;
  if (job.m_bAffectors) {
    count =
        Kovan_Botanical_GatherAffectors(job.m_pxGroup->m_xBounds, kKovanBotanicalGatherCapacity, affectors);
  }
  Kovan_Botanical_Group& group = *job.m_pxGroup;
  const uint32_t spring = group.m_xLayout.m_uSpring;
  for (uint32_t i = 0; i < group.m_uStateCount; ++i) {
    Kovan_Botanical_Instance& instance = group.m_axInstances[i];
    // An instance that was not drawn keeps its spring frozen where it was, and its sway entries
    // are left untouched.
    if (instance.m_uDrawn == 0) continue;
    uint8_t* state = group.StateRecord(i) + spring;
    Kovan_Vector3 tip, velocity;
    LoadSpring(state, &tip, &velocity);
    const Kovan_Vector3 force = ExternalForce(job, instance.m_xPosition, affectors, count);
    Kovan_Botanical_StepSpring(*job.m_pxParams, instance, force, job.m_fDt, &tip, &velocity);
    StoreSpring(state, tip, velocity);
    if (job.m_pSwayCursor != nullptr) WriteSwayOffset(instance, tip, job.m_pSwayCursor + kSwayInstanceBytes * i);
    // Cleared last, so the instance is skipped from now on until the drawing marks it again.
    instance.m_uDrawn = 0;
  }
}

void RunSlot(void* record) { RunJob(*static_cast<const UpdateJob*>(record)); }

// Runs what is queued on this thread, then waits for what the workers hold.
void WaitAll(Kovan_JobChannel& channel) {
  UpdateJob job;
  // The waiting thread takes queued jobs itself instead of idling, then yields until nothing is
  // pending.
  while (channel.TakeRecord(&job)) {
    RunJob(job);
    channel.FinishRecord();
  }
  while (channel.GetPending() != 0) Kovan_Thread_Yield();
}

bool SwaysWithSpring(const Kovan_Botanical_Group& group) {
  const Kovan_Botanical_StateLayout& layout = group.m_xLayout;
  // The 24 bytes of spring must fit in the record: with a stride of 32 an offset of 8 just fits
  // and 12 does not. The sum is 64-bit so a huge offset cannot wrap round and pass. RunJob indexes
  // instances by state count, hence the last test.
  return group.m_uStateCount > 0 && layout.m_uSpring != kKovanBotanicalNone &&
         uint64_t{layout.m_uSpring} + 2 * sizeof(Kovan_Vector3) <= layout.m_uStride &&
         group.m_axInstances.size() >= group.m_uStateCount;
}

const Kovan_Botanical_Range* LastRangeHolding(const std::vector<Kovan_Botanical_Range>& ranges,
                                              uint8_t value) {
  // Keeps the last match, where FirstRangeHolding keeps the first. With ranges 0-5 and 5-9, the
  // value 5 is left from 5-9 but entered into 0-5.
  const Kovan_Botanical_Range* found = nullptr;
  for (const Kovan_Botanical_Range& range : ranges) {
    if (range.m_uMin <= value && value <= range.m_uMax) found = &range;
  }
  return found;
}

const Kovan_Botanical_Range* FirstRangeHolding(const std::vector<Kovan_Botanical_Range>& ranges,
                                               uint8_t value) {
  for (const Kovan_Botanical_Range& range : ranges) {
    if (range.m_uMin <= value && value <= range.m_uMax) return &range;
  }
  return nullptr;
}

}  // namespace

void Kovan_Botanical_StepSpring(const Kovan_Botanical_InteractiveParams& params,
                                const Kovan_Botanical_Instance& instance, const Kovan_Vector3& force,
                                float dt, Kovan_Vector3* tip, Kovan_Vector3* velocity) {
  const Kovan_Vector3 s = *tip;
  const Kovan_Vector3 v = *velocity;
  const Kovan_Vector3 local = ToInstanceFrame(instance, force);
  // The pull back to rest grows with the square of the offset: at stiffness 8 an offset of 0.5
  // gives 0.5 * 8 * 0.5 * 0.5 = 1, and an offset of 1 gives 4. The mass must not be 0.
  const Kovan_Vector3 acceleration =
      (local - s * (0.5f * params.m_fStiffness * s.Length()) - v * params.m_fDamping) *
      (1.0f / params.m_fMass);
  const Kovan_Vector3 moved = s + v * dt + acceleration * (0.5f * dt * dt);
  // Puts the tip back at its fixed distance from the base. With rest (0, 0, 2), tip length 2 and a
  // moved offset of (2, 0, 0), the tip (2, 0, 2) is pulled in to (1.41, 0, 1.41), which makes the
  // offset (1.41, 0, -0.59).
  Kovan_Vector3 direction = moved + params.m_xRest;
  direction.Normalise();
  Kovan_Vector3 held = direction * params.m_fTipLength - params.m_xRest;
  // Applied last, so this limit wins over the tip length. The velocity is then taken from the
  // distance really covered, so motion removed by either constraint does not build up as speed.
  if (held.Length() > params.m_fMaxDeflection) {
    held.Normalise();
    held = held * params.m_fMaxDeflection;
  }
  *velocity = (held - s) * (1.0f / dt);
  *tip = held;
}

int32_t Kovan_Botanical_Set::FindState(uint32_t nameHash) const {
  const auto it = m_xStateNames.find(nameHash);
  return it != m_xStateNames.end() ? static_cast<int32_t>(it->second) : -1;
}

uint32_t Kovan_Botanical_Set::FindA(uint32_t key) const {
  const auto it = m_xMapA.find(key);
  return it != m_xMapA.end() ? it->second : kKovanBotanicalNone;
}

uint16_t Kovan_Botanical_Set::FindB(uint32_t key) const {
  const auto it = m_xMapB.find(key);
  return it != m_xMapB.end() ? it->second : kKovanBotanicalNoModel;
}

void Kovan_Botanical_Set::SetInstanceState(uint32_t stateByte, uint8_t value, uint8_t* record) const {
  // An unknown state byte, or a layout without state bytes, leaves the record as it was.
  if (stateByte >= m_axSwitches.size() || m_xLayout.m_uStateBytes == kKovanBotanicalNone) return;
  uint8_t& stored = record[m_xLayout.m_uStateBytes + stateByte];
  const uint8_t old = stored;
  stored = value;
  for (const Kovan_Botanical_StateSwitch& change : m_axSwitches[stateByte]) {
    if (change.m_uModelSlot >= m_axLods.size() || m_xLayout.m_uModelSlots == kKovanBotanicalNone) continue;
    const Kovan_Botanical_Range* left = LastRangeHolding(change.m_axRanges, old);
    const Kovan_Botanical_Range* entered = FirstRangeHolding(change.m_axRanges, value);
    const uint16_t model = entered != nullptr ? entered->m_uModel : kKovanBotanicalNoModel;
    // Slots are two bytes wide and counted from the layout's offset: with an offset of 24, slot 1
    // fills bytes 26 and 27.
    std::memcpy(record + m_xLayout.m_uModelSlots + 2 * change.m_uModelSlot, &model, sizeof(model));
    // Leaving for a value that no range holds publishes nothing. The range is copied, so it
    // outlives its set, and a later publication overwrites it.
    if (entered != nullptr && left != nullptr && left != entered && left->m_uTransition != 0) {
      TheGlobals().m_xLastSwitch = *left;
      TheGlobals().m_bHasLastSwitch = true;
    }
  }
}

const Kovan_Botanical_Range* Kovan_Botanical_GetLastSwitch() {
  return TheGlobals().m_bHasLastSwitch ? &TheGlobals().m_xLastSwitch : nullptr;
}

void Kovan_Botanical_ForgetLastSwitch() { TheGlobals().m_bHasLastSwitch = false; }

bool Kovan_Botanical_System::Update(float dt) {
  // The drawn flags stay set on this path, so the same instances move at the next full step.
  if (dt < kShortestStep) return true;
  const Kovan_Botanical_Wind& wind = Kovan_Botanical_GetWind();
  Globals& g = TheGlobals();
  const bool threaded = g.m_bThreaded && g.m_pxChannel != nullptr;
  uint8_t* sway = Kovan_Botanical_LockSwayOffsets();
  for (const std::unique_ptr<Kovan_Botanical_Group>& group : m_axGroups) {
    if (group == nullptr || !SwaysWithSpring(*group)) continue;
    const Kovan_Botanical_Set* set = FindSet(group->m_uSetId);
    if (set == nullptr || set->m_pxParams == nullptr) continue;
    const UpdateJob job{dt,
                        group.get(),
                        set->m_pxParams.get(),
                        set,
                        SwayCursor(*set, *group, sway),
                        wind.m_iActiveAffectors > 0,
                        wind.m_iActiveWind > 0};
    // A job the channel does not accept runs here at once, so no group misses its step.
    if (!threaded || !g.m_pxChannel->Submit(&job)) RunJob(job);
  }
  // Must come before the unlock, since workers may still be writing sway offsets.
  if (g.m_pxChannel != nullptr) WaitAll(*g.m_pxChannel);
  Kovan_Botanical_UnlockSwayOffsets();
  return true;
}

void Kovan_Botanical_System::Release() {
  Kovan_Botanical_ReleaseBuffers();
  m_axSets.clear();
  m_axGroups.clear();
  m_axPairs.clear();
}

void Kovan_Botanical_System::ClearStates() {
  for (const std::unique_ptr<Kovan_Botanical_Group>& group : m_axGroups) {
    // Clears whole records, model slots included, which then hold model value 0 and not the "no
    // model" value.
    if (group != nullptr) std::fill(group->m_auStates.begin(), group->m_auStates.end(), uint8_t{0});
  }
}

Kovan_Botanical_Group* Kovan_Botanical_System::GetGroup(uint32_t index) {
  return index < m_axGroups.size() ? m_axGroups[index].get() : nullptr;
}

// A linear search. The pointer leads into the vector of sets, so adding sets or releasing the
// system can invalidate it.
Kovan_Botanical_Set* Kovan_Botanical_System::FindSet(uint32_t id) {
  for (Kovan_Botanical_Set& set : m_axSets) {
    if (set.m_uId == id) return &set;
  }
  return nullptr;
}

uint32_t Kovan_Botanical_System::CountInstances() const {
  uint32_t count = 0;
  for (const std::unique_ptr<Kovan_Botanical_Group>& group : m_axGroups) {
    if (group != nullptr) count += static_cast<uint32_t>(group->m_axInstances.size());
  }
  return count;
}

Kovan_Botanical_System& Kovan_Botanical_GetSystem() {
  static Kovan_Botanical_System system;
  return system;
}

void Kovan_Botanical_Init() {
  Globals& g = TheGlobals();
  Kovan_Botanical_GetSystem().Release();
  // A second Init keeps the existing channel. If creation fails the pointer stays null and Update
  // runs its jobs inline.
  if (g.m_pxChannel == nullptr) {
    auto* channel = new (std::nothrow) Kovan_JobChannel(RunSlot);
    if (channel != nullptr &&
        channel->Create(kKovanBotanicalChannelRecords, static_cast<int32_t>(sizeof(UpdateJob)))) {
      channel->SetName("Botanical Updates");
      g.m_pxChannel = channel;
    } else {
      delete channel;
    }
  }
  Kovan_Console_RegisterBoolVar(kThreadedSwitch, &g.m_bThreaded, 0, 0);
  Kovan_Botanical_RegisterRenderVars();
  Kovan_FoliageFade_Register();
  Kovan_Botanical_DeviceStart();
}

void Kovan_Botanical_Reset() {
  // Drained first because a queued job would otherwise point at groups and sets that Release
  // destroys.
  if (TheGlobals().m_pxChannel != nullptr) TheGlobals().m_pxChannel->Drain();
  Kovan_Botanical_GetSystem().Release();
  Kovan_Botanical_ForgetLastSwitch();
}

void Kovan_Botanical_Shutdown() {
  Globals& g = TheGlobals();
  if (g.m_pxChannel != nullptr) {
    g.m_pxChannel->Drain();
    delete g.m_pxChannel;
    g.m_pxChannel = nullptr;
  }
  Kovan_Botanical_GetSystem().Release();
  Kovan_Botanical_ForgetLastSwitch();
  Kovan_Console_UnregisterVarByName(kThreadedSwitch, false);
  Kovan_Botanical_UnregisterRenderVars();
  Kovan_FoliageFade_Unregister();
  Kovan_Botanical_DeviceStop();
  // The globals outlive Shutdown, so the default is put back for a later Init.
  g.m_bThreaded = true;
}

void Kovan_Botanical_SetMultiThreaded(bool threaded) { TheGlobals().m_bThreaded = threaded; }

bool Kovan_Botanical_IsMultiThreaded() { return TheGlobals().m_bThreaded; }

void Kovan_Botanical_SetFade(float fade) { TheGlobals().m_fFade = fade; }

float Kovan_Botanical_GetFade() { return TheGlobals().m_fFade; }
