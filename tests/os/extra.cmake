find_library(QM_MP3LAME_LIBRARY mp3lame REQUIRED)
target_link_libraries(${QM_TEST_TARGET} PRIVATE ${QM_MP3LAME_LIBRARY})
target_link_libraries(${QM_TEST_TARGET} PRIVATE qm_audio)
