# The browser build's page: build-web/index.html with index.js, index.wasm and index.data (the generated
# sound clips, the level files, the settings and the font, at the paths the game reads them from).
add_executable(skyduo main_web.cpp)
target_link_libraries(skyduo PRIVATE sky_app)
add_dependencies(skyduo audio_clips)
set(page_dir ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(font_dir /usr/share/fonts/truetype/comfortaa)
# The packed files are no link inputs of their own: a changed clip, level or page file packs again.
file(GLOB level_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/levels/level_*.json)
set_target_properties(skyduo PROPERTIES OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LINK_DEPENDS "${page_dir}/shell.html;${page_dir}/pre.js;${CMAKE_BINARY_DIR}/assets/audio/music.wav;${level_files}")
target_link_options(skyduo PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  # 3.1.6's HTML minifier fails on the page at -O1 and above.
  -sMINIFY_HTML=0
  -lidbfs.js -sEXPORTED_RUNTIME_METHODS=ccall
  # What emscripten's own SDL port would add for SDL's audio (a file: the build's shell eats '$').
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${page_dir}/library_funcs.json
  "SHELL:--shell-file ${page_dir}/shell.html"
  "SHELL:--pre-js ${page_dir}/pre.js"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/assets@/assets"
  "SHELL:--preload-file ${font_dir}/Comfortaa-Regular.ttf@${font_dir}/Comfortaa-Regular.ttf"
  "SHELL:--preload-file ${font_dir}/Comfortaa-Bold.ttf@${font_dir}/Comfortaa-Bold.ttf")
