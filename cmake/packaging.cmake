# Debian packages, one per program: stemdesk, flashlink and the gvsim
# command. `cmake --build --preset default --target package` makes them.
# Each holds its program, a manual page made from its --help, and the
# copyright file; the two windowed programs add their menu entry, icon and
# AppStream metainfo. The same files go in with `cmake --install`.
# Sanitizer builds are never packaged, and their programs are not run to
# make manual pages.
if(NOT GV_QT OR GV_FUZZ OR CMAKE_CXX_FLAGS MATCHES "-fsanitize"
   OR NOT TARGET stemdesk OR NOT TARGET flashlink OR NOT TARGET gvsim)
  return()
endif()

include(GNUInstallDirs)

set(GV_MAINTAINER "Seed 03dc44e6 maintainers <maintainers@users.noreply.c-seed-03dc44e6.example>"
    CACHE STRING "Maintainer named in the Debian packages")
set(GV_COPYRIGHT_HOLDER "Seed 03dc44e6 maintainers" CACHE STRING "Copyright holder named in the packages")
set(gvpackages stemdesk flashlink gvsim)

# Manual pages: help2man runs each program built here, so they follow its
# options. The sections --help lacks (exit status, files) come from the .h2m
# file beside the program. Debian wants them compressed with gzip -9n.
find_program(GV_HELP2MAN help2man)
find_program(GV_GZIP gzip)
if(NOT GV_HELP2MAN OR NOT GV_GZIP)
  message(WARNING "help2man or gzip not found: no manual pages (scripts/setup installs them)")
endif()

function(gv_manpage program summary include)
  if(NOT GV_HELP2MAN OR NOT GV_GZIP)
    return()
  endif()
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            ${GV_HELP2MAN} --no-info --name=${summary} --include=${include} --output=${page}
            $<TARGET_FILE:${program}>
    COMMAND ${GV_GZIP} -9nf ${page}
    DEPENDS ${program} ${include}
    COMMENT "Manual page ${program}.1"
    VERBATIM)
  add_custom_target(${program}_manpage ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${program})
endfunction()

gv_manpage(stemdesk "edit the stem table of a GV-2 unit" ${CMAKE_SOURCE_DIR}/stemdesk/data/stemdesk.h2m)
gv_manpage(flashlink "load firmware images into GV-2 and GV-1 units" ${CMAKE_SOURCE_DIR}/flashlink/data/flashlink.h2m)
gv_manpage(gvsim "simulate a GV-2 or GV-1 unit on a pseudo-terminal" ${CMAKE_SOURCE_DIR}/tools/gvsim/gvsim.h2m)

# Installed under their component ids, as AppStream expects.
install(FILES ${CMAKE_SOURCE_DIR}/stemdesk/data/stemdesk.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT stemdesk RENAME org.gvtools.stemdesk.metainfo.xml)
install(FILES ${CMAKE_SOURCE_DIR}/flashlink/data/flashlink.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT flashlink RENAME org.gvtools.flashlink.metainfo.xml)

# Each package's doc folder: the copyright file and the changelog, which
# Debian wants in its own format and compressed.
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
if(GV_GZIP)
  add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog
    COMMAND ${GV_GZIP} -9nf ${CMAKE_BINARY_DIR}/packaging/changelog
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    COMMENT "Compressing the changelog"
    VERBATIM)
  add_custom_target(changelog ALL DEPENDS ${changelog})
endif()
foreach(p IN LISTS gvpackages)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${p}
          COMPONENT ${p})
  if(GV_GZIP)
    install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${p} COMPONENT ${p})
  endif()
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gvtools)
set(CPACK_PACKAGE_CONTACT "${GV_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${gvpackages})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_STEMDESK_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_STEMDESK_DESCRIPTION "edit the stem table of a GV-2 unit
stemdesk reads, edits, saves and writes back the stem table of a GV-2 audio
unit over an RS-422 serial line, and finds the GV units on the local network.
Each row of the table is a stem: a name, a description, an output port, a
track format from Mono to 9.1 or a group of objects, and its solo-safe and
play-master flags. Tables are kept in layout files (.znt).

A batch mode reads or writes a unit's table without a window.")

set(CPACK_DEBIAN_FLASHLINK_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_FLASHLINK_DESCRIPTION "load firmware images into GV-2 and GV-1 units
flashlink loads a firmware image into a GV-2 or a GV-1 audio unit over an
RS-422 serial line, frame by frame as the unit asks for it, and shows the
progress. It also shows the unit's firmware revisions, sets a debug watch on
a unit address and lists the traffic on the line.

A batch mode loads an image without a window.")

set(CPACK_DEBIAN_GVSIM_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_GVSIM_DESCRIPTION "simulate a GV-2 or GV-1 unit on a pseudo-terminal
gvsim plays a GV-2 or a GV-1 audio unit at the other end of a
pseudo-terminal, so that stemdesk, flashlink and test benches can run without
hardware. It answers as the unit does, can pace the line at the unit's real
rate, injects faults (silence, delay, noise, byte-by-byte replies, a vanishing
port), answers network discovery, and writes the firmware image and stem
table it received.")

# The programs carry their own translations inside them; the buttons of
# Qt's dialogs speak the same language when Qt's translations are there.
set(CPACK_DEBIAN_STEMDESK_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_FLASHLINK_PACKAGE_RECOMMENDS qt6-translations-l10n)

# The history both programs keep is an SQLite file opened through Qt SQL's
# driver, a plugin that shlibdeps cannot see; what it finds is added to it.
set(CPACK_DEBIAN_STEMDESK_PACKAGE_DEPENDS libqt6sql6-sqlite)
set(CPACK_DEBIAN_FLASHLINK_PACKAGE_DEPENDS libqt6sql6-sqlite)

foreach(p IN LISTS gvpackages)
  string(TOUPPER ${p} P)
  set(CPACK_DEBIAN_${P}_PACKAGE_NAME ${p})
endforeach()

include(CPack)
