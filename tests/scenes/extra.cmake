# The scenes load their pictures and scene files from the data store the
# program links.
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_embedded_data)
