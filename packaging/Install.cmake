# SPDX-License-Identifier: GPL-3.0-or-later
#
# What `make install`, `cmake --install` and the Debian package install,
# beside the two programs: manual pages, the help book, the desktop's
# metadata (desktop entry, icons, AppStream metainfo, MIME package), the
# bash completion and the Debian copyright and changelog.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(QUORVANE_MAINTAINER "Pellimor <quorvane@pellimor.example>"
    CACHE STRING "The maintainer named by the Debian package and its changelog")
set(QUORVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quorvane)
set(QUORVANE_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

# The AppStream metainfo carries the version and its date.
set(QUORVANE_METAINFO ${QUORVANE_PACKAGING_OUT}/${QUORVANE_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/res/${QUORVANE_APP_ID}.metainfo.xml.in ${QUORVANE_METAINFO} @ONLY)

# The changelog's date in the form Debian's changelogs take,
# "Sat, 12 Dec 2026 00:00:00 +0000", from the release date (Zeller's
# congruence for the day of the week).
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _date "${QUORVANE_RELEASE_DATE}")
if(NOT _date)
  message(FATAL_ERROR "QUORVANE_RELEASE_DATE is not YYYY-MM-DD: ${QUORVANE_RELEASE_DATE}")
endif()
math(EXPR _year "${CMAKE_MATCH_1}")
math(EXPR _month "${CMAKE_MATCH_2}")
math(EXPR _day "${CMAKE_MATCH_3}")
set(_y ${_year})
set(_m ${_month})
if(_m LESS 3)
  math(EXPR _m "${_m} + 12")
  math(EXPR _y "${_y} - 1")
endif()
math(EXPR _weekday "(${_day} + (13 * (${_m} + 1)) / 5 + ${_y} + ${_y} / 4 - ${_y} / 100 + ${_y} / 400) % 7")
set(_weekdays Sat Sun Mon Tue Wed Thu Fri)
list(GET _weekdays ${_weekday} _weekday_name)
math(EXPR _month_index "${_month} - 1")
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET _months ${_month_index} _month_name)
set(QUORVANE_CHANGELOG_DATE "${_weekday_name}, ${_day} ${_month_name} ${_year} 00:00:00 +0000")
set(QUORVANE_CHANGELOG ${QUORVANE_PACKAGING_OUT}/changelog)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${QUORVANE_CHANGELOG} @ONLY)

# Manual pages and the changelog are installed compressed, the same bytes
# from every build (gzip -n leaves the name and time out).
find_program(GZIP gzip REQUIRED)
set(QUORVANE_GZIPPED)
function(quorvane_gzip input output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "\"$1\" -9nc \"$2\" > \"$3\"" sh ${GZIP} ${input} ${output}
    DEPENDS ${input}
    VERBATIM)
  set(QUORVANE_GZIPPED ${QUORVANE_GZIPPED} ${output} PARENT_SCOPE)
endfunction()
quorvane_gzip(${QUORVANE_MAN} ${QUORVANE_PACKAGING_OUT}/Quorvane.1.gz)
quorvane_gzip(${CMAKE_BINARY_DIR}/cli/quorvane-cli.1 ${QUORVANE_PACKAGING_OUT}/quorvane-cli.1.gz)
quorvane_gzip(${QUORVANE_CHANGELOG} ${QUORVANE_PACKAGING_OUT}/changelog.gz)
add_custom_target(quorvane-install-files ALL DEPENDS ${QUORVANE_GZIPPED})
add_dependencies(quorvane-install-files quorvane-man quorvane-cli-man)

# (quorvane-cli itself and its bash completion are installed by
# cli/CMakeLists.txt.)
install(TARGETS Quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QUORVANE_PACKAGING_OUT}/Quorvane.1.gz ${QUORVANE_PACKAGING_OUT}/quorvane-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# What the program reads at run time, from BINDIR/../share/quorvane.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvane/help)
install(FILES ${PROJECT_SOURCE_DIR}/res/quorvane.png DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvane)

# The desktop's metadata, all named after the application id.
install(FILES ${PROJECT_SOURCE_DIR}/res/${QUORVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/res/quorvane.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps RENAME ${QUORVANE_APP_ID}.png)
install(FILES ${PROJECT_SOURCE_DIR}/res/quorvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${QUORVANE_APP_ID}.svg)
install(FILES ${QUORVANE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/res/${QUORVANE_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
# The screenshot the metainfo names, also kept on the machine.
install(FILES ${PROJECT_SOURCE_DIR}/res/screenshots/quorvane-split.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvane/screenshots)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${QUORVANE_PACKAGING_OUT}/changelog.gz
        DESTINATION ${QUORVANE_DOC_DIR})
