# The shell's tests: the command line, the set-up dialog's model and
# commands, and the application on a headless context with the data store.
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_embedded_data)
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_program_resources)
