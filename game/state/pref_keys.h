#pragma once
// The sixteen keys of the preference store, spelled exactly as the stored data has them (case matters),
// and two the game added to them: "graphics_quality", the player's choice of how sharp the 3D scene is
// drawn, and "jems_owed": the gems a count still in progress owes the balance (negative: a price it still
// has to take off), written with what earned or spent them so the next start can settle a count that a
// killed game cut short (game/gems/gem_balance.h).
// Every key reads as 0 when absent except "Version", whose readers use 1. No other key is ever stored.
#include <array>
#include <string_view>

namespace sky {

inline constexpr std::string_view k_last_played_level = "last_played_level";
inline constexpr std::string_view k_jems_value = "jems_value";
inline constexpr std::string_view k_game_texture = "game_texture";
inline constexpr std::string_view k_game_theme = "game_theme";
inline constexpr std::string_view k_ball_01_purchased = "ball_01_purchased";
inline constexpr std::string_view k_ball_02_purchased = "ball_02_purchased";
inline constexpr std::string_view k_ball_03_purchased = "ball_03_purchased";
inline constexpr std::string_view k_ball_04_purchased = "ball_04_purchased";
inline constexpr std::string_view k_theme_01_purchased = "theme_01_purchased";
inline constexpr std::string_view k_theme_02_purchased = "theme_02_purchased";
inline constexpr std::string_view k_game_sound = "game_sound";
inline constexpr std::string_view k_game_music = "game_music";
inline constexpr std::string_view k_game_vibrate = "game_vibrate";
inline constexpr std::string_view k_watched_ad = "Watched_Ad";
inline constexpr std::string_view k_version = "Version";
inline constexpr std::string_view k_is_first = "isFirst";
// 0 (or absent): the scene's sharpness follows the frame rate where frames follow the display (the
// browser); 1, 2, 3: fixed at full, three quarters or half of the window's width and height
// (graphics_quality.h names them). The settings panel writes it.
inline constexpr std::string_view k_graphics_quality = "graphics_quality";
inline constexpr std::string_view k_jems_owed = "jems_owed";

// The sixteen and graphics_quality, in the order the automation's `dump` prints them ("jems_owed" is not
// among them: `dump` shows the balance as the player sees it).
inline constexpr std::array<std::string_view, 17> k_all_pref_keys = {
    k_last_played_level, k_jems_value,        k_game_texture,      k_game_theme,         k_ball_01_purchased,
    k_ball_02_purchased, k_ball_03_purchased, k_ball_04_purchased, k_theme_01_purchased, k_theme_02_purchased,
    k_game_sound,        k_game_music,        k_game_vibrate,      k_watched_ad,         k_version,
    k_is_first,          k_graphics_quality,
};

}  // namespace sky
