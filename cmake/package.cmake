# cmake --install: the program, its soundtrack, a desktop entry, the icons,
# the manual page and the package's documents under the usual prefix
# layout; and the Debian package that cpack -G DEB (scripts/package) makes
# of them, which lintian passes without errors.
find_program(QM_GZIP gzip REQUIRED)
# The package's maintainer: who builds it (git's user), unless given.
execute_process(COMMAND git config user.name OUTPUT_VARIABLE QM_GIT_NAME
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
execute_process(COMMAND git config user.email OUTPUT_VARIABLE QM_GIT_EMAIL
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(QM_GIT_NAME AND QM_GIT_EMAIL)
  set(QM_DEFAULT_MAINTAINER "${QM_GIT_NAME} <${QM_GIT_EMAIL}>")
else()
  set(QM_DEFAULT_MAINTAINER "Varko <quillmara@localhost>")
endif()
set(QM_PACKAGE_MAINTAINER "${QM_DEFAULT_MAINTAINER}"
    CACHE STRING "The Debian package's maintainer, Name <address>")

install(TARGETS quillmara RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QM_SFX_DIR}/wb-qmara.mp3 DESTINATION ${CMAKE_INSTALL_DATADIR}/quillmara/sfx)
install(FILES ${CMAKE_SOURCE_DIR}/resources/quillmara.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
set(QM_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${QM_PROGRAM_RESOURCE_DIR}/icon101.png DESTINATION ${QM_ICON_DIR}/64x64/apps
        RENAME quillmara.png)
foreach(size 128 256)
  install(FILES ${QM_PROGRAM_RESOURCE_DIR}/icon${size}.png
          DESTINATION ${QM_ICON_DIR}/${size}x${size}/apps RENAME quillmara.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/quillmara.svg DESTINATION ${QM_ICON_DIR}/scalable/apps)

# The manual page and the short readme, from the program.
set(QM_MAN_PAGE ${CMAKE_BINARY_DIR}/quillmara.6)
set(QM_PACKAGE_README ${CMAKE_BINARY_DIR}/package-doc/README)
set(QM_VERSION ${PROJECT_VERSION})
configure_file(${CMAKE_SOURCE_DIR}/resources/package-readme.in
               ${CMAKE_BINARY_DIR}/package-doc/README.in @ONLY)
add_custom_command(
  OUTPUT ${QM_MAN_PAGE} ${QM_MAN_PAGE}.gz ${QM_PACKAGE_README}
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:quillmara> -DOUT=${QM_MAN_PAGE}
          -DREADME_IN=${CMAKE_BINARY_DIR}/package-doc/README.in -DREADME=${QM_PACKAGE_README}
          -DGZIP=${QM_GZIP} -P ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
  DEPENDS quillmara ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
          ${CMAKE_BINARY_DIR}/package-doc/README.in
  COMMENT "Writing the manual page and the readme from quillmara")
# The changelog of a native package, compressed.
configure_file(${CMAKE_SOURCE_DIR}/resources/changelog.in ${CMAKE_BINARY_DIR}/package-doc/changelog
               @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/package-doc/changelog.gz
  COMMAND ${QM_GZIP} -9nkf ${CMAKE_BINARY_DIR}/package-doc/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/package-doc/changelog)
add_custom_target(man_page ALL DEPENDS ${QM_MAN_PAGE}.gz ${QM_PACKAGE_README}
                                       ${CMAKE_BINARY_DIR}/package-doc/changelog.gz)
install(FILES ${QM_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${QM_PACKAGE_README} ${CMAKE_SOURCE_DIR}/resources/copyright
              ${CMAKE_BINARY_DIR}/package-doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME quillmara)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Varko")
set(CPACK_PACKAGE_CONTACT "${QM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time 3D demo with its own soundtrack")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillmara plays a set-up dialog, a loading screen and ten scenes to its
own soundtrack, about 440 seconds in all. It can also render itself
without a window into PNG frames, a video or a benchmark table.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_STRIP_FILES ON)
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
