// The match session against a room in memory, with the test speaking for the other device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/KestrinAudio.h"
#include "multiplayer/MatchWire.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/MultiplayerUI.h"
#include "multiplayer/NetworkBroker.h"
#include "persistence/DatabaseFixture.h"
#include "platform/Audio.h"
#include "platform/FrameLoop.h"
#include "platform/Time.h"
#include "platform/ui/UiText.h"
#include "progression/PlayerManager.h"
#include "support/FakeRoomServices.h"

namespace kestrin::testing {
namespace {

// Encodes one whole participant record the way the other device would send it. Arguments left out
// go out as false or 0 rather than being absent, so P(2, 0, true) also says that participant 2 has
// not completed the hole and has not left.
std::string P(int number, int throws = 0, bool ready = false, bool completed = false, bool endHole = false,
              bool left = false, float x = 0, float y = 0, float z = 0) {
  KestrinParticipantData d;
  d.ParticipantNumber = number;
  d.Throws = throws;
  d.ReadyToPlay = ready;
  d.HoleCompleted = completed;
  d.ReadyToEndHole = endHole;
  d.HasLeft = left;
  d.X = x;
  d.Y = y;
  d.Z = z;
  return matchwire::Encode(d);
}

// Only the seed and the biome are chosen here; the tee and basket indexes go out with the values a
// fresh record has.
std::string G(int seed, int biome = 0) {
  KestrinGameSettingsData g;
  g.Seed = seed;
  g.BiomeTypeId = biome;
  return matchwire::Encode(g);
}

// Runs a real session, broker and screen component over a started database, with the room replaced
// by one in memory. A test drives the local side through match and the other side through
// room.FromPeer, then reads the counters, the events and what the room was sent.
class MatchSession : public StartedDatabaseFixture {
 protected:
  void SetUp() override {
    StartedDatabaseFixture::SetUp();
    Time::Reset();
    Audio::UseNull();
    World& w = World::Get();
    w.CreateObject("KestrinAudio")->AddComponent<KestrinAudio>();
    KestrinAudio::Instance()->Load();
    SceneObject* o = w.CreateObject("MultiplayerManager");
    // The object stays inactive while its components get their references, so the manager is first
    // activated with broker, screens and room in place.
    o->SetActive(false);
    broker = o->AddComponent<NetworkBroker>();
    ui = o->AddComponent<MultiplayerUI>();
    ui->RoundResultText = w.CreateObject("RoundResultText")->AddComponent<UiText>();
    ui->InvitePanelFromText = w.CreateObject("InvitePanelFromText")->AddComponent<UiText>();
    ui->InvitePanel = w.CreateObject("InvitePanel");
    match = o->AddComponent<MultiplayerManager>();
    match->NetworkBroker = broker;
    match->MultiplayerUI = ui;
    match->Services = &room;
    o->SetActive(true);
    // The token is kept because one test takes this listener away, to play a session whose hole
    // requests nobody hears.
    newHoles = match->OnRequestNewHole.Add([this] { ++holeRequests; });
    match->OnRequestHoleStart.Add([this] { ++holeStarts; });
    match->OnRoundCompleted.Add([this] { ++roundsCompleted; });
    // Both kinds of event go into one list so that a test can check their order and not just that
    // they happened.
    match->OnForfeit.Add([this] { events.push_back("forfeit"); });
    match->OnInviteAccepted.Add([this] { events.push_back("invite-accepted"); });
    Frames(1);
    PlayerManager::Instance()->ReloadPlayer();
  }
  void Frames(int n) {
    // A step is 0.1 s, so the two seconds between requests for the settings span 20 steps.
    for (int i = 0; i < n; ++i) loop.Step(0.1);
  }
  // Into a room as `local`, the lobby open; a non-host answers the first request at once
  // unless told not to.
  void Join(const std::string& local, const std::string& name1 = "Ann", const std::string& name2 = "Bob") {
    match->Open();
    match->QuickMatch();
    room.Connect(name1, name2, local);
  }
  // A hole built and both players ready, started on this device.
  void StartHole(const std::string& local) {
    Join(local);
    // The host draws its own settings, but p2 has to be sent some before it has a hole to report
    // as generated.
    if (local == "p2") room.FromPeer(G(123456), room.PeerId());
    match->NewHoleGenerated();
    match->SetReadyToPlay(true);
    // The record carries the other side's number and comes from the other side's id. This device
    // is ready by now, so this message is what starts the hole.
    room.FromPeer(P(local == "p1" ? 2 : 1, 0, true), room.PeerId());
    // Expects exactly one start, so a test that calls this more than once has to set holeStarts
    // back to 0 in between.
    ASSERT_EQ(holeStarts, 1);
  }
  int Money() { return DataAccess::GetPlayerData().Money; }
  // The session's state as a whole, to see that a dropped message changed nothing.
  std::string Snapshot() {
    // The number of messages sent is part of the text, so even a reply to a dropped message counts
    // as a change. roundsCompleted and events are not in it.
    return match->StateLine() + matchwire::Encode(match->Participant1Data) + matchwire::Encode(match->Participant2Data) +
           matchwire::Encode(match->GameSettingsData) + std::to_string(holeRequests) + std::to_string(holeStarts) +
           (match->GameSettingsReplyReceived() ? "r" : "-") + std::to_string(room.sent.size());
  }

