# Installation in the usual Linux layout and the Debian package (cpack -G DEB).
include(GNUInstallDirs)

# The hotkey library is the program's own, opened with dlopen by name: it goes to a private
# directory, and the installed program finds it there through its run path (the program
# looks beside its executable first, then on its run path and the library path).
set(MOJIKORO_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/mojikoro)
foreach(program mojikoro mojiconv)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
if(TARGET mojikoro)
  file(RELATIVE_PATH bin_to_lib /${CMAKE_INSTALL_BINDIR} /${MOJIKORO_PRIVATE_LIBDIR})
  set_target_properties(mojikoro PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
  target_link_options(mojikoro PRIVATE -Wl,--enable-new-dtags)
endif()
if(TARGET mojidll)
  install(TARGETS mojidll LIBRARY DESTINATION ${MOJIKORO_PRIVATE_LIBDIR})
endif()

foreach(page mojikoro mojiconv)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${page}.1 ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
if(MOJIKORO_GUI)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/mojikoro.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  if(EXISTS ${PROJECT_SOURCE_DIR}/app/mojikoro.png)
    install(FILES ${PROJECT_SOURCE_DIR}/app/mojikoro.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
  endif()
endif()

set(CPACK_PACKAGE_NAME mojikoro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Mojikoro maintainers <mojikoro@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Japanese clipboard converter: JIS, EUC and Shift_JIS for mail")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Mojikoro watches the clipboard, shows JIS, old JIS, EUC and Shift_JIS texts decoded\n and copies Japanese back as JIS or EUC, with a history, stored strings, dictionary\n lookup and a system-wide hotkey on X11. Includes mojiconv, a command-line converter.")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package carries the programs without their debugging information.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-ipafont-gothic, xdg-utils")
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
  add_test(NAME packaging.install_layout
           COMMAND ${PROJECT_SOURCE_DIR}/packaging/check-install.sh ${PROJECT_BINARY_DIR}
                   ${CMAKE_INSTALL_BINDIR} ${MOJIKORO_PRIVATE_LIBDIR} ${CMAKE_INSTALL_MANDIR}
                   ${CMAKE_INSTALL_DATADIR} $<BOOL:${MOJIKORO_GUI}>)
  set_tests_properties(packaging.install_layout PROPERTIES TIMEOUT 60
                       ENVIRONMENT "LC_ALL=C.UTF-8;QT_QPA_PLATFORM=offscreen")
endif()
