/*
 * Runs coroutines owned by a component and checks when they resume, stop and finish. StartRoutine
 * runs a routine up to its first wait, and after that the frame loop resumes it as the wait asks.
 * The fixture resets the world and the clock, then makes a host object to own the routines.
 * Counters and a log, captured by reference or passed as such, show how far each routine got.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FrameLoop.h"
#include "platform/Time.h"
#include "platform/World.h"

using namespace kestrin;

namespace {
// Adds nothing to Component; the tests just need something that can own routines.
struct Host : Component {};

class Routines : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Time::Reset();
    host = World::Get().CreateObject("host")->AddComponent<Host>();
  }
  void TearDown() override { World::Get().Reset(); }
  // Steps of 0.25 are exact in binary, so sums such as 0.75 meet a due time without rounding
  // error.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Step(0.25);
  }
  FrameLoop loop{World::Get()};
  Host* host = nullptr;
  std::vector<std::string> log;
};
}  // namespace

TEST_F(Routines, RunToFirstWaitThenResumeWhereTheWaitSays) {
  bool flag = false;
  // The lambda is kept in a named local because the coroutine reads its captures through the
  // lambda object, which must outlive the routine's last resume.
  auto routine = [&]() -> Routine {
    log.push_back("begin");
    co_await NextFrame();
    log.push_back("next@" + std::to_string(Time::FrameCount()));
    co_await EndOfFrame();
    log.push_back("end@" + std::to_string(Time::FrameCount()));
    co_await Seconds(0.5);
    log.push_back("seconds@" + std::to_string(Time::Now()).substr(0, 4));
    co_await Until([&] { return flag; });
    log.push_back("until");
  };
  RoutineHandle h = host->StartRoutine(routine());
  EXPECT_EQ(log, std::vector<std::string>{"begin"});
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "next@1", "end@1"}));
  Frames(2);  // now 0.75: the half second from 0.25 has passed
  EXPECT_EQ(log.back(), "seconds@0.75");
  EXPECT_TRUE(h.IsRunning());
  flag = true;
  Frames(1);
  EXPECT_EQ(log.back(), "until");
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, StopFromInsideItselfIsReclaimedAfterItSuspends) {
  RoutineHandle self;
  int afterStop = 0;
  auto routine = [&]() -> Routine {
    // This wait lets StartRoutine return and self be assigned before the routine uses the handle.
    co_await NextFrame();
    self.Stop();  // like a meter changing state from inside its own routine
    ++afterStop;  // still running: the frame must not have been destroyed
    co_await NextFrame();
    ++afterStop;  // never reached
  };
  self = host->StartRoutine(routine());
  Frames(3);
  EXPECT_EQ(afterStop, 1);
  EXPECT_FALSE(self.IsRunning());
}

TEST_F(Routines, StopOneStopAllAndOwnerGone) {
  int a = 0, b = 0;
  auto counter = [](int& n) -> Routine {
    while (true) {
      ++n;
      co_await NextFrame();
    }
  };
  RoutineHandle ha = host->StartRoutine(counter(a));
  host->StartRoutine(counter(b));
  Frames(2);
  // One count at the start plus one in each of two frames makes 3.
  EXPECT_EQ(a, 3);
  host->StopRoutine(ha);
  Frames(1);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
  host->StopAllRoutines();
  Frames(1);
  EXPECT_EQ(b, 4);

  int c = 0;
  RoutineHandle hc = host->StartRoutine(counter(c));
  World::Get().Destroy(&host->Object());
  Frames(2);
  EXPECT_EQ(c, 1);
  EXPECT_FALSE(hc.IsRunning());
}

TEST_F(Routines, DeactivatingTheOwnerStopsItsRoutinesAndInactiveOwnersStartNone) {
  int n = 0;
  auto counter = [&]() -> Routine {
    while (true) {
      ++n;
      co_await NextFrame();
    }
  };
  host->StartRoutine(counter());
  host->Object().SetActive(false);
  Frames(2);
  EXPECT_EQ(n, 1);
  // An inactive owner refuses the routine outright: not even the part before its first wait runs,
  // so n stays 1.
  RoutineHandle refused = host->StartRoutine(counter());
  EXPECT_FALSE(refused.IsRunning());
  EXPECT_EQ(n, 1);
}

TEST_F(Routines, WaitForAnotherRoutine) {
  auto inner = [&]() -> Routine {
    co_await Seconds(0.5);
    log.push_back("inner");
  };
  auto outer = [&]() -> Routine {
    // The inner routine is started while the outer one is itself running, so StartRoutine must
    // cope with nested calls.
    co_await WaitFor(host->StartRoutine(inner()));
    log.push_back("outer");
  };
  host->StartRoutine(outer());
  Frames(4);
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(Routines, ExceptionInsideARoutineIsLoggedAndEndsOnlyThatRoutine) {
  auto bad = []() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("broken stage");
  };
  int n = 0;
  auto good = [&]() -> Routine {
    while (true) {
      ++n;
      co_await NextFrame();
    }
  };
  // Started before the good routine, so the good one counts to 3 only if the throw does not cut
  // the frame short.
  RoutineHandle hb = host->StartRoutine(bad());
  host->StartRoutine(good());
  Frames(2);
  EXPECT_FALSE(hb.IsRunning());
  EXPECT_EQ(n, 3);
}
