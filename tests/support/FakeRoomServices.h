#pragma once
// A provider with one room in memory and the test as the other player: it records what the
// game sends, and the test connects the room, speaks for the peer (with any sender id it
// likes) and lets the room go, calling the game's listener as the provider would.
#include <string>
#include <vector>

#include "platform/World.h"
#include "platform/services/GameServices.h"

namespace kestrin::testing {

class FakeRoomServices : public NullGameServices {
 public:
  RoomListener* listener = nullptr;
  std::vector<RoomParticipant> participants;  // as the room lists them
  std::string localId = "p1";
  bool connected = false;
  bool signedIn = true;
  std::vector<std::string> sent;  // message texts, in order
  std::vector<std::string> calls;  // "quick", "leave", "accept:ID", "decline:ID", "invitations"
  std::vector<Invitation> invitations;

  // Two players in the room; the local one is `local` ("p1" or "p2").
  void Connect(const std::string& name1, const std::string& name2, const std::string& local) {
    participants = {{"p1", "pl1", name1}, {"p2", "pl2", name2}};
    localId = local;
    connected = true;
    if (listener) listener->OnRoomConnected(true);
  }
  // The peer's message as the provider hands it on, stamped with `sender`.
  void FromPeer(const std::string& text, const std::string& sender) {
    if (listener) listener->OnRealTimeMessageReceived(true, sender, std::vector<uint8_t>(text.begin(), text.end()));
  }
  // The other player's id in the room.
  std::string PeerId() const { return localId == "p1" ? "p2" : "p1"; }
  // Sent messages of one kind ('G', 'P', 'R').
  std::vector<std::string> Sent(char kind) const {
    std::vector<std::string> out;
    for (const std::string& s : sent)
      if (s.size() >= 3 && s[1] == kind) out.push_back(s);
    return out;
  }

  bool SignedIn() const override { return signedIn; }
  void CreateQuickGame(int, int, int, RoomListener* l) override {
    calls.push_back("quick");
    listener = l;
  }
  void LeaveRoom() override {
    calls.push_back("leave");
    connected = false;
    participants.clear();
    // The provider tells of it later, in a frame's callback phase.
    RoomListener* l = listener;
    if (l) World::Get().Post([l] { l->OnLeftRoom(); });
  }
  bool IsRoomConnected() const override { return connected; }
  std::vector<RoomParticipant> ConnectedParticipants() const override { return participants; }
  std::string LocalParticipantId() const override { return connected ? localId : std::string(); }
  void SendMessageToAll(bool, const std::vector<uint8_t>& data, StatusCallback done) override {
    sent.emplace_back(data.begin(), data.end());
    if (done) done(ServicesStatus::Success());
  }
  void LoadInvitations(InvitationsCallback done) override {
    calls.push_back("invitations");
    done(ServicesStatus::Success(), invitations);
  }
  void AcceptInvitation(const std::string& id, RoomListener* l, StatusCallback done) override {
    calls.push_back("accept:" + id);
    listener = l;
    if (done) done(ServicesStatus::Success());
  }
  void DeclineInvitation(const std::string& id, StatusCallback done) override {
    calls.push_back("decline:" + id);
    if (done) done(ServicesStatus::Success());
  }
};

}  // namespace kestrin::testing
