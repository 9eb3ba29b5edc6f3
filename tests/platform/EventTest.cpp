#include <gtest/gtest.h>

#include <vector>

#include "platform/Event.h"
#include "platform/FrameLoop.h"
#include "platform/Time.h"
#include "platform/World.h"

using namespace kestrin;

TEST(Event, RaisingWithoutHandlersDoesNothing) {
  Event<bool> e;
  EXPECT_NO_THROW(e.Raise(true));
}

TEST(Event, HandlersChangedDuringARaiseAreSafe) {
  Event<> e;
  std::vector<int> calls;
  EventToken second = 0;
  // The first handler removes the second and adds a third, like a forfeit that closes the
  // hole and opens the play menu inside one raise.
  e.Add([&] {
    calls.push_back(1);
    e.Remove(second);
    e.Add([&] { calls.push_back(3); });
  });
  second = e.Add([&] { calls.push_back(2); });
  e.Raise();
  EXPECT_EQ(calls, std::vector<int>{1});  // the removed one is not called, the new one waits
  calls.clear();
  e.Raise();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));  // the handler added in this raise waits again
}

TEST(Event, HandlerMayRemoveItself) {
  Event<int> e;
  int total = 0;
  EventToken self = 0;
  self = e.Add([&](int v) {
    total += v;
    e.Remove(self);
  });
  e.Raise(5);
  e.Raise(7);
  EXPECT_EQ(total, 5);
  EXPECT_EQ(e.Count(), 0u);
}

TEST(Callbacks, DeliveredInTheCallbackPhaseNeverInsideAnother) {
  World& world = World::Get();
  world.Reset();
  FrameLoop loop(world);
  std::vector<std::string> order;
  world.Post([&] {
    order.push_back("first");
    world.Post([&] { order.push_back("sent from a handler"); });  // only enqueued
  });
  world.Post([&] { order.push_back("second"); });
  EXPECT_TRUE(order.empty());
  loop.Step(0.016);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  loop.Step(0.016);
  EXPECT_EQ(order.back(), "sent from a handler");
  world.Reset();
}

TEST(Time, FixedStepsAndAFakeWallClock) {
  World& world = World::Get();
  world.Reset();
  Time::Reset();
  FrameLoop loop(world);
  FrameLoop::Options options;
  options.fixedDt = 0.02;
  options.maxFrames = 50;
  EXPECT_EQ(loop.Run(options), 0);
  EXPECT_EQ(Time::FrameCount(), 50);
  EXPECT_NEAR(Time::Now(), 1.0, 1e-9);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);

  int64_t t = 123456789;
  WallClock::SetFake([&] { return t; });
  EXPECT_EQ(WallClock::Ticks(), 123456789);
  t += 10'000'000;  // one second in 100 ns ticks
  EXPECT_EQ(WallClock::Ticks(), 133456789);
  WallClock::SetFake({});
  EXPECT_GT(WallClock::Ticks(), 15'778'368'000'000'000LL);  // 2020 in 100 ns ticks since 1970
}
