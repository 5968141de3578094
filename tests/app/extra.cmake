# The driver's tests run the real scene table, which lives in scenes/.
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_scenes)
