#pragma once
// The timed full-screen message: a flash shows a text over everything for a while. Flashes are
// independent: a later one does not cancel an earlier one, whose hide step still hides the
// layer when its time is up.
#include <string>

#include "core/Singleton.h"
#include "platform/Handle.h"

namespace kestrin {

class MessageFeed;
class UiImage;
class UiText;

class UIManager : public Singleton<UIManager> {
 public:
  Handle<SceneObject> MessageCanvas;
  Handle<UiImage> MessageBackground;
  Handle<UiText> MessageText;
  Handle<kestrin::MessageFeed> MessageFeed;

  // After 0.01 s shows `message` for `duration` seconds.
  void FlashMessage(const std::string& message, float duration);

 protected:
  void Awake() override;

 private:
  Routine Flash(std::string message, float duration);
};

}  // namespace kestrin
