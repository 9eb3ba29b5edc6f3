/*
 * Hides the message layer at start, then shows and hides it through one coroutine per flash.
 */
#include "core/UIManager.h"

#include "platform/ui/UiText.h"

namespace kestrin {

void UIManager::Awake() {
  Singleton<UIManager>::Awake();
  if (SceneObject* canvas = MessageCanvas.Get()) canvas->SetActive(false);
}

void UIManager::FlashMessage(const std::string& message, float duration) { StartRoutine(Flash(message, duration)); }

// The text is taken by value because the coroutine resumes after the caller's string may be gone.
Routine UIManager::Flash(std::string message, float duration) {
  co_await Seconds(0.01);
  if (UiText* text = MessageText.Get()) text->Value = message;
  if (SceneObject* canvas = MessageCanvas.Get()) canvas->SetActive(true);
  co_await Seconds(duration);
  if (SceneObject* canvas = MessageCanvas.Get()) canvas->SetActive(false);
}

}  // namespace kestrin
