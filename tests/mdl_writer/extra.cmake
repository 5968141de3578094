target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_scene)
