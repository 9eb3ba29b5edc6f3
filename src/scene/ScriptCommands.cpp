#include "scene/ScriptCommands.h"

#include <memory>

#include "holeplay/HoleManager.h"
#include "holeplay/ThrowBot.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/ui/UiScript.h"

namespace kestrin {

void AddGameScriptCommands(UiScript& script) {
  auto bot = std::make_shared<Handle<ThrowBot>>();
  script.AddCommand("bot-hole", [bot](const std::vector<std::string>&, std::string& error) {
    if (!*bot) {
      HoleManager* session = HoleManager::Instantiated() ? HoleManager::Instance() : nullptr;
      if (!session || !session->Active) {
        error = "bot-hole needs an open hole (press the play menu's play button first)";
        return UiScript::Status::Failed;
      }
      auto* b = World::Get().CreateObject("ScriptBot")->AddComponent<ThrowBot>();
      b->QuitWhenDone = false;
      *bot = b;
      return UiScript::Status::Running;
    }
    ThrowBot* b = bot->Get();
    if (!b->Done()) return UiScript::Status::Running;
    const bool completed = b->Completed();
    World::Get().Destroy(&b->Object());
    *bot = Handle<ThrowBot>();
    if (completed) return UiScript::Status::Done;
    error = "the bot did not hole out within 30 throws";
    return UiScript::Status::Failed;
  });
}

}  // namespace kestrin
