# The GL device draws through OpenGL 3.3 core, reached through libepoxy, on a
# headless EGL context or on an SDL window.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET GLOBAL sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET GLOBAL epoxy)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET GLOBAL egl)
target_link_libraries(qm_${name} PUBLIC PkgConfig::SDL2 PkgConfig::EPOXY PkgConfig::EGL)
# Narrowing conversions are errors in the device: a texture slot once lost
# its "none" value to an 8-bit parameter and sampled the wrong layer.
target_compile_options(qm_${name} PRIVATE -Wconversion)
