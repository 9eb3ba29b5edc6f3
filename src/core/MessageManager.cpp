/*
 * Shows a message on a panel and hides it again through a single restartable routine.
 */
#include "core/MessageManager.h"

#include "platform/ui/UiText.h"

namespace kestrin {

void MessageManager::DisplayMessage(const std::string& messageText) {
  if (SceneObject* panel = MessageUI.Get()) panel->SetActive(false);
  // Without this the earlier routine's hide would cut the new message short.
  StopRoutine(flash);
  if (UiText* text = MessageText.Get()) text->Value = messageText;
  flash = StartRoutine(Flash());
}

Routine MessageManager::Flash() {
  co_await EndOfFrame();
  if (SceneObject* panel = MessageUI.Get()) panel->SetActive(true);
  co_await Seconds(2);
  if (SceneObject* panel = MessageUI.Get()) panel->SetActive(false);
}

}  // namespace kestrin
