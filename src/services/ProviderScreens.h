#pragma once
// The provider's own screens, drawn with the game's widgets from the provider's list queries:
// the leaderboards with ranks, the achievements, the saved-game picker, the invitation screen
// (players online) and the inbox. Each page is a panel with a list whose rows are made afresh
// when the answer comes: "Leaderboards/List/Row1", "SavedGames/List/Row2/DeleteButton",
// "Inbox/List/Row1/AcceptButton" ... A page says "Loading..." until its answer arrives and the
// provider's sentence when the query fails.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/services/GameServices.h"

namespace kestrin {

class UiScrollView;
class UiText;

class ProviderScreens : public Component {
 public:
  struct Page {
    Handle<SceneObject> Panel;
    Handle<UiText> Title, StatusText;
    Handle<UiScrollView> List;
  };
  Page Leaderboards, Achievements, SavedGames, Invite, Inbox;
  // The leaderboards page: which board is on show, and the player's own line.
  Handle<UiText> BoardText, OwnText;
  Handle<SceneObject> NewSaveButton;
  // Leaderboard ids in the order the page pages through them.
  std::vector<std::string> Boards;
  int CurrentBoard = 0;
  int TopEntries = 10;

  // (closed, game): closed when the player left the picker; game->Name empty for a new save.
  using PickerDone = std::function<void(bool closed, const SavedGameMeta* game)>;

  void ShowLeaderboards();
  void NextBoard(int step);
  void ShowAchievements();
  void ShowSavedGames(const std::string& title, int maxEntries, bool allowCreate, bool allowDelete, PickerDone done);
  void ChooseNewSave();
  void CloseSavedGames();
  // Players online, each with an invite; a room is opened for the invitation with `listener`.
  void ShowInvitationScreen(int variant, RoomListener* listener);
  // Invitations to this player, each to accept (joining with `listener`) or decline.
  void ShowInbox(RoomListener* listener);
  void Close(Page& page);
  void CloseAll();

 protected:
  void OnDestroy() override;

 private:
  void Open(Page& page, const std::string& status);
  void ClearRows(Page& page);
  SceneObject* AddRow(Page& page, const std::string& text, std::function<void()> onPress);
  void AddRowButton(SceneObject* row, const std::string& name, const std::string& label, float right,
                    std::function<void()> onPress);
  void SetStatus(Page& page, const std::string& text);
  void RefreshSavedGames();
  void RefreshInbox();

  PickerDone pickerDone;
  int pickerMax = 5;
  bool pickerDelete = false;
  RoomListener* inboxListener = nullptr;
  int inviteVariant = 0;
  RoomListener* inviteListener = nullptr;
  // Answers that come after the screens have gone do nothing.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace kestrin
