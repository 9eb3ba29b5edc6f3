/*
 * Builds the head-to-head part of the scene in code: the session object with its broker and UI
 * component, one canvas with the lobby, room, score strip, result and notice panels, and the
 * avatar figure behind the "Avatar" template. The makers create an object, add its component and
 * place it; widgets needed later are stored in MultiplayerUI references. Button presses go the
 * other way, through callbacks holding a raw MultiplayerManager pointer, so the manager must
 * outlive the buttons. The session object stays inactive until the last reference is set, so all
 * wiring has to happen before it is switched on.
 */
#include "scene/MultiplayerScreens.h"

#include <functional>
#include <string>

#include "multiplayer/Avatar.h"
#include "multiplayer/AvatarManager.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/MultiplayerUI.h"
#include "multiplayer/NetworkBroker.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiWorldLabel.h"
#include "scene/Visuals.h"

namespace kestrin {

namespace {

const vec4 kCoinColor{0.96f, 0.78f, 0.2f, 1};
// Shared by the result badges of the score strip and the thin dividing line of the hole result, so
// a change here shows in both.
const vec4 kBadgeColor{0.13f, 0.55f, 0.45f, 1};

// Widget makers on the reference screen of 1280 x 720.
struct Maker {
  World& world;

  // A null parent puts the object at the top level of the world; otherwise it becomes a child of
  // the parent's transform.
  SceneObject* Object(const std::string& name, SceneObject* parent) {
    return world.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
  }
  // Takes a pivot of its own, unlike the other makers, so a panel can be centred on an off-centre
  // anchor. Returns the scene object instead of the component because callers mostly use it as the
  // parent of further widgets.
  SceneObject* Panel(const std::string& name, SceneObject* parent, vec2 anchor, vec2 size, vec2 offset, vec2 pivot,
                     float alpha = 0.9f) {
    auto* p = Object(name, parent)->AddComponent<UiPanel>();
    // Only the opacity is replaced; the panel keeps its default colour unless the caller sets
    // another, as the result badge does.
    p->Color.a = alpha;
    p->Place(anchor, size, offset, pivot);
    return &p->Object();
  }
  UiText* Text(const std::string& name, SceneObject* parent, vec2 anchor, vec2 size, vec2 offset, float fontSize,
               const std::string& value = "") {
    auto* t = Object(name, parent)->AddComponent<UiText>();
    // The anchor doubles as the pivot, so with a zero offset an edge-anchored text lines up with
    // that edge from the inside and a centred one stays centred.
    t->Place(anchor, size, offset, {anchor.x, anchor.y});
    t->FontSize = fontSize;
    t->Value = value;
    return t;
  }
  UiButton* Button(const std::string& name, SceneObject* parent, const std::string& label, vec2 anchor, vec2 offset,
                   std::function<void()> onClick, vec2 size = {260, 76}) {
    auto* b = Object(name, parent)->AddComponent<UiButton>();
    b->Label = label;
    b->FontSize = 28;
    // Anchor and pivot are the same point, so offsets from a bottom anchor must be negative to
    // move inwards. The lobby's Back button, 76 high at {0, -24} in a panel 520 high, spans 420 to
    // 496 from the top.
    b->Place(anchor, size, offset, anchor);
    b->OnClick.Add(std::move(onClick));
    return b;
  }
  UiImage* Image(const std::string& name, SceneObject* parent, vec2 anchor, vec2 size, vec2 offset, vec4 color,
                 bool circle = false) {
    auto* i = Object(name, parent)->AddComponent<UiImage>();
    i->Place(anchor, size, offset, anchor);
    i->Color = color;
    i->Circle = circle;
    return i;
  }
};

// One player's row of the score strip: name, throws on this hole and holes won, with the
// hole's result badge in the row below (the first player's at the left, the second's at the
// right).
void ScoreRow(Maker& m, MultiplayerUI& ui, SceneObject* strip, int n, float x) {
  const std::string p = "ScoreParticipant" + std::to_string(n);
  const vec2 topLeft{0, 0};
  // Rows are 34 apart and 32 high: the first spans 6 to 38, the second 40 to 72, which leaves the
  // badges at 76 clear of both. Within a row the columns run 10 to 136, 140 to 190 and 192 to 242
  // of the strip's 250.
  const float y = 6 + 34.0f * static_cast<float>(n - 1);
  UiText* name = m.Text(p + "NameText", strip, topLeft, {126, 32}, {10, y}, 20);
  name->Horizontal = UiAlign::Start;
  UiText* throws = m.Text(p + "ThrowsText", strip, topLeft, {50, 32}, {140, y}, 20);
  UiText* wins =
      m.Text("HeadToHeadRoundParticipant" + std::to_string(n) + "WinsText", strip, topLeft, {50, 32}, {192, y}, 24, "0");
  wins->Bold = true;
  // Here x is a fraction of the strip's width, and the pivot centres the badge on it. On a strip
  // 250 wide, 0.25 gives 6.5 to 118.5 and 0.75 gives 131.5 to 243.5, so both badges fit side by
  // side on one line.
  SceneObject* badge = m.Panel(p + "HoleResult", strip, {x, 0}, {112, 28}, {0, 76}, {0.5f, 0}, 1);
  badge->GetComponent<UiPanel>()->Color = kBadgeColor;
  UiText* word = m.Text(p + "HoleResultText", badge, {0.5f, 0.5f}, {108, 28}, {0, 0}, 18);
  // Starts hidden, as there is no result to show until a hole has been played.
  badge->SetActive(false);
  // The references are separate named members, not an array, so the row number picks the set.
  // Anything other than 1 lands in the second player's set, so callers must pass 1 or 2.
  if (n == 1) {
    ui.ScoreParticipant1NameText = name;
    ui.ScoreParticipant1ThrowsText = throws;
    ui.HeadToHeadRoundParticipant1WinsText = wins;
    ui.ScoreParticipant1HoleResult = badge;
    ui.ScoreParticipant1HoleResultText = word;
  } else {
    ui.ScoreParticipant2NameText = name;
    ui.ScoreParticipant2ThrowsText = throws;
    ui.HeadToHeadRoundParticipant2WinsText = wins;
    ui.ScoreParticipant2HoleResult = badge;
    ui.ScoreParticipant2HoleResultText = word;
  }
}

// Builds one avatar from the shared thrower figure, then adds the Avatar component and a name
// label. The label is a child of the root, so it belongs to the figure, and Avatar gets a direct
// pointer to it for setting the name.
SceneObject* MakeAvatar(World& world) {
  Visuals::ThrowerParts parts = Visuals::BuildThrower(world, Color::Bytes(200, 70, 40), Color::Bytes(250, 210, 60));
  SceneObject* root = parts.Root;
  root->Name = "Avatar";
  auto* avatar = root->AddComponent<Avatar>();
  SceneObject* tag = world.CreateObject("NameText", &root->GetTransform());
  auto* label = tag->AddComponent<UiWorldLabel>();
  // Lifts the label 2.3 units up, over the head of the standing figure.
  label->WorldOffset = {0, 2.3f, 0};
  // All four components are zero, alpha included, so the name is drawn with no box behind it.
  label->Background = vec4(0);
  avatar->NameText = label;
  return root;
}

}  // namespace

// Hands over the function, not a finished figure: no avatar is built here, since MakeAvatar needs
// a world to build in. The name is the key by which the template is looked up, so it has to match
// what the users of the template ask for.
void RegisterAvatarTemplate() { Templates::Register("Avatar", MakeAvatar); }

// Returns the session manager so that the caller can connect the rest of the scene to it. The
// template is registered first, so it is known before the avatar manager or the session exists.
MultiplayerManager* AddMultiplayerScreens(World& world) {
  RegisterAvatarTemplate();
  world.CreateObject("AvatarManager")->AddComponent<AvatarManager>();

  SceneObject* managerObject = world.CreateObject("MultiplayerManager");
  // The references are in place before anything wakes, as an editor would have them.
  managerObject->SetActive(false);
  auto* broker = managerObject->AddComponent<NetworkBroker>();
  auto* ui = managerObject->AddComponent<MultiplayerUI>();
  auto* match = managerObject->AddComponent<MultiplayerManager>();
  match->NetworkBroker = broker;
  match->MultiplayerUI = ui;

  Maker m{world};
  auto* canvas = world.CreateObject("MultiplayerCanvas")->AddComponent<UiCanvas>();
  canvas->SortOrder = 30;
  // Scaled as the hole's canvas, so the score strip keeps its place beside the hole's screen.
  canvas->FitReference = true;
  // The canvas is an object apart from the inactive session object. Only the two score badges are
  // switched off in this function; the panels are left active as built, and showing or hiding them
  // goes through the references in ui.
  SceneObject* root = &canvas->Object();
  const vec2 centre{0.5f, 0.5f}, top{0.5f, 0}, bottom{0.5f, 1};

  // The lobby.
  SceneObject* lobby = m.Panel("LobbyPanel", root, centre, {620, 520}, {0, 0}, centre);
  m.Text("Title", lobby, top, {600, 60}, {0, 24}, 38, "Head to Head");
  ui->AndroidQuickMatchButton = &m.Button("AndroidQuickMatchButton", lobby, "Quick Match", top, {0, 110},
                                          [match] { match->QuickMatch(); })->Object();
  ui->AndroidCreateInviteButton = &m.Button("AndroidCreateInviteButton", lobby, "Invite Friends", top, {0, 200},
                                            [match] { match->InviteFriends(); })->Object();
  ui->AndroidInvitesButton =
      &m.Button("AndroidInvitesButton", lobby, "Invitations", top, {0, 290}, [match] { match->OpenInvites(); })->Object();
  // Takes the same place as the Invitations button, 290 from the top, so only one of the two
  // should be active at a time. It starts the same quick match as the Android button, under
  // another label.
  ui->IOSCreateMatchButton =
      &m.Button("IOSCreateMatchButton", lobby, "Create Match", top, {0, 290}, [match] { match->QuickMatch(); })->Object();
  m.Button("CloseLobbyButton", lobby, "Back", bottom, {0, -24}, [match] { match->Close(); });
  ui->LobbyPanel = lobby;

  // Looking for an opponent.
  SceneObject* connecting = m.Panel("ConnectingPanel", root, centre, {620, 300}, {0, 0}, centre);
  m.Text("Text", connecting, top, {600, 60}, {0, 50}, 32, "Looking for an opponent...");
  m.Button("CancelQuickMatchButton", connecting, "Cancel", bottom, {0, -30}, [match] { match->CancelQuickMatch(); });
  ui->ConnectingPanel = connecting;

  // The room: the match-up of the two players, ready and leave.
  SceneObject* matchup = m.Panel("MatchupPanel", root, top, {900, 200}, {0, 120}, top);
  for (int n : {1, 2}) {
    const float x = n == 1 ? 0.25f : 0.75f;
    UiText* name = m.Text("MatchupParticipant" + std::to_string(n) + "NameText", matchup, {x, 0}, {400, 50}, {0, 40}, 34);
    // The colour is read while the session object is still inactive, so it has to come from the
    // member's initial value and not from anything set on waking.
    UiImage* ready = m.Image("MatchupParticipant" + std::to_string(n) + "ReadyImage", matchup, {x, 0}, {36, 36},
                             {0, 110}, ui->NotReadyColor, true);
    (n == 1 ? ui->MatchupParticipant1NameText : ui->MatchupParticipant2NameText) = name;
    (n == 1 ? ui->MatchupParticipant1ReadyImage : ui->MatchupParticipant2ReadyImage) = ready;
  }
  m.Text("Versus", matchup, {0.5f, 0}, {100, 50}, {0, 40}, 30, "vs");
  ui->MatchupPanel = matchup;
  SceneObject* roomPanel = m.Panel("RoomPanel", root, bottom, {900, 130}, {0, -30}, bottom);
  ui->LeaveRoomButton = &m.Button("LeaveRoomButton", roomPanel, "Leave", {0.2f, 0.5f}, {0, 0},
                                  [match] { match->LeaveRoom(true); })->Object();
  // Ready and Not Ready fill the same rectangle and send opposite values to the same call, so they
  // act as one toggle when just one of them is shown.
  ui->RoomReadyButton = &m.Button("RoomReadyButton", roomPanel, "Ready", {0.8f, 0.5f}, {0, 0},
                                  [match] { match->SetReadyToPlay(true); })->Object();
  ui->RoomUnreadyButton = &m.Button("RoomUnreadyButton", roomPanel, "Not Ready", {0.8f, 0.5f}, {0, 0},
                                    [match] { match->SetReadyToPlay(false); })->Object();
  // Sits exactly where Leave does and makes the same call; it is a separate object so that it can
  // be shown on its own while the hole is being built.
  ui->GeneratingHoleCancelButton = &m.Button("GeneratingHoleCancelButton", roomPanel, "Cancel", {0.2f, 0.5f}, {0, 0},
                                             [match] { match->LeaveRoom(true); })->Object();
  ui->NewHoleText = &m.Text("NewHoleText", roomPanel, {0.65f, 0.5f}, {420, 50}, {0, 0}, 28, "Building the hole...")->Object();
  ui->RoomPanel = roomPanel;

  // The score strip during play: at the right, clear of the view ahead where the opponent's
  // name tag shows, under the hole's player summary and left of the meter's lean slider.
  SceneObject* strip = m.Panel("ScorePanel", root, {1, 0}, {250, 140}, {-96, 168}, {1, 0}, 0.75f);
  ScoreRow(m, *ui, strip, 1, 0.25f);
  ScoreRow(m, *ui, strip, 2, 0.75f);
  ui->HeadToHeadHolePlayedText = m.Text("HeadToHeadHolePlayedText", strip, {0.5f, 1}, {240, 28}, {0, -4}, 16, "HOLES PLAYED: 0");
  ui->ScorePanel = strip;

  // The hole result.
  ui->HoleCompleteHeader = &m.Text("HoleCompleteHeader", root, top, {600, 60}, {0, 240}, 40, "Hole Complete")->Object();
  SceneObject* complete = m.Panel("HoleCompletePanel", root, centre, {620, 330}, {0, 90}, centre);
  ui->RoundResultText = m.Text("RoundResultText", complete, top, {580, 60}, {0, 30}, 36);
  ui->HoleCompleteCoinImage = &m.Image("HoleCompleteCoinImage", complete, top, {54, 54}, {0, 100}, kCoinColor, true)->Object();
  // Four units high, this is a rule between the result text, which ends at 90, and the coin, which
  // starts at 100.
  ui->ScoreHoleResultImage = &m.Image("ScoreHoleResultImage", complete, top, {580, 4}, {0, 92}, kBadgeColor)->Object();
  ui->HoleCompleteWaitingForOpponentText =
      &m.Text("HoleCompleteWaitingForOpponentText", complete, top, {580, 40}, {0, 170}, 24, "Waiting for your opponent...")
           ->Object();
  ui->HoleCompleteReadyButton = &m.Button("HoleCompleteReadyButton", complete, "Continue", {0.75f, 1}, {0, -24},
                                          [match] { match->SetReadyToEndHole(); })->Object();
  m.Button("ReplayButton", complete, "Replay", {0.25f, 1}, {0, -24}, [match] { match->RequestReplay(); });
  ui->HoleCompletePanel = complete;

  // Notices.
  SceneObject* waiting = m.Panel("WaitingForOpponentPanel", root, centre, {620, 160}, {0, 0}, centre);
  m.Text("Text", waiting, centre, {600, 60}, {0, 0}, 30, "Waiting for your opponent...");
  ui->WaitingForOpponentPanel = waiting;
  SceneObject* left = m.Panel("OpponentLeftPanel", root, centre, {620, 300}, {0, 0}, centre);
  m.Text("Text", left, top, {600, 60}, {0, 50}, 32, "Your opponent has left.");
  m.Button("LeaveButton", left, "Leave", bottom, {0, -30}, [match] { match->ForcedLeave(true); });
  ui->OpponentLeftPanel = left;
  // A question, not a notice: Leave makes the same forced leave as the panel above, while Stay
  // only closes the notification.
  SceneObject* leaving = m.Panel("LeavingRoomNotificationPanel", root, centre, {620, 300}, {0, 0}, centre);
  m.Text("Text", leaving, top, {600, 60}, {0, 50}, 32, "Leave the match?");
  m.Button("LeaveButton", leaving, "Leave", {0.25f, 1}, {0, -30}, [match] { match->ForcedLeave(true); });
  m.Button("StayButton", leaving, "Stay", {0.75f, 1}, {0, -30}, [match] { match->CloseLeavingRoomNotification(); });
  ui->LeavingRoomNotificationPanel = leaving;
  SceneObject* loading = m.Panel("LoadingPanel", root, centre, {400, 120}, {0, 0}, centre);
  m.Text("Text", loading, centre, {380, 60}, {0, 0}, 30, "Loading...");
  ui->LoadingPanel = loading;
  SceneObject* debug = m.Panel("RoomDebugPanel", root, {0, 1}, {600, 200}, {10, -10}, {0, 1});
  ui->RoomDebugText = m.Text("RoomDebugText", debug, centre, {580, 180}, {0, 0}, 16);
  ui->RoomDebugPanel = debug;
  SceneObject* invite = m.Panel("InvitePanel", root, centre, {620, 320}, {0, 0}, centre);
  m.Text("Title", invite, top, {600, 50}, {0, 30}, 30, "An invitation from");
  ui->InvitePanelFromText = m.Text("InvitePanelFromText", invite, top, {600, 60}, {0, 90}, 36);
  m.Button("AcceptButton", invite, "Accept", {0.25f, 1}, {0, -30}, [match] { match->AcceptIncomingInvitation(); });
  m.Button("DeclineButton", invite, "Decline", {0.75f, 1}, {0, -30}, [match] { match->DeclineIncomingInvitation(); });
  ui->InvitePanel = invite;

  // Switched on last, when every reference is set. A new widget reference must be assigned above
  // this line, or the components may wake with it still null.
  managerObject->SetActive(true);
  return match;
}

}  // namespace kestrin
