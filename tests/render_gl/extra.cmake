# Render tests draw through the real device on a headless EGL context.
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_render qm_platform PkgConfig::PNG)
