// The table of live effects: limits, deletion by the group passes, handles and the
// operations that steer effects through them.
#include <gtest/gtest.h>

#include "tests/fx/Kovan_FxTestSupport.h"

namespace {

// Drives the table through handles: Spawn gives one, Live turns it into the effect, and the
// table's operations look it up again. A kill or a stop takes hold at once, but a dead effect
// keeps its slot until RenderPass runs for its group. The template loaded in SetUp emits 10
// particles a second, so a frame of 0.1 s brings one birth.
class PFXEffectTable : public Kovan_FxTest {
 protected:
  void SetUp() override {
    Kovan_FxTest::SetUp();
    Kovan_PFXEmitterDesc emitter;
    emitter.m_afEmissionRate = {10.0f};
    ASSERT_TRUE(LoadEffect({}, emitter, {}));
  }
};

TEST_F(PFXEffectTable, TheTableHoldsAtMost1024AndAPassFreesTheDead) {
  uint32_t first = 0;
  for (uint32_t i = 0; i < kKovanPFXMaxEffects; ++i) {
    const uint32_t handle = Spawn();
    ASSERT_NE(handle, 0u) << i;
    if (i == 0) first = handle;
  }
  EXPECT_FALSE(Kovan_PFX_CanSpawn());
  EXPECT_EQ(Spawn(), 0u);
  // KillEffect takes the handle by pointer and zeroes it, so the caller is not left holding a
  // handle to a dead effect.
  Kovan_PFX_GetEffectTable().KillEffect(&first);
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(Spawn(), 0u);  // killed, yet still holding its slot
  Kovan_PFX_RenderPass(1);  // another group's pass leaves it
  EXPECT_EQ(Spawn(), 0u);
  Kovan_PFX_RenderPass(0);
  EXPECT_NE(Spawn(), 0u);
}

TEST_F(PFXEffectTable, WithParticleDrawingOffDeadEffectsKeepTheirSlots) {
  uint32_t handle = Spawn();
  Kovan_PFX_GetEffectTable().KillEffect(&handle);
  // Freeing slots hangs on the same switch as drawing: with it off the pass leaves the dead effect
  // in the table, and the first pass after it is back on removes it.
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchPFX] = false;
  Kovan_PFX_RenderPass(0);
  EXPECT_EQ(Kovan_PFX_GetEffectTable().GetCount(), 1u);
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchPFX] = true;
  Kovan_PFX_RenderPass(0);
  EXPECT_EQ(Kovan_PFX_GetEffectTable().GetCount(), 0u);
}

TEST_F(PFXEffectTable, AnUnknownHashGivesNoHandleButHoldsASlotUntilItsPass) {
  EXPECT_EQ(Spawn(0xF, nullptr, "nothing"), 0u);
  EXPECT_EQ(Kovan_PFX_GetEffectTable().GetCount(), 1u);
  EXPECT_EQ(Kovan_PFX_SpawnEffect({}, Kovan_Matrix33::Identity(), 0, nullptr, 0, 999), 0u);
  EXPECT_EQ(Kovan_PFX_GetEffectTable().GetCount(), 1u);  // a zero hash creates nothing
  Kovan_PFX_RenderPass(0);
  EXPECT_EQ(Kovan_PFX_GetEffectTable().GetCount(), 0u);
}

TEST_F(PFXEffectTable, HandlesFromBeforeAClearAreNeverHandedOutAgain) {
  const uint32_t a = Spawn();
  const uint32_t b = Spawn();
  Kovan_PFX_ClearEffects();
  EXPECT_EQ(Kovan_PFX_GetEffectTable().Find(a), nullptr);
  EXPECT_EQ(Kovan_PFX_GetEffectTable().Find(b), nullptr);
  // The clear empties the table but does not restart the handles. Counting from the start again
  // could repeat a or b within ten spawns, and an old handle would then reach a new effect.
  for (int i = 0; i < 10; ++i) {
    const uint32_t later = Spawn();
    EXPECT_NE(later, a);
    EXPECT_NE(later, b);
    EXPECT_GT(later, b);
  }
}

TEST_F(PFXEffectTable, DeletionMovesTheLastEffectIntoTheHole) {
  uint32_t handles[4];
  for (uint32_t& handle : handles) handle = Spawn();
  uint32_t second = handles[1];
  Kovan_PFX_GetEffectTable().KillEffect(&second);
  Kovan_PFX_RenderPass(0);
  Kovan_PFX_EffectTable& table = Kovan_PFX_GetEffectTable();
  ASSERT_EQ(table.GetCount(), 3u);
  // Slot 1 was freed, so the effect from slot 3 now sits there and slot 2 is untouched. Slot order
  // is therefore not spawn order, and Find has to follow the move.
  EXPECT_EQ(table.GetSlot(1)->GetHandle(), handles[3]);
  for (uint32_t handle : {handles[0], handles[2], handles[3]}) {
    ASSERT_NE(table.Find(handle), nullptr);
    EXPECT_EQ(table.Find(handle)->GetHandle(), handle);
  }
}

