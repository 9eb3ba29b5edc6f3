/*
 * Adds two script commands that run a throw bot over many calls. The first call starts the bot and
 * answers Running; later calls poll it until it is done, then remove it and answer Done or Failed.
 * Each command keeps its bot in a shared handle captured by its lambda, since that state must
 * outlive the single call.
 */
#include "scene/ScriptCommands.h"

#include <memory>

#include "holeplay/HoleManager.h"
#include "holeplay/ThrowBot.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/ui/UiScript.h"

namespace kestrin {

namespace {
// Starts the bot on the open hole, or says why it cannot start.
ThrowBot* StartBot(bool stopAtTapIn, const char* command, std::string& error) {
  // Instance() is asked only once the manager is known to exist; a missing manager and an inactive
  // one give the same error.
  HoleManager* session = HoleManager::Instantiated() ? HoleManager::Instance() : nullptr;
  if (!session || !session->Active) {
    error = std::string(command) + " needs an open hole (press the play menu's play button first)";
    return nullptr;
  }
  auto* b = World::Get().CreateObject("ScriptBot")->AddComponent<ThrowBot>();
  b->QuitWhenDone = false;
  b->StopAtTapIn = stopAtTapIn;
  return b;
}
}  // namespace

void AddGameScriptCommands(UiScript& script) {
  // `bot-approach`: the bot throws until the lie offers the tap-in, and leaves it to the script.
  auto approach = std::make_shared<Handle<ThrowBot>>();
  script.AddCommand("bot-approach", [approach](const std::vector<std::string>&, std::string& error) {
    if (!*approach) {
      ThrowBot* b = StartBot(true, "bot-approach", error);
      if (!b) return UiScript::Status::Failed;
      *approach = b;
      return UiScript::Status::Running;
    }
    ThrowBot* b = approach->Get();
    if (!b->Done()) return UiScript::Status::Running;
    const bool reached = b->ReachedTapIn();
    // The result is read before this, because the bot goes with its object. Clearing the handle
    // afterwards lets the next use of the command start a new bot.
    World::Get().Destroy(&b->Object());
    *approach = Handle<ThrowBot>();
    if (reached) return UiScript::Status::Done;
    error = "the bot did not come within tap-in distance (it holed out, or ran out of throws)";
    return UiScript::Status::Failed;
  });
  // A separate handle from the approach's, so neither command polls or destroys the other's bot.
  auto bot = std::make_shared<Handle<ThrowBot>>();
  script.AddCommand("bot-hole", [bot](const std::vector<std::string>&, std::string& error) {
    if (!*bot) {
      ThrowBot* b = StartBot(false, "bot-hole", error);
      if (!b) return UiScript::Status::Failed;
      *bot = b;
      return UiScript::Status::Running;
    }
    ThrowBot* b = bot->Get();
    if (!b->Done()) return UiScript::Status::Running;
    const bool completed = b->Completed();
    World::Get().Destroy(&b->Object());
    *bot = Handle<ThrowBot>();
    if (completed) return UiScript::Status::Done;
    // Reached when the bot is done but has not completed the hole.
    error = "the bot did not hole out within 30 throws";
    return UiScript::Status::Failed;
  });
}

}  // namespace kestrin
