# sceneview's own parts, compiled in.
target_sources(${QM_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tools/sceneview/tga_header.cpp)
