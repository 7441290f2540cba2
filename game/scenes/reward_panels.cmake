# The reward screens' content, built into the boot scene: level complete, shop, end of the game.
target_sources(sky_boot_scene PRIVATE game_complete_panel.cpp shop_canvas.cpp all_complete_panel.cpp)
target_link_libraries(sky_boot_scene PUBLIC sky_shop sky_cosmetics)
