# The browser build's page: build-web/index.html with index.js, index.wasm and index.data (the generated
# sound clips, the level files, the settings and the regular font, at the paths the game reads them
# from), and the bold font beside them in fonts/: the loading screen's words use it before the game runs,
# and the page hands it to the game.
add_executable(skyduo main_web.cpp)
target_link_libraries(skyduo PRIVATE sky_app)
add_dependencies(skyduo audio_clips)
set(page_dir ${CMAKE_CURRENT_SOURCE_DIR}/web)
# The page's side of the game, one file per concern; module.js sets up what the others share.
set(pre_files module command_line driver one_tab store start device)
list(TRANSFORM pre_files PREPEND ${page_dir}/pre/)
list(TRANSFORM pre_files APPEND .js)
set(pre_options ${pre_files})
list(TRANSFORM pre_options PREPEND "SHELL:--pre-js ")
set(font_dir /usr/share/fonts/truetype/comfortaa)
# The packed files are no link inputs of their own: a changed clip, level or page file packs again.
file(GLOB level_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/levels/level_*.json)
set_target_properties(skyduo PROPERTIES OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LINK_DEPENDS "${page_dir}/shell.html;${pre_files};${CMAKE_BINARY_DIR}/assets/audio/music.wav;${level_files}")
target_link_options(skyduo PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  # 3.1.6's HTML minifier fails on the page at -O1 and above.
  -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=ccall
  # What emscripten's own SDL port would add for SDL's audio (a file: the build's shell eats '$').
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${page_dir}/library_funcs.json
  "SHELL:--shell-file ${page_dir}/shell.html"
  ${pre_options}
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/assets@/assets"
  "SHELL:--preload-file ${font_dir}/Comfortaa-Regular.ttf@${font_dir}/Comfortaa-Regular.ttf")

# What makes the page an installable app: its loader (the loading screen), its manifest, the launcher icons drawn by the host's icon tool
# (SKYDUO_ICON), and the service worker that keeps the build for offline starts, stamped with the
# build's version after every build.
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_files ${icon_dir}/icon-192.png ${icon_dir}/icon-512.png ${icon_dir}/icon-maskable-512.png)
add_custom_command(OUTPUT ${icon_files}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
                   COMMAND ${SKYDUO_ICON} ${icon_dir}/icon-192.png 192
                   COMMAND ${SKYDUO_ICON} ${icon_dir}/icon-512.png 512
                   COMMAND ${SKYDUO_ICON} ${icon_dir}/icon-maskable-512.png 512 maskable
                   DEPENDS ${SKYDUO_ICON} COMMENT "Drawing the page's icons")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/manifest.webmanifest ${CMAKE_BINARY_DIR}/loader.js
                   COMMAND ${CMAKE_COMMAND} -E copy ${page_dir}/manifest.webmanifest ${page_dir}/loader.js
                           ${CMAKE_BINARY_DIR}/
                   DEPENDS ${page_dir}/manifest.webmanifest ${page_dir}/loader.js)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/fonts/Comfortaa-Bold.ttf
                   COMMAND ${CMAKE_COMMAND} -E copy ${font_dir}/Comfortaa-Bold.ttf ${CMAKE_BINARY_DIR}/fonts/
                   DEPENDS ${font_dir}/Comfortaa-Bold.ttf)
add_custom_target(page_files DEPENDS ${icon_files} ${CMAKE_BINARY_DIR}/manifest.webmanifest
                                     ${CMAKE_BINARY_DIR}/loader.js ${CMAKE_BINARY_DIR}/fonts/Comfortaa-Bold.ttf)
# No outputs: it runs on every build and rewrites sw.js only when a file of the build changed.
add_custom_target(page_worker ALL
                  COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_BINARY_DIR} -DWORKER=${page_dir}/worker.js
                          -P ${page_dir}/worker.cmake
                  COMMENT "Stamping the page's service worker")
add_dependencies(page_worker skyduo page_files)
