#pragma once
// The two-second message panel, bound to interface actions. A new message replaces the one
// showing and starts its two seconds afresh.
#include <string>

#include "core/Singleton.h"
#include "platform/Handle.h"

namespace kestrin {

class UiText;

class MessageManager : public Singleton<MessageManager> {
 public:
  Handle<SceneObject> MessageUI;
  Handle<UiText> MessageText;

  void DisplayMessage(const std::string& messageText);

 private:
  Routine Flash();
  RoutineHandle flash;
};

}  // namespace kestrin
