# The dialog on a real display: the application library (SetupDialog), the
# PNG writer, and the program's resources when they are built.
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_shell)
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_program_resources)
