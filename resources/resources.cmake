# The dialog's picture (bitmap 112) and the window icon (icon 101), which
# assetgen paints into ${CMAKE_BINARY_DIR}/resources, built into the program
# the way the data store is: the bytes are pulled in with .incbin and a
# static initialiser registers them (see shell/program_resources.h).
# Included after the program's target is made.
set(QM_PROGRAM_RESOURCE_DIR ${CMAKE_BINARY_DIR}/resources)
set(QM_PROGRAM_RESOURCE_FILES ${QM_PROGRAM_RESOURCE_DIR}/dialog112.png
                              ${QM_PROGRAM_RESOURCE_DIR}/icon101.png)
add_library(qm_program_resources OBJECT ${CMAKE_SOURCE_DIR}/resources/program_resources.cpp)
set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/program_resources.cpp
                            PROPERTIES OBJECT_DEPENDS "${QM_PROGRAM_RESOURCE_FILES}")
target_compile_options(qm_program_resources PRIVATE ${QM_WARNINGS}
                                                    -Wa,-I${QM_PROGRAM_RESOURCE_DIR})
target_include_directories(qm_program_resources PRIVATE ${CMAKE_SOURCE_DIR})
add_dependencies(qm_program_resources generated_data)
target_link_libraries(qm_program_resources PUBLIC qm_shell)
target_link_libraries(quillmara PRIVATE qm_program_resources)
