# The libraries of the browser build, from the prefix scripts/web fills (TICKSHOT_WEB_DEPS), under
# the target names the desktop build takes from Debian's packages.

set(TICKSHOT_WEB_DEPS "" CACHE PATH "Prefix of the browser libraries (built by scripts/web)")
set(web_prefix ${TICKSHOT_WEB_DEPS}/prefix)
if(NOT EXISTS ${web_prefix}/lib/libSDL2.a)
  message(FATAL_ERROR "no browser libraries in '${web_prefix}': build the page with scripts/web")
endif()

function(web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib ${ARGN})
    list(APPEND libs ${web_prefix}/lib/${lib})
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
  target_include_directories(${name} SYSTEM INTERFACE ${web_prefix}/include)
  # Not SYSTEM: emscripten puts the SDL 1 headers of its sysroot ahead of every system folder.
  target_include_directories(${name} INTERFACE ${web_prefix}/include/SDL2)
endfunction()

web_library(SDL2::SDL2 libSDL2.a)
web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a libfreetype.a)
web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a)
web_library(SQLite::SQLite3 libsqlite3.a)
web_library(PNG::PNG libpng16.a libz.a)
web_library(ZLIB::ZLIB libz.a)
web_library(PkgConfig::IMGUI libimgui.a)
target_include_directories(PkgConfig::IMGUI SYSTEM INTERFACE ${web_prefix}/include/imgui)
# Header-only, so the desktop package serves: a copy of it alone, away from the rest of
# /usr/include.
file(COPY /usr/include/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/web-include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE
                           ${CMAKE_BINARY_DIR}/web-include)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

add_library(imgui_sdlrenderer STATIC ${web_prefix}/include/imgui/backends/imgui_impl_sdlrenderer.cpp)
target_include_directories(imgui_sdlrenderer SYSTEM PUBLIC ${web_prefix}/include/imgui/backends)
target_link_libraries(imgui_sdlrenderer PUBLIC PkgConfig::IMGUI SDL2::SDL2)
target_compile_options(imgui_sdlrenderer PRIVATE -w)

# Exceptions are the game's way to report bad input; emscripten turns them off by default. The
# browser's own (WebAssembly exceptions) make a smaller program that starts sooner than
# emscripten's exceptions in JavaScript.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Its libc++ has coroutines only under std::experimental (engine/core/Coroutine.h), which clang
# 14 warns of.
add_compile_options(-Wno-deprecated-experimental-coroutine)
