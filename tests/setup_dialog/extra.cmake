# The list logic is built on its own here, so these tests need only the
# display's types and not the whole application library.
target_sources(${QM_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/app/setup_dialog_model.cpp)
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_render)
# Which command lines show the dialog.
target_sources(${QM_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/app/command_line.cpp)
# What the dialog shows of the list logic, and what its commands do.
target_sources(${QM_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/app/setup_dialog.cpp
                                         ${CMAKE_SOURCE_DIR}/app/program_resources.cpp)
target_link_libraries(${QM_TEST_TARGET} PRIVATE PkgConfig::PNG)
