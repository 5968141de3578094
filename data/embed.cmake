# The embedded data store: every file the generators write into
# ${QM_DATA_DIR} (listed in its manifest.txt) becomes part of the program.
#
# qm_embedded_data is an object library, so its objects always reach the
# link of whatever links it (nothing references them by name: the table
# registers itself from a static initialiser, see data/embedded_store.h).
# The build writes an assembler file with one .incbin per data file and a
# C++ table sorted by name. Both are rewritten only when their text changes;
# the assembler file is assembled again whenever the manifest is rewritten,
# since that is when the data files may have changed.
set(QM_EMBED_DIR ${CMAKE_BINARY_DIR}/embedded_data)

enable_language(ASM)
set(QM_EMBED_ASM ${QM_EMBED_DIR}/store_files.S)
set(QM_EMBED_TABLE ${QM_EMBED_DIR}/store_table.cpp)
add_custom_command(
  OUTPUT ${QM_EMBED_ASM} ${QM_EMBED_TABLE}
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${QM_DATA_DIR}/manifest.txt -DDATA_DIR=${QM_DATA_DIR}
          -DOUT_ASM=${QM_EMBED_ASM} -DOUT_TABLE=${QM_EMBED_TABLE}
          -P ${CMAKE_SOURCE_DIR}/data/embed_table.cmake
  DEPENDS ${QM_DATA_DIR}/manifest.txt ${CMAKE_SOURCE_DIR}/data/embed_table.cmake
  COMMENT "Embedding the data folder"
  VERBATIM)
set_source_files_properties(${QM_EMBED_ASM} PROPERTIES OBJECT_DEPENDS
                                                       ${QM_DATA_DIR}/manifest.txt)
add_library(qm_embedded_data OBJECT ${QM_EMBED_ASM} ${QM_EMBED_TABLE})
add_dependencies(qm_embedded_data generated_data)

target_compile_options(qm_embedded_data PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${QM_WARNINGS}>)
target_include_directories(qm_embedded_data PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(qm_embedded_data PUBLIC qm_data)
