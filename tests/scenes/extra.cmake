# The scenes load their pictures and scene files from the data store the
# program links.
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_embedded_data)
# The end credits' hand-over test plays a small MP3 it encodes itself.
find_library(QM_MP3LAME_LIBRARY mp3lame REQUIRED)
target_link_libraries(${QM_TEST_TARGET} PRIVATE ${QM_MP3LAME_LIBRARY})
