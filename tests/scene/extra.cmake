# The scene tests write their MDL files with the content tools' writer and
# read the generated scene files from the build's data folder when it has them.
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_mdl_writer)
target_compile_definitions(${QM_TEST_TARGET} PRIVATE QM_SCENE_DATA_DIR="${QM_DATA_DIR}")
