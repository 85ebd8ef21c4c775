/*
 * Takes received datagrams from a link, drops some by chance and keeps others in a list sorted by
 * due time until Deliver hands them back. Intercept draws the loss first and the delay second,
 * then copies the datagram into a heap laid over one fixed block. Start makes that block and the
 * heap; without them loss still applies but nothing is held. Settings are read afresh on each
 * call, so console edits act at once.
 */
#include "engine/net/Kovan_NetSim.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/memory/Kovan_Heap.h"
#include "engine/core/stream/Kovan_LittleEndian.h"

namespace {

constexpr double kUnitScale = 1.0 / 2147483648.0;  // 2^-31
constexpr double kLossScale = 99.9999;

// One heap allocation holds this header and, directly after it, the datagram's bytes.
struct HeldDatagram {
  uint32_t due;
  uint32_t size;
  uint32_t address;
  uint16_t port;
  Kovan_NetLink* link;
  HeldDatagram* next;
  HeldDatagram* previous;
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this + 1); }
};

struct SimState {
  std::unique_ptr<uint8_t[]> block;
  std::unique_ptr<Kovan_Heap> heap;
  HeldDatagram* head = nullptr;
  int32_t held = 0;
  bool delivering = false;
};

SimState g_sim;

// The console hooks must point at a settings record before a function here reads or changes the
// settings.
Kovan_NetSim_Settings& Settings() { return *Kovan_Console_Hooks().netSim; }

void StartValues() {
  Kovan_NetSim_Settings& settings = Settings();
  settings.enabled = 0;
  settings.latencyMean = 30;
  settings.latencyStdDev = 3;
  settings.packetLoss = 5.0f;
}

double UnitDraw() { return static_cast<double>(Kovan_Random_Global().Next()) * kUnitScale; }

void Insert(HeldDatagram* entry) {
  HeldDatagram* before = nullptr;
  HeldDatagram* after = g_sim.head;
  // Behind every entry due at the same time or earlier, so equal times keep arrival order.
  while (after != nullptr && after->due <= entry->due) {
    before = after;
    after = after->next;
  }
  entry->previous = before;
  entry->next = after;
  if (after != nullptr) after->previous = entry;
  if (before != nullptr)
    before->next = entry;
  else
    g_sim.head = entry;
  ++g_sim.held;
}

void ClearQueue() {
  g_sim.head = nullptr;
  g_sim.held = 0;
}

}  // namespace

void Kovan_NetSim_Start() {
  Kovan_NetSim_Stop();
  StartValues();
  g_sim.block.reset(new (std::nothrow) uint8_t[kKovanNetSimBlockBytes]);
  if (g_sim.block) g_sim.heap = std::make_unique<Kovan_Heap>(g_sim.block.get(), kKovanNetSimBlockBytes);
  ClearQueue();
}

void Kovan_NetSim_Stop() {
  // The heap goes before the block it works in. Datagrams still held are discarded with them, so
  // the list is emptied too.
  g_sim.heap.reset();
  g_sim.block.reset();
  ClearQueue();
}

void Kovan_NetSim_Reset() {
  Kovan_NetSim_Stop();
  StartValues();
}

const Kovan_NetSim_Settings& Kovan_NetSim_GetSettings() { return Settings(); }
void Kovan_NetSim_SetEnabled(bool on) { Settings().enabled = on ? 1 : 0; }
void Kovan_NetSim_SetLatency(uint32_t milliseconds) { Settings().latencyMean = milliseconds; }
void Kovan_NetSim_SetDeviation(uint32_t milliseconds) { Settings().latencyStdDev = milliseconds; }
void Kovan_NetSim_SetLoss(float percent) { Settings().packetLoss = percent; }

void Kovan_NetSim_SetAll(const uint8_t record[12]) {
  Settings().latencyMean = Kovan_LoadLittleEndian32(record);
  Settings().latencyStdDev = Kovan_LoadLittleEndian32(record + 4);
  const uint32_t lossBits = Kovan_LoadLittleEndian32(record + 8);
  // The bits are copied, not converted: 0x40A00000 becomes 5.0. The enabled switch stays as it
  // was.
  std::memcpy(&Settings().packetLoss, &lossBits, sizeof(lossBits));
}

