target_link_libraries(${QM_TEST_TARGET} PRIVATE assetgen_lib qm_scene)
# The generator's data folder, to check the files it wrote.
target_compile_definitions(${QM_TEST_TARGET} PRIVATE QM_DATA_DIR="${QM_DATA_DIR}")
