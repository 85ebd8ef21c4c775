/*
 * Describes waypoint blocks, agent records and scene behaviours in memory, has the record writers
 * turn them into bytes, and returns them as named seeds. Ahead of a written body goes a short
 * prefix that the fuzz target consumes first: a node count for waypoint blocks, a reader and a
 * sender byte for agent records, a reader byte alone for behaviours. The helpers in the unnamed
 * namespace add these prefixes, so the public functions only choose contents and selectors.
 * Nothing is shared between calls.
 */
#include "tools/fuzzseeds/Kovan_AISeeds.h"

#include "tools/characters/Kovan_AgentRecordWriter.h"
#include "tools/chunks/Kovan_GameAgentRecordWriter.h"
#include "tools/chunks/Kovan_GamesceneRecordWriter.h"
#include "tools/chunks/Kovan_WaypointBlockWriter.h"
#include "tools/sample/Kovan_SampleRoutes.h"

namespace {

// The reader's byte alone before the record.
Kovan_Bytes PickedBy(uint8_t reader, const Kovan_Bytes& body) {
  // Braces make a single element holding the reader's number; parentheses would make that many
  // zero bytes instead.
  Kovan_Bytes bytes{reader};
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

// The reader's byte, then the sending machine's.
Kovan_Bytes Picked(uint8_t reader, uint8_t machine, const Kovan_Bytes& body) {
  // Built from the inside out: the machine's byte goes before the body, then PickedBy puts the
  // reader's before both. Picked(4, 0, body) gives 4, 0, body.
  Kovan_Bytes bytes{machine};
  bytes.insert(bytes.end(), body.begin(), body.end());
  return PickedBy(reader, bytes);
}

// The node count is passed apart from the block and not derived from it, so a caller can pair the
// same three-node block with 3 or with 8.
Kovan_Bytes ForGraphOf(uint8_t graphNodes, const Kovan_WaypointBlockDesc& block) {
  Kovan_Bytes bytes{graphNodes};
  const Kovan_Bytes written = Kovan_WaypointBlock_Write(block);
  bytes.insert(bytes.end(), written.begin(), written.end());
  return bytes;
}

Kovan_WaypointBlockDesc ThreeNodes(uint32_t version) {
  Kovan_WaypointBlockDesc block;
  block.m_uVersion = version;
  block.m_auDynamicLight = {10, 20, 30};
  block.m_auStaticLight = {1, 2, 3};
  // The member indices stay below 3, the number of light values and range lists. The number 4
  // heads two groups and node 1 sits in two, so repeats on both sides are covered.
  block.m_axGroups = {{4, {0, 1}}, {4, {2}}, {999, {1}}};
  // One list per node: the first has sixteen entries and the other two are empty.
  block.m_axRanges = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {}, {}};
  return block;
}

}  // namespace

Kovan_SeedFiles Kovan_AISeeds_WaypointBlocks() {
  Kovan_WaypointBlockDesc noRanges = ThreeNodes(6);
  // The flag and the lists change together, so that the block does not announce ranges it lacks,
  // nor carry ranges it does not announce.
  noRanges.m_uRangeFlag = 0;
  noRanges.m_axRanges.clear();
  return {{"version6", ForGraphOf(3, ThreeNodes(6))},
          {"version6_no_ranges", ForGraphOf(3, noRanges)},
          {"version7", ForGraphOf(3, ThreeNodes(7))},
          {"version8", ForGraphOf(8, ThreeNodes(8))},
          {"sample", ForGraphOf(32, Kovan_SampleRoutes_Waypoints())}};
}

