# Render tests draw through the real device on a headless EGL context; the
# shipped-content tests draw a generated scene file and a whole scene.
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_render qm_gl qm_scenes qm_embedded_data)
target_compile_definitions(${QM_TEST_TARGET} PRIVATE QM_SCENE_DATA_DIR="${QM_DATA_DIR}")
