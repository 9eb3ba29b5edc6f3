#pragma once
// A course from a course code, played as a round. The round names its course by the code's
// canonical text; the round's machinery sees it as a course of the code's holes in order, each
// built with its own seed, biome, tee and basket. A finished code round's score goes to the
// course's board (with the replays of its holes), and waits in the database until the board
// has taken it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "holegen/HoleCode.h"
#include "holegen/HoleEngine.h"
#include "persistence/CourseRecords.h"
#include "persistence/PlayRecords.h"

namespace kestrin {

class GameServicesLink;
struct ReplayFile;
class RoundEngine;

namespace CodeCourse {

// The CourseId a code round is stored with; no fixed course has it.
inline constexpr int CourseId = -2;

bool IsCodeRound(const RoundData& round);
// The course as the round sees it: named, its holes numbered 1.. with their seeds.
Course FromCode(const CourseCode& code);
// The course of a round: the fixed one its id names, or its code's (no holes when the stored
// code does not read).
Course Of(const RoundData& round);
// The request that builds hole `number` (1-based) of the course.
HoleRequest Request(const CourseCode& code, int number);
// Sets the round's lengths to those of hole `number` of a code round; nothing for another round.
void UseHoleLengths(RoundData& round, int number);
// Sets up a fresh, not yet stored round of the course (its first hole next).
void SetUpRound(RoundEngine& rounds, const CourseCode& code);

// Where a code round's hole replays wait until its score is posted: replays/rounds/<RoundId>.
std::string ReplayFolder(int roundId);
// The replays kept for the round, in hole order.
std::vector<std::string> RoundReplays(int roundId);
// Keeps the replay of a hole of a code round for its posting (hole-NN.kreplay).
void KeepRoundReplay(int roundId, int holeNumber, const ReplayFile& replay);

// Posts every finished code round not yet on its board (ServiceBoards::Course of its code) with
// its holes' replays; a round the board takes, or refuses for good, is marked and its replays
// let go. A round already on its way is not sent twice.
void PostPending(GameServicesLink& services);

}  // namespace CodeCourse

}  // namespace kestrin
