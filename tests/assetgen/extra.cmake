target_link_libraries(${QM_TEST_TARGET} PRIVATE assetgen_lib)
# The frame checks capture a few frames of the program built with this data.
target_compile_definitions(${QM_TEST_TARGET} PRIVATE QM_PROGRAM="$<TARGET_FILE:quillmara>")
add_dependencies(${QM_TEST_TARGET} quillmara)
# The caption checks lay out the scenes' own texts with the painted font.
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_scenes)
