# cmake --install: the program, its soundtrack, a desktop entry, the window
# icon and a manual page under the usual prefix layout; and the Debian
# package that cpack -G DEB (scripts/package) makes of them.
install(TARGETS quillmara RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QM_SFX_DIR}/wb-qmara.mp3 DESTINATION ${CMAKE_INSTALL_DATADIR}/quillmara/sfx)
install(FILES ${CMAKE_SOURCE_DIR}/resources/quillmara.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QM_PROGRAM_RESOURCE_DIR}/icon101.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps RENAME quillmara.png)

set(QM_MAN_PAGE ${CMAKE_BINARY_DIR}/quillmara.6)
add_custom_command(
  OUTPUT ${QM_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:quillmara> -DOUT=${QM_MAN_PAGE}
          -P ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
  DEPENDS quillmara ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
  COMMENT "Writing the manual page from quillmara --help")
add_custom_target(man_page ALL DEPENDS ${QM_MAN_PAGE})
install(FILES ${QM_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_PACKAGE_NAME quillmara)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Varko")
set(CPACK_PACKAGE_CONTACT "Varko <quillmara@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time 3D demo with its own soundtrack")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillmara plays a set-up dialog, a loading screen and ten scenes to its own soundtrack. It can also render itself without a window into PNG frames, a video or a benchmark table.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links come from dpkg-shlibdeps; what it loads at
# run time (libepoxy opens EGL and GL itself) is named here: the EGL and GL
# loaders, Mesa's EGL and software renderer, the dialog's
# font. ffmpeg is only for --video.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libegl1, libopengl0 | libgl1, libegl-mesa0, libgl1-mesa-dri, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ffmpeg")
set(CPACK_GENERATOR DEB)
include(CPack)
