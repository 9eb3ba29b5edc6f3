/*
 * Creates and removes a flight's two pose holders; Dispose resets both handles, so the destructor
 * can run it again after the creator has.
 */
#include "flight/Flight.h"

#include "platform/World.h"

namespace kestrin {

Flight::Flight(World& world) : Last(world.CreateObject("LastFlight")), Next(world.CreateObject("NextFlight")) {}

Flight::Flight() : Flight(World::Get()) {}

Flight::~Flight() { Dispose(); }

void Flight::Dispose() {
  if (SceneObject* o = Last.Get()) o->GetWorld().Destroy(o);
  if (SceneObject* o = Next.Get()) o->GetWorld().Destroy(o);
  Last.Reset();
  Next.Reset();
}

}  // namespace kestrin
