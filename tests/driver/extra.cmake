# The driver's tests run the real scene table, which lives in scenes/.
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_scenes)
# The real intro and title load their pictures, and the preload its scenes,
# from the data store.
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_embedded_data)
