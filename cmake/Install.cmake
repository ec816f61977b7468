# SPDX-License-Identifier: GPL-3.0-or-later
# Installation in the usual Linux layout and the Debian package (cpack -G DEB).
include(GNUInstallDirs)

# The hotkey library is the program's own, opened with dlopen by name: it goes to a private
# directory, and the installed program finds it there through its run path (the program
# looks beside its executable first, then on its run path and the library path). On a
# multiarch system that is lib/<triplet>/mojikoro whatever the prefix, as Debian places
# private libraries; the linker cache then never covers it.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(MOJIKORO_PRIVATE_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/mojikoro)
else()
  set(MOJIKORO_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/mojikoro)
endif()
foreach(program mojikoro mojiconv)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
if(TARGET mojikoro)
  file(RELATIVE_PATH bin_to_lib /${CMAKE_INSTALL_BINDIR} /${MOJIKORO_PRIVATE_LIBDIR})
  # Linked with the installed run path from the start: a build-tree run path that install
  # rewrites is padded with empty entries, which the loader reads as the working directory.
  # In the build tree the library sits beside the program, where it is looked for first.
  set_target_properties(mojikoro PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}"
                                            BUILD_WITH_INSTALL_RPATH ON)
  target_link_options(mojikoro PRIVATE -Wl,--enable-new-dtags)
endif()
if(TARGET mojidll)
  install(TARGETS mojidll LIBRARY DESTINATION ${MOJIKORO_PRIVATE_LIBDIR})
endif()

# Man pages and the changelog are installed compressed (gzip -n: the same bytes every build).
find_program(GZIP_PROGRAM gzip REQUIRED)
function(mojikoro_gzip source output)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${GZIP_PROGRAM} -9nc ${source} > ${output}
                     DEPENDS ${source} VERBATIM)
endfunction()
set(compressed_docs)
foreach(page mojikoro mojiconv)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${page}.1 ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  mojikoro_gzip(${PROJECT_BINARY_DIR}/man/${page}.1 ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
  list(APPEND compressed_docs ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
  install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(MOJIKORO_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/mojikoro)
mojikoro_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/doc/changelog.gz)
list(APPEND compressed_docs ${PROJECT_BINARY_DIR}/doc/changelog.gz)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/doc)
add_custom_target(mojikoro_docs ALL DEPENDS ${compressed_docs})
install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${MOJIKORO_DOCDIR})
# The AppStream component id: reverse DNS of the project's contact domain.
set(MOJIKORO_APPSTREAM_ID example.c_seed_8b44c512.mojikoro)
if(MOJIKORO_GUI)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/mojikoro.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # The icon in every hicolor size the build rendered (app/CMakeLists.txt) and as SVG.
  foreach(size IN LISTS MOJIKORO_ICON_SIZES)
    install(FILES ${MOJIKORO_ICON_PNG_DIR}/${size}x${size}/mojikoro.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${MOJIKORO_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # The software centres' entry, with this version and release date.
  set(MOJIKORO_METAINFO ${PROJECT_BINARY_DIR}/packaging/${MOJIKORO_APPSTREAM_ID}.metainfo.xml)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${MOJIKORO_APPSTREAM_ID}.metainfo.xml.in
                 ${MOJIKORO_METAINFO} @ONLY)
  install(FILES ${MOJIKORO_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

set(CPACK_PACKAGE_NAME mojikoro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(MOJIKORO_MAINTAINER "Mojikoro developers <maintainers@users.noreply.c-seed-8b44c512.example>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${MOJIKORO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Japanese clipboard converter: JIS, EUC and Shift_JIS for mail")
# CPack indents every line by one blank itself: plain lines, at most 79 characters.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Mojikoro watches the clipboard, shows JIS, old JIS, EUC and Shift_JIS texts"
       "decoded and copies Japanese back as JIS or EUC, with a history, stored"
       "strings, dictionary lookup and a system-wide hotkey on X11. Includes"
       "mojiconv, a command-line converter.")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package carries the programs without their debugging information.
set(CPACK_STRIP_FILES ON)
# qt6-translations-l10n: Qt's own Japanese (standard buttons) beside the program's.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-noto-cjk | fonts-ipafont-gothic, xdg-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fcitx5")
set(CPACK_GENERATOR DEB)
include(CPack)

# The installed layout (DESTDIR) and the desktop entry.
if(BUILD_TESTING)
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(DESKTOP_FILE_VALIDATE AND MOJIKORO_GUI)
    add_test(NAME packaging.desktop_file
             COMMAND ${DESKTOP_FILE_VALIDATE} ${PROJECT_SOURCE_DIR}/packaging/mojikoro.desktop)
  endif()
  find_program(APPSTREAMCLI appstreamcli)
  if(APPSTREAMCLI AND MOJIKORO_GUI)
    # Offline: the check of the release and the id must not depend on the network.
    add_test(NAME packaging.appstream_metainfo
             COMMAND ${APPSTREAMCLI} validate --no-net --explain ${MOJIKORO_METAINFO})
  endif()
  string(JOIN "," icon_sizes ${MOJIKORO_ICON_SIZES})
  add_test(NAME packaging.install_layout
           COMMAND ${PROJECT_SOURCE_DIR}/packaging/check-install.sh ${PROJECT_BINARY_DIR}
                   ${CMAKE_INSTALL_BINDIR} ${MOJIKORO_PRIVATE_LIBDIR} ${CMAKE_INSTALL_MANDIR}
                   ${CMAKE_INSTALL_DATADIR} $<BOOL:${MOJIKORO_GUI}> ${MOJIKORO_APPSTREAM_ID}
                   ${icon_sizes})
  set_tests_properties(packaging.install_layout PROPERTIES TIMEOUT 60
                       ENVIRONMENT "LC_ALL=C.UTF-8;QT_QPA_PLATFORM=offscreen")
  # No program or library of the build searches the working directory for libraries.
  add_test(NAME packaging.build_runpath
           COMMAND ${PROJECT_SOURCE_DIR}/packaging/check-runpath.sh ${PROJECT_BINARY_DIR})
  add_test(NAME packaging.runpath_check
           COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/runpath_check_test.sh
                   ${PROJECT_SOURCE_DIR}/packaging/check-runpath.sh ${CMAKE_C_COMPILER})
endif()
