# The page: the game's window program for the browser, written to build/web/ with its packed
# data (the resources, the fonts) and the page around it.

set(web_out ${CMAKE_SOURCE_DIR}/build/web)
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

# The fonts, at the places the font locator looks: the display face (Comfortaa Bold, titles,
# buttons and numbers) whole, and the text face (DejaVu Sans) cut to the scripts and symbols a
# European player's text may hold, hinting and kerning kept (the text looks as on the desktop).
# The text face's bold is not carried: the display face takes every bold text where it is found.
# Each font's licence is served beside the page.
set(web_dejavu /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(web_comfortaa /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)
set(web_text_font ${CMAKE_BINARY_DIR}/fonts/DejaVuSans.ttf)
find_program(web_subsetter pyftsubset REQUIRED)
add_custom_command(
  OUTPUT ${web_text_font}
  COMMAND ${web_subsetter} ${web_dejavu} --output-file=${web_text_font}
          "--unicodes=U+0020-007E,U+00A0-024F,U+0300-036F,U+0370-03FF,U+0400-04FF,U+1E00-1EFF,U+2000-206F,U+20A0-20CF,U+2100-214F,U+2190-23FF,U+25A0-27BF,U+FFFD"
          --layout-features= --legacy-kern --name-IDs=* --drop-tables+=GSUB,GPOS,GDEF,MATH,FFTM
          --ignore-missing-unicodes
  DEPENDS ${web_dejavu} VERBATIM)
add_custom_target(tickshot_web_fonts DEPENDS ${web_text_font})
file(MAKE_DIRECTORY ${web_out}/licences)
configure_file(/usr/share/doc/fonts-comfortaa/copyright ${web_out}/licences/Comfortaa.txt COPYONLY)
configure_file(/usr/share/doc/fonts-dejavu-core/copyright ${web_out}/licences/DejaVu.txt COPYONLY)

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
  "-sEXPORTED_FUNCTIONS=_main,_tickshot_page_hidden,_tickshot_store_snapshot,_tickshot_store_written,_tickshot_store_adopt,_tickshot_back,_tickshot_set_insets,_tickshot_shared"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_library_funcs}
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/app/web/page.js"
  "SHELL:--preload-file ${web_resources}@/${web_resources_rel}" "SHELL:--exclude-file *.wav"
  "SHELL:--preload-file ${web_text_font}@${web_dejavu}"
  "SHELL:--preload-file ${web_comfortaa}@${web_comfortaa}")
set_property(TARGET tickshot_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/page.js
                                                              ${web_text_font})
add_dependencies(tickshot_web tickshot_web_fonts)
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
