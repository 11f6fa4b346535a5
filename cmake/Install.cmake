# Installing the game as Debian lays out its games; debian/ splits this tree into the program's
# package and its data's (scripts/package).
#
#   <prefix>/games/tickshot                         the program
#   <prefix>/share/games/tickshot/Assets/_Zendrival its data: Resources/ (level file, app values,
#                                                   sounds, music loops) and Screenshots/ (level
#                                                   pictures), laid out as in the project tree
#   <prefix>/share/applications, share/metainfo     menu entry and software-centre description
#   <prefix>/share/icons/hicolor/*/apps             the icon, drawn at build time
#   <prefix>/share/man/man6/tickshot.6.gz           the manual, made from `tickshot --help`
#
# The program finds its data from its own folder through a relative path, so a build tree, an
# install under /usr/local, the package and a package unpacked anywhere all work.

include(GNUInstallDirs)

# The Debian files that must spell out the names of packaging/identity (cmake/Identity.cmake)
# are held to it.
file(STRINGS ${CMAKE_SOURCE_DIR}/debian/control control_maintainer REGEX "^Maintainer: ")
file(STRINGS ${CMAKE_SOURCE_DIR}/debian/control control_homepage REGEX "^Homepage: ")
foreach(pair "control_maintainer;Maintainer: ${TICKSHOT_MAINTAINER}"
             "control_homepage;Homepage: ${TICKSHOT_HOMEPAGE}")
  list(GET pair 0 found)
  list(GET pair 1 wanted)
  if(NOT "${${found}}" STREQUAL "${wanted}")
    message(FATAL_ERROR "debian/control: \"${${found}}\", packaging/identity says \"${wanted}\"")
  endif()
endforeach()

set(TICKSHOT_INSTALL_BINDIR "games" CACHE STRING "Folder of the program, under the prefix")
set(TICKSHOT_INSTALL_DATADIR "share/games/tickshot" CACHE STRING
    "Folder of the game's data, under the prefix")
file(RELATIVE_PATH TICKSHOT_DATA_FROM_PROGRAM /prefix/${TICKSHOT_INSTALL_BINDIR}
     /prefix/${TICKSHOT_INSTALL_DATADIR})
# The data folder holds the asset folder as a project tree does, so the engine reads an
# installed copy as it reads a clone.
set(TICKSHOT_DATA_ASSET_FOLDER "Assets/_Zendrival")
configure_file(${CMAKE_SOURCE_DIR}/cmake/InstallLayout.h.in
               ${CMAKE_BINARY_DIR}/generated/tickshot/InstallLayout.h @ONLY)

