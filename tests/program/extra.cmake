# The program itself, run as a user runs it: arguments in, exit status and
# output back.
target_compile_definitions(${QM_TEST_TARGET} PRIVATE QM_PROGRAM="$<TARGET_FILE:quillmara>")
add_dependencies(${QM_TEST_TARGET} quillmara)
# The manual page the package installs, checked against --help.
target_compile_definitions(${QM_TEST_TARGET} PRIVATE QM_MAN_PAGE="${QM_MAN_PAGE}")
add_dependencies(${QM_TEST_TARGET} man_page)
