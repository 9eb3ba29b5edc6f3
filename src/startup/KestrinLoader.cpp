/*
 * Moves the world on to the game scene once the component starts.
 */
#include "startup/KestrinLoader.h"

#include "platform/SceneObject.h"
#include "platform/World.h"

namespace kestrin {

void KestrinLoader::Start() { Object().GetWorld().LoadScene(GameSceneIndex); }

}  // namespace kestrin
