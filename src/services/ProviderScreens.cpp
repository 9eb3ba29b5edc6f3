/*
 * Turns the provider's answers into rows of text and buttons. A Show call opens its page, which
 * empties the list, sets the status and activates the panel, and then sends a query whose callback
 * fills the rows or puts the failure in the status line. The saved-game picker and the inbox fetch
 * their list again after a row is deleted or declined, so their callbacks empty the list once more
 * before filling it. The options, callbacks and listeners given at opening stay in members,
 * because the rows are built and pressed later. Query callbacks hold a shared flag and check it
 * before they touch the component.
 */
#include "services/ProviderScreens.h"

#include "core/LogManager.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiText.h"

namespace kestrin {

namespace {
constexpr float kRowHeight = 76;

// Uses the provider's own sentence when there is one; an empty message falls back to a general
// sentence with the status name in brackets, so a failed page still has something to show.
std::string Failed(const ServicesStatus& status) {
  return status.message.empty() ? "The game services did not answer (" + status.Name() + ")." : status.message;
}
}  // namespace

// The flag is shared with the pending callbacks, so it outlives this component and they can still
// read it after the members have gone.
void ProviderScreens::OnDestroy() { *alive = false; }

void ProviderScreens::SetStatus(Page& page, const std::string& text) {
  if (UiText* t = page.StatusText.Get()) t->Value = text;
}

// Call this before sending the query: an answer that came within the call would otherwise lose its
// rows and have its status overwritten by the opening one.
void ProviderScreens::Open(Page& page, const std::string& status) {
  ClearRows(page);
  SetStatus(page, status);
  if (SceneObject* p = page.Panel.Get()) p->SetActive(true);
}

void ProviderScreens::Close(Page& page) {
  if (SceneObject* p = page.Panel.Get()) p->SetActive(false);
}

void ProviderScreens::CloseAll() {
  for (Page* page : {&Leaderboards, &Achievements, &SavedGames, &Invite, &Inbox}) Close(*page);
}

void ProviderScreens::ClearRows(Page& page) {
  UiScrollView* list = page.List.Get();
  if (!list) return;
  // The child pointers are copied first, so the loop doesn't depend on the list's own children
  // staying unchanged while rows are taken out.
  std::vector<Transform*> rows = list->Object().GetTransform().Children();
  for (Transform* row : rows) {
    // Gone from the list and its names at once; the object itself goes at the end of the frame.
    row->Object().SetActive(false);
    row->Object().Name = "Removed";
    row->Object().GetWorld().Destroy(&row->Object());
  }
  list->SetScrollOffset(0);
}

// Appends one row, a button when onPress is set and a plain panel with a label when it is empty.
// Returns null when the page has no list, which AddRowButton accepts, so callers can pass the
// result straight on.
SceneObject* ProviderScreens::AddRow(Page& page, const std::string& text, std::function<void()> onPress) {
  UiScrollView* list = page.List.Get();
  if (!list) return nullptr;
  World& world = list->Object().GetWorld();
  // Only active rows count, since cleared ones may stay children until the end of the frame. With
  // three cleared rows and two new ones, n ends at 3 and the next row is "Row3"; counting them all
  // would give "Row6".
  int n = 1;
  for (Transform* row : list->Object().GetTransform().Children())
    if (row->Object().ActiveSelf()) ++n;
  SceneObject* row = world.CreateObject("Row" + std::to_string(n), &list->Object().GetTransform());
  UiElement* element = nullptr;
  if (onPress) {
    auto* button = row->AddComponent<UiButton>();
    button->Label = text;
    button->FontSize = 24;
    button->OnClick.Add(std::move(onPress));
    element = button;
  } else {
    auto* panel = row->AddComponent<UiPanel>();
    panel->Color = {1, 1, 1, 0.06f};
    auto* label = world.CreateObject("Text", &row->GetTransform())->AddComponent<UiText>();
    label->Value = text;
    label->FontSize = 24;
    label->Horizontal = UiAlign::Start;
    label->Stretch(12);
    element = panel;
  }
  element->OffsetMin = {0, 0};
  element->OffsetMax = {0, kRowHeight};
  return row;
}

void ProviderScreens::AddRowButton(SceneObject* row, const std::string& name, const std::string& label, float right,
                                   std::function<void()> onPress) {
  if (!row) return;
  auto* button = row->GetWorld().CreateObject(name, &row->GetTransform())->AddComponent<UiButton>();
  button->Label = label;
  button->FontSize = 22;
  // The button is 170 wide and 76 - 16 = 60 high, and `right` is its distance from the row's right
  // edge. Decline at 8 reaches to 178, so Accept at 190 leaves a gap of 12 between them.
  button->Place({1, 0.5f}, {170, kRowHeight - 16}, {-right, 0}, {1, 0.5f});
  button->OnClick.Add(std::move(onPress));
}

// --- Leaderboards ---------------------------------------------------------------------------

void ProviderScreens::ShowLeaderboards() {
  Open(Leaderboards, "Loading...");
  if (Boards.empty()) {
    SetStatus(Leaderboards, "There are no leaderboards.");
    return;
  }
  // Wraps the index both ways. The size is added because % keeps the sign of a negative index:
  // with three boards, -1 gives (-1 + 3) % 3 = 2, and 3 gives (0 + 3) % 3 = 0. The empty case has
  // returned above, so there is no division by zero.
  CurrentBoard = (CurrentBoard % static_cast<int>(Boards.size()) + static_cast<int>(Boards.size())) %
                 static_cast<int>(Boards.size());
  const std::string board = Boards[static_cast<size_t>(CurrentBoard)];
  if (UiText* t = BoardText.Get()) t->Value = board;
  if (UiText* t = OwnText.Get()) t->Value.clear();
  std::shared_ptr<bool> live = alive;
  GameServices::Provider().LoadTopScores(board, TopEntries, [this, live, board](const ServicesStatus& status,
                                                                                const LeaderboardPage& page) {
    // The flag comes first, as the other tests read members. An answer for a board the player has
    // since paged away from is dropped, so its scores don't land under another board's name.
    if (!*live || Boards.empty() || Boards[static_cast<size_t>(CurrentBoard)] != board) return;
    if (!status.ok) {
      SetStatus(Leaderboards, Failed(status));
      return;
    }
    SetStatus(Leaderboards, page.Entries.empty() ? "No scores yet." : std::to_string(page.Total) + " players");
    for (const LeaderboardEntry& e : page.Entries)
      AddRow(Leaderboards, "#" + std::to_string(e.Rank) + "   " + e.Name + "   " + std::to_string(e.Score), {});
    if (UiText* t = OwnText.Get())
      t->Value = page.Own ? "Your rank: #" + std::to_string(page.Own->Rank) + " with " + std::to_string(page.Own->Score)
                          : "You have no score on this board yet.";
  });
}

// The sum may leave the range here; ShowLeaderboards wraps it before it is used as an index.
void ProviderScreens::NextBoard(int step) {
  CurrentBoard += step;
  ShowLeaderboards();
}

// --- Achievements ---------------------------------------------------------------------------

void ProviderScreens::ShowAchievements() {
  Open(Achievements, "Loading...");
  std::shared_ptr<bool> live = alive;
  GameServices::Provider().LoadAchievements([this, live](const ServicesStatus& status,
                                                         const std::vector<AchievementState>& list) {
    if (!*live) return;
    if (!status.ok) {
      SetStatus(Achievements, Failed(status));
      return;
    }
    int unlocked = 0;
    for (const AchievementState& a : list) {
      if (a.Unlocked) ++unlocked;
      AddRow(Achievements, a.Id + (a.Unlocked ? "   Unlocked" : "   Locked"), {});
    }
    SetStatus(Achievements, std::to_string(unlocked) + " of " + std::to_string(list.size()) + " unlocked");
  });
}

// --- Saved games ----------------------------------------------------------------------------

void ProviderScreens::ShowSavedGames(const std::string& title, int maxEntries, bool allowCreate, bool allowDelete,
                                     PickerDone done) {
  // Kept in members since the rows are built when the answer comes, and again after each delete,
  // with the same limit, delete option and callback.
  pickerDone = std::move(done);
  pickerMax = maxEntries;
  pickerDelete = allowDelete;
  if (UiText* t = SavedGames.Title.Get()) t->Value = title;
  if (SceneObject* b = NewSaveButton.Get()) b->SetActive(allowCreate);
  Open(SavedGames, "Loading...");
  RefreshSavedGames();
}

void ProviderScreens::RefreshSavedGames() {
  std::shared_ptr<bool> live = alive;
  GameServices::Provider().ListSavedGames([this, live](const ServicesStatus& status,
                                                       const std::vector<SavedGameMeta>& games) {
    if (!*live) return;
    ClearRows(SavedGames);
    if (!status.ok) {
      SetStatus(SavedGames, Failed(status));
      return;
    }
    SetStatus(SavedGames, games.empty() ? "No saved games yet." : "Choose a saved game to load it.");
    int shown = 0;
    for (const SavedGameMeta& game : games) {
      // Tests the count before raising it: with pickerMax at 5, games 0 to 4 get rows and the
      // sixth ends the loop.
      if (shown++ >= pickerMax) break;
      // The game is captured by value because the provider's list is only a reference for this
      // callback. The pointer given to `done` leads to that copy, so a receiver that needs the
      // game later must copy it.
      SceneObject* row = AddRow(SavedGames, game.Description.empty() ? game.Name : game.Description, [this, game] {
        Close(SavedGames);
        // Calls a copy, so `done` may open the picker again and replace pickerDone while it runs.
        // The page is closed beforehand, otherwise a picker reopened by `done` would be shut at
        // once.
        if (PickerDone done = pickerDone) done(false, &game);
      });
      if (pickerDelete)
        AddRowButton(row, "DeleteButton", "Delete", 8, [this, live, name = game.Name] {
          // Fetches the list again whatever the delete answered, so the rows show what the
          // provider holds and not what was assumed.
          GameServices::Provider().DeleteSavedGame(name, [this, live](const ServicesStatus&) {
            if (*live) RefreshSavedGames();
          });
        });
    }
  });
}

void ProviderScreens::ChooseNewSave() {
  Close(SavedGames);
  SavedGameMeta fresh;
  if (PickerDone done = pickerDone) done(false, &fresh);
}

void ProviderScreens::CloseSavedGames() {
  Close(SavedGames);
  SavedGameMeta none;
  if (PickerDone done = pickerDone) done(true, &none);
}

// --- Invitations ----------------------------------------------------------------------------

void ProviderScreens::ShowInvitationScreen(int variant, RoomListener* listener) {
  inviteVariant = variant;
  // Held as a plain pointer and read when a player is pressed, so the listener must still exist
  // then.
  inviteListener = listener;
  Open(Invite, "Loading...");
  std::shared_ptr<bool> live = alive;
  GameServices::Provider().LoadOnlinePlayers([this, live](const ServicesStatus& status,
                                                          const std::vector<OnlinePlayer>& players) {
    if (!*live) return;
    if (!status.ok) {
      SetStatus(Invite, Failed(status));
      return;
    }
    SetStatus(Invite, players.empty() ? "Nobody else is online." : "Choose a player to invite.");
    for (const OnlinePlayer& p : players)
      AddRow(Invite, p.Name, [this, live, p] {
        // The page stays open while the invitation is sent. Success closes it; a failure leaves
        // the rows in place, so another player can be chosen.
        SetStatus(Invite, "Inviting " + p.Name + "...");
        GameServices::Provider().Invite(p.PlayerId, inviteVariant, inviteListener, [this, live, p](const ServicesStatus& s) {
          if (!*live) return;
          if (s.ok)
            Close(Invite);
          else
            SetStatus(Invite, Failed(s));
        });
      });
  });
}

void ProviderScreens::ShowInbox(RoomListener* listener) {
  inboxListener = listener;
  Open(Inbox, "Loading...");
  RefreshInbox();
}

void ProviderScreens::RefreshInbox() {
  std::shared_ptr<bool> live = alive;
  GameServices::Provider().LoadInvitations([this, live](const ServicesStatus& status,
                                                        const std::vector<Invitation>& invitations) {
    if (!*live) return;
    ClearRows(Inbox);
    if (!status.ok) {
      SetStatus(Inbox, Failed(status));
      return;
    }
    SetStatus(Inbox, invitations.empty() ? "No invitations." : "Invitations to a match:");
    for (const Invitation& inv : invitations) {
      SceneObject* row = AddRow(Inbox, inv.FromName, {});
      // Only the id is captured, as the invitation itself belongs to the answer. The listener is
      // the one given to the latest ShowInbox.
      AddRowButton(row, "AcceptButton", "Accept", 190, [this, id = inv.Id] {
        Close(Inbox);
        GameServices::Provider().AcceptInvitation(id, inboxListener);
      });
      AddRowButton(row, "DeclineButton", "Decline", 8, [this, live, id = inv.Id] {
        GameServices::Provider().DeclineInvitation(id, [this, live](const ServicesStatus&) {
          if (*live) RefreshInbox();
        });
      });
    }
  });
}

}  // namespace kestrin
