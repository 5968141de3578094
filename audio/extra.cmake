# The soundtrack's folder once installed (cmake --install), the last place
# the player looks for it.
target_compile_definitions(qm_${name} PRIVATE
                           QM_INSTALLED_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/quillmara")
