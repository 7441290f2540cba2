#pragma once
// The settings panel, built whole into the node "Setting_Panle" that the UI root made: the backdrop and a
// card with the title, three toggles (sound, music, vibrate), each with an icon that is struck through
// while it is off and an "ON" indicator over its "OFF" pill, the graphics quality row under them, which
// names the stored choice and steps to the next at a tap, and the close button. It puts `SoundUIManager`
// (services/settings_panel.h), which the toggles call, `GraphicsQualitySetting`
// (services/graphics_quality_setting.h), which the quality row calls, and the close fade on the panel.
// Library: sky_scenes.
namespace sky {

class World;
class GameObject;

void build_setting_panel(World& world, GameObject& panel);

}  // namespace sky