Kovan_SeedFiles Kovan_AISeeds_GameAgent() {
  // Entry 100 contains entry 101, whose own list is empty, which gives the record two levels of
  // nesting. The written bytes are reused inside the records below.
  const Kovan_Bytes agent = Kovan_AgentRecord_Write({6, 0, {{100, 1, 3, {{101, 1, 3, {}}}}}});
  const std::vector<Kovan_AttitudeRuleDesc> rules = {{2, 4, 0, 0}, {1, 7, 150001, 5}};
  Kovan_SeedFiles seeds;
  for (uint32_t version = 1; version <= 3; ++version) {
    seeds.push_back({"record" + std::to_string(version),
                     Picked(0, 0, Kovan_GameAgentRecord_Write({version, agent, 0x21, rules}))});
  }
  Kovan_GameAgentRecordDesc routed{3, agent, 0x21, rules};
  routed.m_xRoute = Kovan_AgentRouteDesc{0, {1, 2, 3}, 4, 2, 9, {}, 1, {1, 0, 9}, {1, 0, 4}, {4, 7, 9}};
  seeds.push_back({"record_with_route", Picked(0, 0, Kovan_GameAgentRecord_Write(routed))});
  seeds.push_back({"bare_record", Picked(0, 0, agent)});
  // The first byte's bits 2 and 3 pick the agent's kind above the plain one.
  const Kovan_GameAgentRecordDesc game{3, agent, 0x21, rules};
  // The kind is the first byte divided by four: 4, 8 and 12 give kinds 1, 2 and 3. The low two
  // bits stay 0, as for the plain records, while 1 and 3 there select the attitude messages below.
  seeds.push_back({"basic_record", Picked(4, 0, Kovan_RootedAgentRecord_Write(game))});
  for (uint32_t version : {1u, 3u, 5u, 16u}) {
    Kovan_HumanAgentRecordDesc human;
    human.m_uVersion = version;
    human.m_xAgent = game;
    for (float& value : human.m_afTuning) value = 2.0f;
    seeds.push_back({"soldier_record" + std::to_string(version), Picked(8, 0, Kovan_HumanAgentRecord_Write(human))});
  }
  seeds.push_back({"sentry_record", Picked(12, 0, Kovan_RootedAgentRecord_Write(game))});
  seeds.push_back(
      {"changes",
       Picked(1, 0, Kovan_AttitudeChanges_Write({{2, 4, 0, 0}, {3, 7, 150001, 0}, {1, 3, 0, 0}}))});
  seeds.push_back({"remote_changes", Picked(1, 1, Kovan_AttitudeChanges_Write(rules))});
  // An empty body, so the whole seed is the two bytes 3 and 0.
  seeds.push_back({"clear", Picked(3, 0, {})});
  return seeds;
}

Kovan_SeedFiles Kovan_AISeeds_GamesceneBehaviours() {
  Kovan_GamesceneActorRecordDesc actor;
  actor.m_auLinkQueue = {101233, 101234};
  actor.m_auPlannedPath = {101213, 101214};
  // Copied before the child is set, so the first actor stays without one and both share the same
  // link queue and path.
  Kovan_GamesceneActorRecordDesc withChild = actor;
  withChild.m_uVersion = 5;
  withChild.m_iChildType = 7;
  withChild.m_xChildRecord = Kovan_GamesceneNodeBehaviourRecord_Write(2.0f);
  // The first number has to match the target's choice of reader. Readers 6, 9 and 10 get two seeds
  // each, which differ in the leading argument as well as in others.
  return {{"actor6", PickedBy(0, Kovan_GamesceneActorRecord_Write(actor))},
          {"actor5_child", PickedBy(0, Kovan_GamesceneActorRecord_Write(withChild))},
          {"node", PickedBy(1, Kovan_GamesceneNodeBehaviourRecord_Write(2.0f))},
          {"link", PickedBy(2, Kovan_GamesceneLinkBehaviourRecord_Write(4.0f, 1))},
          {"attractor", PickedBy(3, Kovan_GamesceneAttractorRecord_Write(1.5f))},
          {"node_watch", PickedBy(4, Kovan_NodeWatchRecord_Write(2, 7, 1.0f))},
          {"atnode", PickedBy(5, Kovan_AtNodeRecord_Write(101231, {1.0f, 0.0f, 2.0f}))},
          {"incapacitated", PickedBy(6, Kovan_IncapacitatedRecord_Write(1, 2, 12.5f, 100003))},
          {"incapacitated0", PickedBy(6, Kovan_IncapacitatedRecord_Write(0, 3, 4.0f, 100003))},
          {"halt", PickedBy(7, Kovan_HaltRecord_Write(1))},
          {"panic", PickedBy(9, Kovan_PanicRecord_Write(1, 2, true))},
          {"panic0", PickedBy(9, Kovan_PanicRecord_Write(0, 0, true))},
          {"patrol_link", PickedBy(10, Kovan_PatrolLinkRecord_Write(1, 6, 2))},
          {"patrol_link_animated", PickedBy(10, Kovan_PatrolLinkRecord_Write(0, 4, 2))}};
}
