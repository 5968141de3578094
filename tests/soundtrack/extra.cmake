# The soundtrack tests decode the file that the build writes beside the program
# and measure it with musicgen's meter against the score's design.
target_link_libraries(${QM_TEST_TARGET} PRIVATE PkgConfig::MPG123 musicgen_meter musicgen_score)
target_compile_definitions(${QM_TEST_TARGET} PRIVATE QM_SOUNDTRACK_PATH="${QM_SFX_DIR}/wb-qmara.mp3")
add_dependencies(${QM_TEST_TARGET} soundtrack)
