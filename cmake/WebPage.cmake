# The page: the game's window program for the browser, written to build/web/ with its packed
# data (the resources, the fonts) and the page around it.

set(web_out ${CMAKE_SOURCE_DIR}/build/web)
set(web_fonts /usr/share/fonts/truetype/dejavu)
# The game reads its resources only; the level pictures beside them are the editor's output.
set(web_resources_rel Assets/_Zendrival/Resources)
set(web_resources ${CMAKE_SOURCE_DIR}/${web_resources_rel})

# JavaScript helpers SDL2's audio calls; in a file, since their names start with '$'.
set(web_library_funcs ${CMAKE_BINARY_DIR}/library-funcs.json)
file(WRITE ${web_library_funcs} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

# The page's data is packed at the root of its file system, laid out as a project tree.
set(TICKSHOT_DATA_FROM_PROGRAM ".")
set(TICKSHOT_DATA_ASSET_FOLDER "Assets/_Zendrival")
configure_file(${CMAKE_SOURCE_DIR}/cmake/InstallLayout.h.in
               ${CMAKE_BINARY_DIR}/generated/tickshot/InstallLayout.h @ONLY)

add_executable(tickshot_web app/web/main.cpp app/web/SyncedPrefs.cpp)
target_include_directories(tickshot_web PRIVATE ${CMAKE_SOURCE_DIR}/app)
# EM_ASM blocks name their arguments $0, $1...
target_compile_options(tickshot_web PRIVATE -Wno-dollar-in-identifier-extension
                                            -Wno-gnu-zero-variadic-macro-arguments)
target_link_libraries(tickshot_web PRIVATE tickshot_session SDL2::SDL2 SDL2_mixer::SDL2_mixer)
set_target_properties(tickshot_web PROPERTIES OUTPUT_NAME tickshot SUFFIX .js
                                              RUNTIME_OUTPUT_DIRECTORY ${web_out})
target_link_options(tickshot_web PRIVATE
  -sUSE_SDL=0 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
  -lidbfs.js -sMIN_WEBGL_VERSION=1
  "-sEXPORTED_FUNCTIONS=_main,_tickshot_page_hidden,_tickshot_store_snapshot,_tickshot_store_written,_tickshot_store_adopt,_tickshot_back,_tickshot_set_insets"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_library_funcs}
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/app/web/page.js"
  "SHELL:--preload-file ${web_resources}@/${web_resources_rel}" "SHELL:--exclude-file *.wav"
  "SHELL:--preload-file ${web_fonts}/DejaVuSans.ttf@${web_fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${web_fonts}/DejaVuSans-Bold.ttf@${web_fonts}/DejaVuSans-Bold.ttf")
set_property(TARGET tickshot_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/page.js)
# The page around it (index.html, its manifest, icons and service worker) is written by
# scripts/web, which names the build's files in it.

# The sounds are not carried in the page's data: a worker synthesizes them (app/synth) while the
# game loads, and the page writes them into the game's file system before it starts (page.js).
file(GLOB web_synth_sources CONFIGURE_DEPENDS app/synth/*.cpp)
list(REMOVE_ITEM web_synth_sources ${CMAKE_SOURCE_DIR}/app/synth/main.cpp)
add_executable(tickshot_sounds app/web/SoundWorker.cpp ${web_synth_sources})
target_include_directories(tickshot_sounds PRIVATE ${CMAKE_SOURCE_DIR}/app/synth)
target_compile_options(tickshot_sounds PRIVATE -Wno-dollar-in-identifier-extension
                                               -Wno-gnu-zero-variadic-macro-arguments)
target_link_libraries(tickshot_sounds PRIVATE tickshot_engine)
set_target_properties(tickshot_sounds PROPERTIES OUTPUT_NAME tickshot-sounds SUFFIX .js
                                                 RUNTIME_OUTPUT_DIRECTORY ${web_out})
target_link_options(tickshot_sounds PRIVATE
  -sENVIRONMENT=worker -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/app/web/sound-worker.js")
set_property(TARGET tickshot_sounds APPEND PROPERTY LINK_DEPENDS
             ${CMAKE_SOURCE_DIR}/app/web/sound-worker.js)
add_dependencies(tickshot_web tickshot_sounds)