set(TICKSHOT_ASSETS ${CMAKE_SOURCE_DIR}/Assets/_Zendrival)
set(TICKSHOT_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(TICKSHOT_GENERATED ${CMAKE_BINARY_DIR}/packaging)

# The release: version and date of the changelog's first entry. The manual, the
# metainfo and the package carry this date, not the build's, so one source gives the same files.
set(TICKSHOT_CHANGELOG_SOURCE ${CMAKE_SOURCE_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TICKSHOT_CHANGELOG_SOURCE}
             ${CMAKE_SOURCE_DIR}/debian/control)
foreach(field Version Timestamp Maintainer)
  execute_process(COMMAND dpkg-parsechangelog -l ${TICKSHOT_CHANGELOG_SOURCE} -S${field}
                  OUTPUT_VARIABLE changelog_${field} OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE changelog_result ERROR_VARIABLE changelog_error)
  if(NOT changelog_result EQUAL 0)
    message(FATAL_ERROR "debian/changelog: dpkg-parsechangelog failed: ${changelog_error}")
  endif()
endforeach()
if(NOT changelog_Version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog: its first entry is version ${changelog_Version}, "
                      "the project is ${PROJECT_VERSION}: add an entry for this release")
endif()
set(TICKSHOT_RELEASE_EPOCH ${changelog_Timestamp})
if(NOT changelog_Maintainer STREQUAL TICKSHOT_MAINTAINER)
  message(FATAL_ERROR "debian/changelog: its first entry is signed by ${changelog_Maintainer}, "
                      "packaging/identity says ${TICKSHOT_MAINTAINER}")
endif()
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${TICKSHOT_RELEASE_EPOCH})
string(TIMESTAMP TICKSHOT_RELEASE_DATE "%Y-%m-%d" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")

# --- The icon -------------------------------------------------------------------------------
add_subdirectory(app/icon)
# The sizes desktops look for in the hicolor theme.
set(TICKSHOT_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(TICKSHOT_ICON_THEME ${CMAKE_BINARY_DIR}/icons/hicolor)
set(TICKSHOT_ICON_FILES ${TICKSHOT_ICON_THEME}/scalable/apps/tickshot.svg)
foreach(size ${TICKSHOT_ICON_SIZES})
  list(APPEND TICKSHOT_ICON_FILES ${TICKSHOT_ICON_THEME}/${size}x${size}/apps/tickshot.png)
endforeach()
add_custom_command(
  OUTPUT ${TICKSHOT_ICON_FILES}
  COMMAND tickshot_icon ${TICKSHOT_ICON_THEME} tickshot ${TICKSHOT_ICON_SIZES}
  DEPENDS tickshot_icon
  COMMENT "Drawing the icon"
  VERBATIM)
add_custom_target(tickshot_icons ALL DEPENDS ${TICKSHOT_ICON_FILES})

# --- Menu entry and software-centre description ---------------------------------------------
configure_file(${TICKSHOT_PACKAGING}/tickshot.desktop.in
               ${TICKSHOT_GENERATED}/${TICKSHOT_APP_ID}.desktop @ONLY)
configure_file(${TICKSHOT_PACKAGING}/tickshot.metainfo.xml.in
               ${TICKSHOT_GENERATED}/${TICKSHOT_APP_ID}.metainfo.xml @ONLY)

# --- The manual, from the program's own --help ----------------------------------------------
find_program(HELP2MAN help2man)
set(TICKSHOT_MANUAL ${TICKSHOT_GENERATED}/tickshot.6.gz)
if(HELP2MAN)
  add_custom_command(
    OUTPUT ${TICKSHOT_MANUAL}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${TICKSHOT_RELEASE_EPOCH}
            ${HELP2MAN} --no-info --no-discard-stderr --section=6 --source=tickshot
            "--name=arcade puzzle game: shoot from clock to clock"
            --output=${TICKSHOT_GENERATED}/tickshot.6 $<TARGET_FILE:tickshot>
    COMMAND gzip -9nf ${TICKSHOT_GENERATED}/tickshot.6
    DEPENDS tickshot
    COMMENT "Writing the manual from tickshot --help"
    VERBATIM)
  add_custom_target(tickshot_manual ALL DEPENDS ${TICKSHOT_MANUAL})
else()
  message(STATUS "help2man not found: the manual page is left out (scripts/setup --package installs it)")
endif()

# --- Debian's changelog -------------------------------------------------------------------
set(TICKSHOT_CHANGELOG ${TICKSHOT_GENERATED}/changelog.gz)
add_custom_command(
  OUTPUT ${TICKSHOT_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E copy ${TICKSHOT_CHANGELOG_SOURCE} ${TICKSHOT_GENERATED}/changelog
  COMMAND gzip -9nf ${TICKSHOT_GENERATED}/changelog
  DEPENDS ${TICKSHOT_CHANGELOG_SOURCE}
  VERBATIM)
add_custom_target(tickshot_changelog ALL DEPENDS ${TICKSHOT_CHANGELOG})

# --- Install rules --------------------------------------------------------------------------
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS tickshot RUNTIME DESTINATION ${TICKSHOT_INSTALL_BINDIR})
# Every resource the game reads (level file, app values, sounds, music loops) and the level
# pictures, in the asset folder's own layout; hidden files (half-written temporaries) stay out.
install(DIRECTORY ${TICKSHOT_ASSETS}/Resources ${TICKSHOT_ASSETS}/Screenshots
        DESTINATION ${TICKSHOT_INSTALL_DATADIR}/${TICKSHOT_DATA_ASSET_FOLDER}
        PATTERN ".*" EXCLUDE)
install(FILES ${TICKSHOT_GENERATED}/${TICKSHOT_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TICKSHOT_GENERATED}/${TICKSHOT_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${TICKSHOT_ICON_THEME} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
if(HELP2MAN)
  install(FILES ${TICKSHOT_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright ${TICKSHOT_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tickshot)
