# The dialog on a real display: the application library (SetupDialog), the
# PNG writer, and the program's resources when they are built.
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_shell)
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_program_resources)
# Under CTest the dialog gets a virtual screen of its own when there is no
# display, so these tests run everywhere Xvfb is installed.
set_target_properties(${QM_TEST_TARGET} PROPERTIES CROSSCOMPILING_EMULATOR
                      "${CMAKE_CURRENT_LIST_DIR}/with_display.sh")
# Playing from a start time, and the live player's test, which plays the
# demo itself, need the data store the scenes load from.
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_embedded_data)
