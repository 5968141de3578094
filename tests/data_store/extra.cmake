# The store as the program links it, checked against the generated folder.
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_embedded_data qm_data)
target_compile_definitions(${QM_TEST_TARGET} PRIVATE QM_DATA_DIR="${QM_DATA_DIR}")
