#include "engine/net/Kovan_NetSim.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/memory/Kovan_Heap.h"
#include "engine/core/stream/Kovan_LittleEndian.h"

namespace {

constexpr double kUnitScale = 1.0 / 2147483648.0;  // 2^-31
constexpr double kLossScale = 99.9999;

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
  Kovan_NetSimSettings settings;
  std::unique_ptr<uint8_t[]> block;
  std::unique_ptr<Kovan_Heap> heap;
  HeldDatagram* head = nullptr;
  int32_t held = 0;
  bool delivering = false;
};

SimState g_sim;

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
  g_sim.settings = Kovan_NetSimSettings();
  g_sim.block.reset(new (std::nothrow) uint8_t[kKovanNetSimBlockBytes]);
  if (g_sim.block) g_sim.heap = std::make_unique<Kovan_Heap>(g_sim.block.get(), kKovanNetSimBlockBytes);
  ClearQueue();
}

void Kovan_NetSim_Stop() {
  g_sim.heap.reset();
  g_sim.block.reset();
  ClearQueue();
}

void Kovan_NetSim_Reset() {
  Kovan_NetSim_Stop();
  g_sim.settings = Kovan_NetSimSettings();
}

const Kovan_NetSimSettings& Kovan_NetSim_Settings() { return g_sim.settings; }
void Kovan_NetSim_SetEnabled(bool on) { g_sim.settings.enabled = on; }
void Kovan_NetSim_SetLatency(uint32_t milliseconds) { g_sim.settings.latency = milliseconds; }
void Kovan_NetSim_SetDeviation(uint32_t milliseconds) { g_sim.settings.deviation = milliseconds; }
void Kovan_NetSim_SetLoss(float percent) { g_sim.settings.loss = percent; }

void Kovan_NetSim_SetAll(const uint8_t record[12]) {
  g_sim.settings.latency = Kovan_LoadLittleEndian32(record);
  g_sim.settings.deviation = Kovan_LoadLittleEndian32(record + 4);
  const uint32_t lossBits = Kovan_LoadLittleEndian32(record + 8);
  std::memcpy(&g_sim.settings.loss, &lossBits, sizeof(lossBits));
}

void Kovan_NetSim_GetRecord(uint8_t record[12]) {
  const bool on = g_sim.settings.enabled;
  const float loss = on ? g_sim.settings.loss : 0.0f;
  uint32_t lossBits = 0;
  std::memcpy(&lossBits, &loss, sizeof(lossBits));
  Kovan_StoreLittleEndian32(on ? g_sim.settings.latency : 0, record);
  Kovan_StoreLittleEndian32(on ? g_sim.settings.deviation : 0, record + 4);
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
  const double delay = std::round(g_sim.settings.latency + g_sim.settings.deviation * u * std::sqrt(-2.0 * std::log(s) / s));
  return delay < 0.0 ? 0u : static_cast<uint32_t>(delay);
}

bool Kovan_NetSim_Intercept(Kovan_NetLink* link, const uint8_t* datagram, size_t size, uint32_t address,
                            uint16_t port) {
  if (!g_sim.settings.enabled) return false;
  if (g_sim.settings.loss > UnitDraw() * kLossScale) return true;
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
  const bool all = !g_sim.settings.enabled;
  HeldDatagram* entry = g_sim.head;
  while (entry != nullptr && (all || static_cast<int32_t>(entry->due - now) <= 0)) {
    HeldDatagram* next = entry->next;
    if (entry->link == link) {
      Unlink(entry);
      deliver(link, entry->Bytes(), entry->size, entry->address, entry->port);
      g_sim.heap->Free(entry);
    }
    entry = next;
  }
  g_sim.delivering = false;
}

int32_t Kovan_NetSim_HeldCount() { return g_sim.held; }

namespace {

bool NetSimCommand(bool value, bool noArgument, bool help) {
  if (help) {
    Kovan_Console_PrintfA("NetSim: turns network packet simulator on/off. Also see other commands with NetSimprefix.");
    return true;
  }
  if (noArgument) {
    Kovan_Console_PrintfA("NetSim currently: %s", g_sim.settings.enabled ? "on" : "off");
    return true;
  }
  g_sim.settings.enabled = value;
  Kovan_Console_PrintfA("NetSim now: %s", value ? "on" : "off");
  if (value)
    Kovan_Console_PrintfA("  PacketLoss: %.1f%%, Latency Mean %u, Latency StdDev %u", g_sim.settings.loss,
                          g_sim.settings.latency, g_sim.settings.deviation);
  return true;
}

bool UnsignedSetting(uint32_t* setting, const char* helpText, const char* currentText, int32_t value,
                     bool noArgument, bool help) {
  if (help) {
    Kovan_Console_PrintfA("%s", helpText);
  } else if (noArgument) {
    Kovan_Console_PrintfA(currentText, *setting);
  } else {
    *setting = static_cast<uint32_t>(value);
  }
  return true;
}

bool LatencyCommand(int32_t value, bool noArgument, bool help) {
  return UnsignedSetting(&g_sim.settings.latency, "NetSim_Latency: sets mean latency.", "Mean Latency currently: %u",
                         value, noArgument, help);
}

bool DeviationCommand(int32_t value, bool noArgument, bool help) {
  return UnsignedSetting(&g_sim.settings.deviation, "NetSim_LatencyStdDev: sets standard deviation of latency.",
                         "Latency standard deviation currently: %u", value, noArgument, help);
}

bool LossCommand(float value, bool noArgument, bool help) {
  if (help)
    Kovan_Console_PrintfA("NetSim_PacketLoss: sets percentage of packets dropped.");
  else if (noArgument)
    Kovan_Console_PrintfA("Packet loss currently: %.1f%%", g_sim.settings.loss);
  else
    g_sim.settings.loss = value;
  return true;
}

}  // namespace

void Kovan_NetSim_RegisterConsole() {
  Kovan_Console_RegisterCommandBool({u"NetSim", NetSimCommand, 0, 0});
  Kovan_Console_RegisterCommandUInt({u"NetSim_Latency", LatencyCommand, 0, 0});
  Kovan_Console_RegisterCommandUInt({u"NetSim_LatencyStdDev", DeviationCommand, 0, 0});
  Kovan_Console_RegisterCommandFloat({u"NetSim_PacketLoss", LossCommand, 0, 0});
}
