#pragma once
// The boot scene (build index 0): the loading screen, the UI root "UI" with every overlay of the game
// below it (start, in-run, settings, shop, game-over, level-complete, fades, end states), the sound object
// "SoundManager" with its seven sources, "AdsManager" with the ad service and the connection notice as its
// child 0, the persistent "Manager", and the start screen's sky and track behind it, one for each level
// band. The start, in-run, settings, game-over, level-complete, shop and end-of-game panels are each built
// whole in a file of their own.
// "UI" and "SoundManager" start inactive: the loading screen brings them up after four seconds.
// It registers nothing: the application adds it to the scene registry as scene 0.
// Library: sky_scenes.
namespace sky {

class World;

void build_boot_scene(World& world);

}  // namespace sky
