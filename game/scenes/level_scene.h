#pragma once
// A level scene from its level file's data: the rig "Player" with the balls "PLayer_Left" and
// "PLayer_Right", "CamHolder" with the camera (child 0) and the win confetti (the camera's child 1),
// "Start_Point", "Finish_Point", the track ("ground"), obstacles ("e_obj": static, shuttles, spinners),
// the zones, the gems (under "Points" in counted levels) with the level's `PointScript`, the hand hint
// "HandTouchCanvas" (hand_hint.h), and the band's sky, fog and clouds.
// It does not validate: `LevelData` comes validated from the level file. Library: sky_scenes.
namespace sky {

class World;
struct LevelData;

void build_level_scene(World& world, const LevelData& level);

}  // namespace sky
