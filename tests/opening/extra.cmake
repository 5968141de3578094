# The loading screen, the intro and the title run in the real scene table and
# load their pictures and scene files from the data store the program links.
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_scenes qm_embedded_data)
