# The browser build (emcmake): the third-party libraries come from the prefix scripts/web-deps built from
# Debian's sources, as the same imported targets the desktop build finds on the system, so the modules'
# own CMakeLists stay the same for both targets. Never /usr/include: its headers are the host's.
if(NOT FLUME_WEB_PREFIX OR NOT EXISTS ${FLUME_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "FLUME_WEB_PREFIX must name the prefix of scripts/web-deps (make web sets it)")
endif()
set(P ${FLUME_WEB_PREFIX})

# Exceptions are part of the game's error handling (bad data is reported, never a crash).
add_compile_options(-fexceptions)
# clang 14 takes the coroutines from <experimental/coroutine> (web/include/coroutine) and says so each time.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fexceptions)

function(flume_web_lib target)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDES)
    target_include_directories(${target} SYSTEM INTERFACE ${ARG_INCLUDES})
  endif()
  foreach(lib ${ARG_LIBS})
    # By path: emscripten turns a bare -lSDL2_mixer into a port it would download.
    target_link_libraries(${target} INTERFACE ${P}/lib/lib${lib}.a)
  endforeach()
endfunction()

flume_web_lib(SDL2::SDL2 LIBS SDL2 INCLUDES ${P}/include/SDL2)
flume_web_lib(SDL2_mixer::SDL2_mixer LIBS SDL2_mixer INCLUDES ${P}/include/SDL2)
target_link_libraries(SDL2_mixer::SDL2_mixer INTERFACE SDL2::SDL2)
set(SDL2_mixer_FOUND TRUE)
flume_web_lib(ZLIB::ZLIB LIBS z INCLUDES ${P}/include)
flume_web_lib(Freetype::Freetype LIBS freetype INCLUDES ${P}/include/freetype2)
target_link_libraries(Freetype::Freetype INTERFACE ZLIB::ZLIB)
flume_web_lib(SQLite::SQLite3 LIBS sqlite3 INCLUDES ${P}/include)
flume_web_lib(nlohmann_json::nlohmann_json INCLUDES ${P}/include)
flume_web_lib(CLI11::CLI11 INCLUDES ${P}/include)
flume_web_lib(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath INCLUDES ${P}/include/bullet)
flume_web_lib(PkgConfig::STB LIBS stb INCLUDES ${P}/include/stb)
# WebGL comes with emscripten; no loader, no EGL.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)
add_library(OpenGL::EGL INTERFACE IMPORTED GLOBAL)
add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
# No threads in the browser build (no -pthread, no cross-origin isolation needed by the page).
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
set(RECAST_LIB ${P}/lib/libRecast.a)
set(DETOUR_LIB ${P}/lib/libDetour.a)
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/web/include ${P}/include)
unset(P)

# The page: index.html (from web/shell.html), index.js, index.wasm and index.data (the assets and the
# fallback font, packed into the page's file system).
function(flume_web_page target)
  set(out ${FLUME_WEB_OUTPUT})
  if(NOT out)
    set(out ${PROJECT_BINARY_DIR}/page)
  endif()
  # SDL's audio resumes its context from these (named in a file: on the command line "$" would need "$$").
  file(WRITE ${PROJECT_BINARY_DIR}/web-library-funcs.json "[\"$autoResumeAudioContext\",\"$dynCall\"]")
  set(font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${out})
  target_link_options(${target} PRIVATE
    -sUSE_SDL=0 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=134217728 -sENVIRONMENT=web -sMINIFY_HTML=0
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_BINARY_DIR}/web-library-funcs.json
    -sEXPORTED_RUNTIME_METHODS=ccall -lidbfs.js
    --shell-file ${PROJECT_SOURCE_DIR}/web/shell.html
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${font}@${font}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/shell.html)
endfunction()
