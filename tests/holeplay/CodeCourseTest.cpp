// A course from a code as a round sees it, and the posting of finished code rounds: a round the
// board takes (or refuses for good) is marked and its replays let go; one that did not reach it
// waits with its replays for the next try, and one on its way is not sent twice.
#include <functional>
#include <string>
#include <vector>

#include "holeplay/CodeCourse.h"
#include "holeplay/ReplayFile.h"
#include "holeplay/RoundEngine.h"
#include "persistence/DatabaseFixture.h"
#include "progression/GameServicesLink.h"
#include "progression/ServiceBoards.h"

namespace kestrin::testing {
namespace {

// Keeps the callback with the data, so a test decides when a posting ends and how.
struct Sent {
  std::string board;
  int64_t score;
  std::vector<std::string> replays;
  std::function<void(GameServicesLink::Posting)> done;
};

// Records each posting and never answers by itself. A round therefore stays on its way until the
// test calls done.
class HeldLink : public GameServicesLink {
 public:
  void SubmitRoundScore(const std::string& board, int64_t score, const std::vector<std::string>& replays,
                        std::function<void(Posting)> done) override {
    sent.push_back({board, score, replays, std::move(done)});
  }
  std::vector<Sent> sent;
};

// No two holes share a seed, a biome or a pair of lengths, so holes out of order would show.
CourseCode ThreeHoles() {
  CourseCode code;
  code.Name = "Three";
  code.Holes = {{11, 0, TeeLength::White, BasketLength::White},
                {22, 5, TeeLength::Blue, BasketLength::Gold},
                {33, 7, TeeLength::Red, BasketLength::Blue}};
  return code;
}

TEST(CodeCourse, TheCodesHolesInOrderAtTheirOwnLengths) {
  const CourseCode code = ThreeHoles();
  const Course course = CodeCourse::FromCode(code);
  EXPECT_EQ(course.CourseName, "Three");
  EXPECT_EQ(course.HoleCount, 3);
  for (int n = 1; n <= 3; ++n) {
    const HoleRequest request = CodeCourse::Request(code, n);
    // Hole numbers start at 1 and the vector at 0. Reading the code back from the request shows
    // that nothing of the hole was lost.
    EXPECT_EQ(HoleCode::FromRequest(request), code.Holes[static_cast<size_t>(n - 1)]) << n;
    EXPECT_EQ(request.Hole.HoleNumber, n);
    RoundData round;
    // The round carries its course only as text, from which the lengths have to be read again.
    round.CourseCode = code.Text();
    CodeCourse::UseHoleLengths(round, n);
    EXPECT_EQ(round.CurrentTeeLength, static_cast<int>(code.Holes[static_cast<size_t>(n - 1)].Tee));
    EXPECT_EQ(round.CurrentBasketLength, static_cast<int>(code.Holes[static_cast<size_t>(n - 1)].Basket));
  }
  // A round whose stored code does not read has no holes to play.
  RoundData broken;
  broken.CourseCode = "H2NOTACODE";
  EXPECT_EQ(CodeCourse::Of(broken).HoleCount, 0);
}

class CodeCoursePosting : public DatabaseFixture {};

TEST_F(CodeCoursePosting, ARoundIsPostedUntilTheBoardTakesOrRefusesItAndOnlyThenLetsItsReplaysGo) {
  using Posting = GameServicesLink::Posting;
  const CourseCode code = ThreeHoles();
  // The set-up is repeated inside the loop, because the fixture prepares only once per test. The
  // data folder is emptied before Start, so the second pass does not find the round of the first.
  for (Posting last : {Posting::Taken, Posting::Refused}) {
    SCOPED_TRACE(last == Posting::Taken ? "taken" : "refused");
    World::Get().Reset();
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    Start();
    RoundEngine& rounds = *RoundEngine::Instance();
    CodeCourse::SetUpRound(rounds, code);
    rounds.StartRound();
    const int roundId = rounds.CurrentRound.RoundId;
    ReplayFile replay;
    replay.Hole = code.Holes[0];
    // Two of the three holes have a replay, matching the two results below, whose throws of 3 and
    // 4 make the score of 7.
    for (int hole = 1; hole <= 2; ++hole) CodeCourse::KeepRoundReplay(roundId, hole, replay);
    rounds.HoleResults = {{0, roundId, 1, 3}, {1, roundId, 2, 4}};
    rounds.FinishRound();

    HeldLink link;
    CodeCourse::PostPending(link);
    // The first posting has had no answer yet, so this call must send nothing.
    CodeCourse::PostPending(link);
    ASSERT_EQ(link.sent.size(), 1u) << "a round on its way is not sent again";
    EXPECT_EQ(link.sent[0].board, ServiceBoards::Course(code.Text()));
    EXPECT_EQ(link.sent[0].score, 7);
    ASSERT_EQ(link.sent[0].replays.size(), 2u);
    EXPECT_NE(link.sent[0].replays[1].find("hole-02"), std::string::npos);

    // A failure leaves the round unposted with its replays, and it also ends the wait, so the next
    // call sends it again.
    link.sent[0].done(Posting::Failed);
    ASSERT_EQ(DataAccess::GetUnpostedCodeRounds().size(), 1u);
    EXPECT_EQ(CodeCourse::RoundReplays(roundId).size(), 2u) << "kept for the next try";
    CodeCourse::PostPending(link);
    ASSERT_EQ(link.sent.size(), 2u);
    link.sent[1].done(last);
    EXPECT_TRUE(DataAccess::GetUnpostedCodeRounds().empty());
    // The stored mark tells the two endings apart: 1 for taken, 2 for refused.
    EXPECT_EQ(Scalar("SELECT Posted FROM Rounds WHERE RoundId = " + std::to_string(roundId) + ";"),
              last == Posting::Taken ? "1" : "2");
    EXPECT_FALSE(fs::exists(CodeCourse::ReplayFolder(roundId)));
    // Either mark settles the round, so a further call finds nothing to send.
    CodeCourse::PostPending(link);
    EXPECT_EQ(link.sent.size(), 2u);
  }
}

}  // namespace
}  // namespace kestrin::testing
