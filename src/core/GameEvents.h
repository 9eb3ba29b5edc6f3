#pragma once
// The six game-wide events. Each publisher owns its event as a member of these types
// (MainMenuManager::OnOpenPlayMenu, PlayMenuManager::OnBackToMainMenu and OnAdvanceToHole,
// HoleManager::OnBackToPlayMenu, MultiplayerManager::OnRemoteParticipantMoved,
// GameServicesManager::OnResetGame). An event nobody has subscribed to does nothing.
#include <functional>

#include "platform/Event.h"
#include "platform/Math.h"

namespace kestrin {

using OpenPlayMenuEventHandler = std::function<void()>;
using BackToMainMenuEventHandler = std::function<void(bool reset)>;
using AdvanceToHoleEventHandler = std::function<void()>;
using BackToPlayMenuEventHandler = std::function<void()>;
using RemoteParticipantMovedEventHandler = std::function<void(vec3 position)>;
using ResetGameEventHandler = std::function<void()>;

using OpenPlayMenuEvent = Event<>;
using BackToMainMenuEvent = Event<bool>;
using AdvanceToHoleEvent = Event<>;
using BackToPlayMenuEvent = Event<>;
using RemoteParticipantMovedEvent = Event<vec3>;
using ResetGameEvent = Event<>;

}  // namespace kestrin