void Kovan_NetSim_GetRecord(uint8_t record[12]) {
  const Kovan_NetSim_Settings& settings = Settings();
  const bool on = settings.enabled != 0;
  const float loss = on ? settings.packetLoss : 0.0f;
  uint32_t lossBits = 0;
  std::memcpy(&lossBits, &loss, sizeof(lossBits));
  Kovan_StoreLittleEndian32(on ? settings.latencyMean : 0, record);
  Kovan_StoreLittleEndian32(on ? settings.latencyStdDev : 0, record + 4);
  Kovan_StoreLittleEndian32(lossBits, record + 8);
}

uint32_t Kovan_NetSim_DrawDelay() {
  double u = 0.0;
  double s = 0.0;
  do {
    u = 2.0 * UnitDraw() - 1.0;
    const double v = 2.0 * UnitDraw() - 1.0;
    s = u * u + v * v;
  } while (s > 1.0 || s == 0.0);  // s = 0 has no logarithm
  const Kovan_NetSim_Settings& settings = Settings();
  const double delay =
      std::round(settings.latencyMean + settings.latencyStdDev * u * std::sqrt(-2.0 * std::log(s) / s));
  return delay < 0.0 ? 0u : static_cast<uint32_t>(delay);
}

bool Kovan_NetSim_Intercept(Kovan_NetLink* link, const uint8_t* datagram, size_t size, uint32_t address,
                            uint16_t port) {
  if (datagram == nullptr || Settings().enabled == 0) return false;
  // At 5 percent a draw of 0.04 gives about 4 and drops the datagram, while 0.06 gives about 6 and
  // keeps it. True tells the caller that the datagram was taken.
  if (Settings().packetLoss > UnitDraw() * kLossScale) return true;
  // Nothing is added while Deliver walks the list; such datagrams pass straight on.
  if (!g_sim.heap || g_sim.delivering) return false;
  const uint32_t delay = Kovan_NetSim_DrawDelay();
  if (delay == 0) return false;
  auto* entry = static_cast<HeldDatagram*>(g_sim.heap->Alloc(sizeof(HeldDatagram) + size));
  if (entry == nullptr) return false;  // the block is full: the datagram goes straight on
  entry->due = Kovan_Time_GetMilliseconds() + delay;
  entry->size = static_cast<uint32_t>(size);
  entry->address = address;
  entry->port = port;
  entry->link = link;
  std::memcpy(entry->Bytes(), datagram, size);
  Insert(entry);
  return true;
}

namespace {

void Unlink(HeldDatagram* entry) {
  if (entry->previous != nullptr)
    entry->previous->next = entry->next;
  else
    g_sim.head = entry->next;
  if (entry->next != nullptr) entry->next->previous = entry->previous;
  --g_sim.held;
}

}  // namespace

void Kovan_NetSim_Deliver(Kovan_NetLink* link, Kovan_NetSimDeliverFn deliver) {
  if (!g_sim.heap || g_sim.head == nullptr) return;
  g_sim.delivering = true;
  const uint32_t now = Kovan_Time_GetMilliseconds();
  const bool all = Settings().enabled == 0;
  HeldDatagram* entry = g_sim.head;
  while (entry != nullptr && (all || static_cast<int32_t>(entry->due - now) <= 0)) {
    // Read now, because the entry may be freed below before the walk goes on.
    HeldDatagram* next = entry->next;
    if (entry->link == link) {
      Unlink(entry);
      // The bytes lie in the entry's own allocation, so it is freed after this call, not before.
      deliver(link, entry->Bytes(), entry->size, entry->address, entry->port);
      g_sim.heap->Free(entry);
    }
    entry = next;
  }
  g_sim.delivering = false;
}

int32_t Kovan_NetSim_HeldCount() { return g_sim.held; }
