#pragma once
// The names and tags of the scene objects that more than one file finds, compares or makes. They are the
// automation contract: scenarios, `dump` and `object` go by these exact spellings (typos included), so
// they never change. A name that only one file uses stays a literal there.
// Plain character arrays, so one name serves a lookup, an object's description and a tag comparison.
namespace sky {

// The boot scene's persistent objects.
inline constexpr char k_ui[] = "UI";
inline constexpr char k_sound_manager[] = "SoundManager";
inline constexpr char k_ads_manager[] = "AdsManager";

// The overlays `dump` reports, all made by the boot scene.
inline constexpr char k_start_panel[] = "Start_Panle";
inline constexpr char k_setting_panel[] = "Setting_Panle";
inline constexpr char k_shop_canvas[] = "Shope_Canvas";
inline constexpr char k_game_over_panel[] = "Game_Over_Panle";
inline constexpr char k_game_complete_panel[] = "Game_Complete_Panle";
inline constexpr char k_fade_in_canvas[] = "FadeinCanvas";
inline constexpr char k_fade_out_canvas[] = "FadeOutCanvas";
inline constexpr char k_all_complete_panel[] = "AllCompletePanle";
inline constexpr char k_reset_panel[] = "ResetPanle";
inline constexpr char k_connection_error_panel[] = "ConnectionErrorPanle";
inline constexpr char k_loading_screen[] = "LoadingScreen";
// The loading screen's bar, which the browser's page follows with its own (app/main_web.cpp).
inline constexpr char k_loading_bar[] = "LoadingBar";

// The in-run level badge on the UI root.
inline constexpr char k_current_level_text[] = "CurruntLevelText";
inline constexpr char k_level_text_image[] = "LevelTextImage";

// A level scene's objects.
inline constexpr char k_player[] = "Player";  // the runner rig
inline constexpr char k_player_left[] = "PLayer_Left";
inline constexpr char k_player_right[] = "PLayer_Right";
inline constexpr char k_cam_holder[] = "CamHolder";
inline constexpr char k_start_point[] = "Start_Point";
inline constexpr char k_finish_point[] = "Finish_Point";
inline constexpr char k_points[] = "Points";  // the counted gems' parent
inline constexpr char k_hand_touch_canvas[] = "HandTouchCanvas";

// A level scene's tags.
inline constexpr char k_tag_left_ball[] = "Player_Left";
inline constexpr char k_tag_right_ball[] = "Player_Right";
inline constexpr char k_tag_ground[] = "ground";
inline constexpr char k_tag_obstacle[] = "e_obj";
inline constexpr char k_tag_finish[] = "Finish_Point";
inline constexpr char k_tag_no_revive_zone[] = "nowatch";
inline constexpr char k_tag_long_path[] = "longpath";

}  // namespace sky