TEST_F(PFXEffectTable, OperationsOnGoneHandlesFailAndClearTheCallersHandle) {
  uint32_t handle = Spawn();
  uint32_t copy = handle;
  Kovan_PFX_GetEffectTable().KillEffect(&copy);
  Kovan_PFX_RenderPass(0);
  Kovan_PFX_EffectTable& table = Kovan_PFX_GetEffectTable();
  // A failed call zeroes h, so it is refilled with the stale value before the next one. StopEffect
  // takes its handle by value and reports failure by its result alone.
  uint32_t h = handle;
  EXPECT_FALSE(table.SetEffectPosition(&h, {1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(h, 0u);
  h = handle;
  EXPECT_FALSE(table.SetEffectTransform(&h, {}, Kovan_Matrix33::Identity()));
  EXPECT_EQ(h, 0u);
  h = handle;
  EXPECT_FALSE(table.SetEffectDirection(&h, {}, {0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(h, 0u);
  EXPECT_FALSE(table.StopEffect(handle, false));
  EXPECT_EQ(table.Find(0), nullptr);
}

TEST_F(PFXEffectTable, ADormantEffectIsListedButNotUpdatedUntilRestart) {
  const uint32_t handle = Spawn(0xF | kKovanPFXStartDormant);
  ASSERT_NE(handle, 0u);
  Kovan_PFX_Effect* effect = Live(handle);
  EXPECT_EQ(effect->GetState(), kKovanPFXHeld);
  // At 10 particles a second, three updated frames would give three particles. None appear while
  // held, and one frame after Restart gives one: the held time is not made up.
  for (int frame = 0; frame < 3; ++frame) {
    NextFrame(0.1f);
    Kovan_PFX_Update();
  }
  EXPECT_EQ(effect->GetParticleCount(), 0u);
  effect->Restart();
  NextFrame(0.1f);
  Kovan_PFX_Update();
  Kovan_PFX_FlushUpdates();
  EXPECT_EQ(effect->GetParticleCount(), 1u);
}

TEST_F(PFXEffectTable, AGentleStopLetsTheParticlesDieThenTheEffectEnds) {
  const uint32_t handle = Spawn();
  Kovan_PFX_Effect* effect = Live(handle);
  for (int frame = 0; frame < 5; ++frame) {
    NextFrame(0.1f);
    Kovan_PFX_Update();
  }
  ASSERT_GT(effect->GetParticleCount(), 0u);
  EXPECT_TRUE(Kovan_PFX_GetEffectTable().StopEffect(handle, false));
  EXPECT_EQ(effect->GetState(), kKovanPFXStopping);
  // The limit of 30 frames, 3 s, ends the loop if the effect never dies. The effect can still be
  // read after its death because no pass runs here to free the slot.
  for (int frame = 0; frame < 30 && effect->GetState() == kKovanPFXStopping; ++frame) {
    NextFrame(0.1f);
    Kovan_PFX_Update();
  }
  EXPECT_EQ(effect->GetState(), kKovanPFXDead);
  EXPECT_EQ(effect->GetParticleCount(), 0u);
}

TEST_F(PFXEffectTable, AStopAtOnceDropsEveryParticle) {
  const uint32_t handle = Spawn(0xF | kKovanPFXHoldWhenFinished);
  Kovan_PFX_Effect* effect = Live(handle);
  NextFrame(0.5f);
  Kovan_PFX_Update();
  ASSERT_GT(effect->GetParticleCount(), 0u);
  EXPECT_TRUE(Kovan_PFX_GetEffectTable().StopEffect(handle, true));
  EXPECT_EQ(effect->GetParticleCount(), 0u);
  EXPECT_EQ(effect->GetState(), kKovanPFXHeld);  // held, not dead
}

TEST_F(PFXEffectTable, MovingTheEffectBoxesFollowLocalOrWorldRules) {
  const uint32_t world = Spawn();
  const uint32_t local = Spawn(0xF | kKovanPFXLocalSpace);
  Kovan_PFX_Effect* w = Live(world);
  Kovan_PFX_Effect* l = Live(local);
  const Kovan_Bounds before = l->GetBounds();
  // Local-space particles ride with the effect, so the box shifts whole. In world space the
  // particles already born stay behind, so the box is stretched instead, from the old minimum to
  // the old maximum plus 5.
  l->SetPosition({5.0f, 0.0f, 10.0f}, false);
  EXPECT_FLOAT_EQ(l->GetBounds().minX, before.minX + 5.0f);
  EXPECT_FLOAT_EQ(l->GetBounds().maxX, before.maxX + 5.0f);
  const Kovan_Bounds start = w->GetBounds();
  w->SetPosition({5.0f, 0.0f, 10.0f}, false);
  EXPECT_FLOAT_EQ(w->GetBounds().minX, start.minX);  // covers the old place
  EXPECT_FLOAT_EQ(w->GetBounds().maxX, start.maxX + 5.0f);  // and the new
  EXPECT_FLOAT_EQ(w->GetDisplacement().x, 5.0f);
}

TEST_F(PFXEffectTable, SetOrientationOnlyReplacesEntriesOfItsSlot) {
  Kovan_PFXEmitterDesc emitter;
  Kovan_PFXEffectDesc effect;
  effect.m_axEntries.resize(2);
  effect.m_axEntries[0].m_afOffset[0] = 1.0f;
  effect.m_axEntries[1].m_afOffset[0] = 1.0f;
  effect.m_axEntries[1].m_uSlot = 5;
  Kovan_ResourceGroup_Release(Hash("Level"));
  Kovan_ResourceGroup_Begin(Hash("Level"), "Level", 3);
  ASSERT_TRUE(LoadEffect({}, emitter, effect, "slots.kvr"));
  Kovan_PFX_Effect* fx = Live(Spawn());
  ASSERT_NE(fx, nullptr);
  const Kovan_Matrix33 quarter = {{{0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
  // The quarter turn about z takes the offset (1, 0, 0) to (0, 1, 0). It reaches entry 1, whose
  // slot is 5, while entry 0 keeps x = 1.
  fx->SetOrientation(quarter, 5);
  EXPECT_FLOAT_EQ(fx->GetEmitter(0)->GetPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(fx->GetEmitter(1)->GetPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(fx->GetEmitter(1)->GetPosition().y, 1.0f);
  EXPECT_FLOAT_EQ(fx->GetOrientation()->m[0][0], 1.0f);  // the effect's own is kept
}

}  // namespace
