# Writes DIR/sw.js from the worker's template (WORKER): the list of the build's files and its version,
# the first 16 hex digits of a hash over their names and contents. Run after every build of the page; the
# file is rewritten only when the version changed, so an unchanged build keeps its worker.
#   cmake -DDIR=build-web -DWORKER=app/web/worker.js -P app/web/worker.cmake
set(files index.html index.js index.wasm index.data loader.js manifest.webmanifest fonts/Comfortaa-Bold.ttf
          icons/icon-192.png icons/icon-512.png icons/icon-maskable-512.png)
set(sums "")
set(listed "./")
foreach(file IN LISTS files)
  if(NOT EXISTS ${DIR}/${file})
    message(FATAL_ERROR "the page's worker: ${DIR}/${file} is missing")
  endif()
  file(SHA256 ${DIR}/${file} sum)
  string(APPEND sums "${file} ${sum}\n")
  string(APPEND listed " ./${file}")
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING ${version} 0 16 VERSION)
set(FILES ${listed})
configure_file(${WORKER} ${DIR}/sw.js @ONLY)
