# The scene tests write their MDL files with the content tools' writer, read
# the generated scene files from the build's data folder when it has them,
# and draw one of them headless (its picture written with the program's PNG
# writer).
if(TARGET qm_mdl_writer)
  target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_mdl_writer)
endif()
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_app qm_platform)
target_compile_definitions(${QM_TEST_TARGET} PRIVATE QM_SCENE_DATA_DIR="${QM_DATA_DIR}")
