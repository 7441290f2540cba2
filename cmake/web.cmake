# The browser build (WebAssembly + WebGL2), selected by emscripten's toolchain file. The libraries come
# from the wasm prefix that scripts/web builds (SKYDUO_WEB_PREFIX); each is declared here under the name
# the desktop's packages give it, so the layers' own build files stay the same for both targets.
# The sound clips and the page's icons are drawn by the desktop build's tools (SKYDUO_SYNTH, SKYDUO_ICON),
# which run on the host.
set(SKYDUO_WEB_PREFIX "" CACHE PATH "The wasm library prefix made by scripts/web")
set(SKYDUO_SYNTH "" CACHE FILEPATH "The host's skyduo_synth, which renders the sound clips")
set(SKYDUO_ICON "" CACHE FILEPATH "The host's skyduo_icon, which draws the launcher icons")
if(NOT EXISTS ${SKYDUO_WEB_PREFIX}/lib/libSDL2.a OR NOT EXISTS ${SKYDUO_SYNTH} OR NOT EXISTS ${SKYDUO_ICON})
  message(FATAL_ERROR "the web build needs SKYDUO_WEB_PREFIX, SKYDUO_SYNTH and SKYDUO_ICON: run scripts/web")
endif()
set(web_include ${SKYDUO_WEB_PREFIX}/include)
set(web_lib ${SKYDUO_WEB_PREFIX}/lib)

# web_library(NAME [INCLUDE dir...] [LINK archive-or-flag...] [DEFINE definition...])
function(web_library name)
  cmake_parse_arguments(arg "" "" "INCLUDE;LINK;DEFINE" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_include};${arg_INCLUDE}"
                                           INTERFACE_LINK_LIBRARIES "${arg_LINK}"
                                           INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINE}")
endfunction()

web_library(SDL2::SDL2 INCLUDE ${web_include}/SDL2 LINK ${web_lib}/libSDL2.a)
web_library(PkgConfig::SDL2_MIXER INCLUDE ${web_include}/SDL2 LINK ${web_lib}/libSDL2_mixer.a SDL2::SDL2)
web_library(PkgConfig::SDL2_TTF INCLUDE ${web_include}/SDL2 ${web_include}/freetype2
            LINK ${web_lib}/libSDL2_ttf.a ${web_lib}/libfreetype.a SDL2::SDL2)
web_library(SQLite::SQLite3 LINK ${web_lib}/libsqlite3.a)
web_library(nlohmann_json::nlohmann_json)
web_library(glm::glm)
web_library(CLI11::CLI11)
# Debian's spdlog is built against fmt as a library; here both are header-only.
web_library(spdlog::spdlog DEFINE SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
# Debian's stb is a library holding the implementations; here they are compiled from its headers.
add_library(sky_stb_web STATIC ${CMAKE_CURRENT_LIST_DIR}/stb_web.cpp)
target_include_directories(sky_stb_web SYSTEM PUBLIC ${web_include}/stb)
target_compile_options(sky_stb_web PRIVATE -w)
add_library(PkgConfig::STB ALIAS sky_stb_web)
set(BULLET_INCLUDE_DIRS ${web_include})
set(BULLET_LIBRARIES ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a ${web_lib}/libLinearMath.a)

# Exceptions are on (the JSON reader throws); emscripten's own SDL 1 headers stay off the include path.
add_compile_options(-fexceptions -sUSE_SDL=0)
add_link_options(-fexceptions -sUSE_SDL=0)
# libc++ 13 has only the experimental coroutine header, which clang 14 marks deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The game only: the tests, benchmarks and host tools build in the desktop tree.
set(SKYDUO_WEB_LAYERS
  base platform/device engine platform/prefs platform/physics platform/input platform/audio
  platform/render platform/ui platform/ads game app)

# The sound is most of the download: the page carries every clip mono at 22.05 kHz (the looped music a
# quarter of the desktop's 16-bit stereo 44.1 kHz file, the effects half of theirs), which keeps the whole
# download within 4 MB gzipped. The effects hold next to nothing above 11 kHz (their level there is under
# a twentieth of the whole), so a phone's speaker plays the same sound. sox resamples without dither, so
# the same clips give the same files.
find_program(SKYDUO_SOX sox REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/sound_clips.cmake)
set(clip_dir ${CMAKE_BINARY_DIR}/assets/audio)
set(full_clip_dir ${CMAKE_BINARY_DIR}/clips)
set(web_clips)
set(resample_clips)
foreach(clip IN LISTS SKYDUO_SOUND_CLIPS)
  list(APPEND web_clips ${clip_dir}/${clip}.wav)
  list(APPEND resample_clips COMMAND ${SKYDUO_SOX} -D ${full_clip_dir}/${clip}.wav -r 22050 -c 1 ${clip_dir}/${clip}.wav)
endforeach()
add_custom_command(OUTPUT ${web_clips}
                   COMMAND ${SKYDUO_SYNTH} --out ${full_clip_dir}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${clip_dir}
                   ${resample_clips}
                   DEPENDS ${SKYDUO_SYNTH} COMMENT "Rendering the sound clips")
add_custom_target(audio_clips ALL DEPENDS ${web_clips})
