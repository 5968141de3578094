# The window system and the audio device are SDL2's; the MP3 kit decodes
# with libmpg123.
if(NOT TARGET PkgConfig::SDL2)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET GLOBAL sdl2)
endif()
if(NOT TARGET PkgConfig::EPOXY)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET GLOBAL epoxy)
endif()
target_link_libraries(qm_${name} PUBLIC PkgConfig::SDL2 PkgConfig::MPG123)

# The set-up dialog is drawn with Dear ImGui from Debian (libimgui-dev). The
# package ships its SDL2 and OpenGL 3 back ends as sources only; they are
# built here as a library of their own, without our warning flags (they are
# not our code), and reach GL through libepoxy like the GL device.
if(NOT TARGET qm_imgui_backends)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET GLOBAL imgui)
  find_path(QM_IMGUI_BACKEND_DIR imgui_impl_sdl.cpp
            PATHS /usr/share/doc/libimgui-dev/examples/backends NO_DEFAULT_PATH)
  if(NOT QM_IMGUI_BACKEND_DIR)
    message(FATAL_ERROR "os: the ImGui back-end sources (imgui_impl_sdl.cpp) were not "
                        "found. They come with the Debian package libimgui-dev: run scripts/setup.")
  endif()
  add_library(qm_imgui_backends STATIC ${QM_IMGUI_BACKEND_DIR}/imgui_impl_sdl.cpp
                                       ${QM_IMGUI_BACKEND_DIR}/imgui_impl_opengl3.cpp)
  target_compile_definitions(qm_imgui_backends PRIVATE IMGUI_IMPL_OPENGL_LOADER_CUSTOM)
  target_compile_options(qm_imgui_backends PRIVATE -include epoxy/gl.h)
  target_include_directories(qm_imgui_backends PUBLIC /usr/include/imgui/backends)
  target_link_libraries(qm_imgui_backends PUBLIC PkgConfig::IMGUI PkgConfig::SDL2
                                                 PkgConfig::EPOXY)
endif()
target_link_libraries(qm_${name} PUBLIC qm_imgui_backends)
