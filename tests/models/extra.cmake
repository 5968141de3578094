target_link_libraries(${QM_TEST_TARGET} PRIVATE assetgen_lib qm_scene)