  FakeRoomServices room;
  FrameLoop loop{World::Get()};
  NetworkBroker* broker = nullptr;
  MultiplayerUI* ui = nullptr;
  MultiplayerManager* match = nullptr;
  EventToken newHoles = 0;
  int holeRequests = 0, holeStarts = 0, roundsCompleted = 0;
  std::vector<std::string> events;
};

// With both players called Sam the name cannot tell who is local, so the numbers have to come from
// the ids: p1 is participant 1 and hosts, p2 is participant 2.
TEST_F(MatchSession, SameDisplayNamesStillGiveParticipantsOneAndTwo) {
  for (const char* local : {"p1", "p2"}) {
    // One room object serves both passes, so the messages of the first are cleared before those of
    // the second are counted.
    room.sent.clear();
    Join(local, "Sam", "Sam");
    const bool first = std::string(local) == "p1";
    EXPECT_EQ(match->LocalParticipant, first ? 1 : 2) << local;
    EXPECT_EQ(match->IsHosting(), first);
    // Only the host draws a hole; the other asks for it.
    EXPECT_EQ(room.Sent('G').size(), first ? 1u : 0u);
    EXPECT_EQ(room.Sent('R').size(), first ? 0u : 1u);
    // The room is reported as left on a following frame, hence the step before the next pass joins
    // again.
    match->LeaveRoom(false);
    Frames(1);
  }
}

TEST_F(MatchSession, TheHostDrawsASeedInRangeWithWhiteTeeAndBasketInWoodedHills) {
  Join("p1");
  ASSERT_EQ(room.Sent('G').size(), 1u);
  const auto g = std::get<KestrinGameSettingsData>(*matchwire::Decode(room.Sent('G')[0]).record);
  // The seed differs from run to run, so only its range is checked, both ends included.
  EXPECT_GE(g.Seed, 0);
  EXPECT_LE(g.Seed, MultiplayerManager::MaxSeed);
  EXPECT_EQ(g.BiomeTypeId, 0);
  EXPECT_EQ(g.CurrentTeeIndex, 1);
  EXPECT_EQ(g.CurrentBasketIndex, 1);
  EXPECT_EQ(holeRequests, 1);
  // A request for the settings is answered with the same settings.
  room.FromPeer("\"R\"{\"RequestType\":0}", "p2");
  ASSERT_EQ(room.Sent('G').size(), 2u);
  // Comparing the encoded text covers the seed and the other fields at once, so a new draw made
  // for the answer would show up here.
  EXPECT_EQ(room.Sent('G')[1], room.Sent('G')[0]);
}

TEST_F(MatchSession, TheOtherDeviceAsksEveryTwoSecondsUntilTheSettingsComeAndBuildsOnce) {
  Join("p2");
  EXPECT_EQ(room.Sent('R').size(), 1u);
  Frames(45);  // 4.5 s
  // One request goes out on joining and one each after about 2 s and 4 s, which makes three; the
  // fourth would be due at 6 s. Stopping at 4.5 s keeps clear of both edges.
  EXPECT_EQ(room.Sent('R').size(), 3u);
  room.FromPeer(G(4242), "p1");
  EXPECT_EQ(holeRequests, 1);
  EXPECT_EQ(match->GameSettingsData.Seed, 4242);
  EXPECT_TRUE(match->GameSettingsReplyReceived());
  // Answers to requests already on their way: the build under way is not started again.
  room.FromPeer(G(4242), "p1");
  // The same settings arrive once before this call and once after it, so both a build under way
  // and a finished one are covered.
  match->NewHoleGenerated();
  room.FromPeer(G(4242), "p1");
  EXPECT_EQ(holeRequests, 1);
  // These 4 s are long enough for two more requests if the timer were still running.
  Frames(40);
  EXPECT_EQ(room.Sent('R').size(), 3u) << "the requests stop with the reply";
}

TEST_F(MatchSession, SettingsThatCameWhileNoMenuListenedAreBuiltWhenTheyComeAgain) {
  match->OnRequestNewHole.Remove(newHoles);
  Join("p2");
  room.FromPeer(G(777), "p1");  // nobody builds it
  EXPECT_FALSE(match->GameSettingsReplyReceived()) << "no hole is built or under way: keep asking";
  newHoles = match->OnRequestNewHole.Add([this] { ++holeRequests; });
  // 2.5 s is just over one interval, so a second request joins the one sent on joining.
  Frames(25);
  EXPECT_GE(room.Sent('R').size(), 2u);
  room.FromPeer(G(777), "p1");  // the same settings again, in reply
  EXPECT_EQ(holeRequests, 1) << "equal to what was received, but never built: build it";
  EXPECT_TRUE(match->GameSettingsReplyReceived());
}

TEST_F(MatchSession, MessagesMustComeFromTheParticipantTheySpeakFor) {
  StartHole("p1");
  const std::string before = Snapshot();
  // The peer (p2) forging this device's record, and strangers to the room.
  room.FromPeer(P(1, 7, false, true, true, true, 5, 5, 5), "p2");
  room.FromPeer(P(2, 7, false, true), "p9");
  // This device is p1, so here number and sender do match, yet the record is refused: its own
  // state is not taken from the room.
  room.FromPeer(P(1, 7, false, true), "p1");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(match->Participant1Data.Throws, 0);
  EXPECT_FALSE(match->Participant1Data.HasLeft);
  // Its own record goes through.
  room.FromPeer(P(2, 2, false, false, false, false, 10, 1, 20), "p2");
  EXPECT_EQ(match->Participant2Data.Throws, 2);
}

TEST_F(MatchSession, OnlyTheHostsSettingsAreTaken) {
  Join("p2");
  // The snapshot also holds the count of sent messages, so it shows that neither sender got an
  // answer.
  const std::string before = Snapshot();
  room.FromPeer(G(555), "p2");  // this device's own id: not the other player
  room.FromPeer(G(555), "p3");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(holeRequests, 0);
}

TEST_F(MatchSession, PeerValuesOutOfRangeAreDropped) {
  Join("p2");
  const std::string before = Snapshot();
  // The values lie just outside the limits: seeds -1 and 1000000001 around 0 to 1000000000, biomes
  // -1 and 8 around 0 to 7, with biome 9 further out.
  for (const std::string& text : {G(-1), G(1000000001), G(5, 9), G(5, -1), G(5, 8)})
    room.FromPeer(text, "p1");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(match->GameSettingsReplyReceived());
  room.FromPeer(G(1000000000, 7), "p1");
  EXPECT_EQ(holeRequests, 1) << "the bounds themselves are fine";

  // A new snapshot is needed because the accepted settings have changed the state.
  const std::string started = Snapshot();
  // Throws run from 0 to 99, so 100 and -1 are dropped while 99 below is taken.
  for (const std::string& text : {P(1, 100), P(1, -1)}) room.FromPeer(text, "p1");
  EXPECT_EQ(Snapshot(), started);
  room.FromPeer(P(1, 99), "p1");
  EXPECT_EQ(match->Participant1Data.Throws, 99);
}

TEST_F(MatchSession, HostileTextThroughTheRoomChangesNothing) {
  StartHole("p2");
  const std::string before = Snapshot();
  // Covers cut-off headers, an unknown letter, a record with most fields missing, bytes that are
  // not UTF-8, long padding and a list where a number belongs. 4294967296 is 2 to the power of 32:
  // cut to 32 bits it would turn into 0, the request for the settings.
  const std::string texts[] = {"", "\"P", "\"P\"{", "\"X\"{}", "\"P\"{\"ParticipantNumber\":1}", "\xff\xfe",
                               "\"P\"" + std::string(5000, ' '), "\"R\"{\"RequestType\":[[[[[[1]]]]]]}",
                               "\"R\"{\"RequestType\":4294967296}"};
  for (const std::string& t : texts) room.FromPeer(t, "p1");
  EXPECT_EQ(Snapshot(), before);
  // A request of a kind nobody knows is answered by nothing.
  room.FromPeer("\"R\"{\"RequestType\":7}", "p1");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(MatchSession, SendsMadeWhileAMessageIsHandledGoOutAfterIt) {
  Join("p1");
  match->NewHoleGenerated();
  match->SetReadyToPlay(true);
  const size_t sent = room.sent.size();
  bool inside = false;
  size_t sentInside = 0;
  // This listener runs while FromPeer is still handling the peer's ready message, so the count it
  // takes shows what had reached the room by then.
  match->OnRequestHoleStart.Add([&] {
    inside = true;
    sentInside = room.sent.size();
  });
  room.FromPeer(P(2, 0, true), "p2");
  // Without this check a callback that was not run would leave sentInside at 0 and make the
  // comparison below misleading.
  ASSERT_TRUE(inside);
  EXPECT_EQ(sentInside, sent) << "nothing reached the room from inside the callback";
  EXPECT_EQ(room.sent.size(), sent + 1) << "the start's echo went out once the callback was over";
}

TEST_F(MatchSession, SimultaneousReadyStartsTheHoleOnceOnEachSide) {
  Join("p1");
  match->NewHoleGenerated();
  match->SetReadyToPlay(true);
  room.FromPeer(P(2, 0, true), "p2");  // the peer's ready crossed ours
  EXPECT_EQ(holeStarts, 1);
  room.FromPeer(P(2, 0, true), "p2");  // and its echo of its own start
  room.FromPeer(P(2, 0, true), "p2");
  EXPECT_EQ(holeStarts, 1);
  EXPECT_TRUE(match->HoleStartRequested());
}

// Fewer throws win. The local player is participant 1, Ann, so 2 against 4 pays her a coin and a
// point, 5 against 3 gives the point to participant 2 and leaves her money alone, and 3 against 3
// changes neither score nor money.
TEST_F(MatchSession, AWinGivesTheCoinAndThePointATieNeither) {
  struct Case {
    int local, remote;
    int coins, localScore;
    const char* text;
  } cases[] = {{2, 4, 1, 1, "Ann wins!"}, {5, 3, 0, 0, "Bob wins!"}, {3, 3, 0, 0, "Tie!"}};
  for (const Case& c : cases) {
    // Ends the match of the pass before. On the first pass no room has been joined yet, and
    // leaving must do no harm then either.
    match->LeaveRoom(false);
    Frames(1);
    roundsCompleted = holeStarts = 0;
    StartHole("p1");
    // Coins from earlier passes stay in the database, so each pass measures the difference.
    const int money = Money();
    match->SetParticipant(MatchPlayerState{{1, 2, 3}, c.local, true});
    match->CompleteHole();
    // The round is complete only now that both results are in. The coin is paid at this point,
    // before either side has confirmed the end of the hole.
    room.FromPeer(P(2, c.remote, false, true), "p2");
    EXPECT_TRUE(match->RoundCompleted());
    EXPECT_EQ(Money() - money, c.coins) << c.text;
    EXPECT_EQ(ui->RoundResultText->Value, c.text);
    match->SetReadyToEndHole();
    EXPECT_EQ(roundsCompleted, 0) << "waits for the other to confirm";
    room.FromPeer(P(2, c.remote, false, true, true), "p2");
    EXPECT_EQ(roundsCompleted, 1);
    // The count is 1 on every pass, so holes played and scores start afresh with each match.
    EXPECT_EQ(match->HolesPlayed, 1);
    EXPECT_EQ(match->Participant1Score, c.localScore) << c.text;
    EXPECT_EQ(match->Participant2Score, c.remote < c.local ? 1 : 0) << c.text;
    // A late duplicate does not end the hole again.
    room.FromPeer(P(2, c.remote, false, true, true), "p2");
    EXPECT_EQ(roundsCompleted, 1);
  }
}

TEST_F(MatchSession, AnInvitationDuringAMatchLeavesTheRoomFirstThenAccepts) {
  StartHole("p1");
  Invitation invitation;
  invitation.Id = "i7";
  // The line break and the escape character are removed, while the printable rest of the sequence,
  // \"[2J\", stays as ordinary text.
  invitation.FromName = "Cara\n\x1b[2J";
  match->InvitationReceived(invitation, false);
  EXPECT_EQ(ui->InvitePanelFromText->Value, "Cara[2J!") << "the inviter's name is tamed for the screen";
  match->AcceptIncomingInvitation();
  ASSERT_FALSE(room.Sent('P').empty());
  EXPECT_NE(room.Sent('P').back().find("\"HasLeft\":true"), std::string::npos) << "the opponent is told";
  EXPECT_TRUE(events.empty()) << "nothing happens before the room is left";
  Frames(1);  // the provider reports the room left
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], "forfeit");
  EXPECT_EQ(events[1], "invite-accepted");
  // \"quick\" comes from Join. The acceptance has to follow the leave, so that the session is
  // never asked to be in two rooms.
  const std::vector<std::string> expected = {"quick", "leave", "accept:i7"};
  EXPECT_EQ(room.calls, expected);
  EXPECT_FALSE(match->Connected);
}

TEST_F(MatchSession, LeavingAfterHolingOutStillPaysTheCoin) {
  StartHole("p2");
  match->SetParticipant(MatchPlayerState{{0, 0, 0}, 3, true});
  const int money = Money();
  // The opponent has sent no result, so the round never completes; the coin rests on the local
  // player's completed hole alone. It is checked before the next frame, so it must be stored
  // within this call.
  match->ForcedLeave(true);
  EXPECT_EQ(Money() - money, 1);
  Frames(1);
  EXPECT_FALSE(match->Connected);
  EXPECT_EQ(events, std::vector<std::string>{"forfeit"});
}

TEST_F(MatchSession, TheOpponentsMovesAreReportedOnceEachAndKeptOnTheTerrainOrDropped) {
  StartHole("p1");
  std::vector<vec3> moves;
  match->OnRemoteParticipantMoved.Add([&](vec3 p) { moves.push_back(p); });
  room.FromPeer(P(2, 1, false, false, false, false, 12.5f, 3, 40), "p2");
  room.FromPeer(P(2, 1, false, false, false, false, 12.5f, 3, 40), "p2");
  // The second record repeats the position and so adds no move. 12.5 has an exact binary form,
  // which lets the comparison below be exact after the trip through text.
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0], vec3(12.5f, 3, 40));
  // A position beyond a 32-bit float does not even decode.
  room.FromPeer("\"P\"{\"ParticipantNumber\":2,\"ReadyForNewHole\":false,\"ReadyToPlay\":false,\"HoleCompleted\":false,"
                "\"ReadyToEndHole\":false,\"HasLeft\":false,\"Throws\":1,\"X\":1e39,\"Y\":0,\"Z\":0}",
                "p2");
  EXPECT_EQ(moves.size(), 1u);
}

// Compares the whole line, so wording, order and spacing are all fixed. Before any room is joined,
// both the local and the hosting participant read 1.
TEST_F(MatchSession, TheStateLineReadsAsTheGameLogsIt) {
  EXPECT_EQ(match->StateLine(),
            "MultiplayerManager: LobbyOpen:False Connected:False holeStartRequested:False holeCompleted:False "
            "roundCompleted:False holeEnded:False LocalParticipant:1 HostingParticipant:1");
}

TEST(MultiplayerScreens, ResultWordsByThrows) {
  // The index is the number of throws, with par at 3. Zero and anything from 7 up share the same
  // words.
  const char* words[] = {"Nice Try!", "Ace!!", "Birdie", "Par", "Bogey", "Double Bogey", "Triple Bogey", "Nice Try!"};
  for (int t = 0; t <= 7; ++t) EXPECT_EQ(MultiplayerUI::ResultWord(t), words[t]) << t;
  EXPECT_EQ(MultiplayerUI::ResultWord(40), "Nice Try!");
}

}  // namespace
}  // namespace kestrin::testing
