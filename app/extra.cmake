# Captured frames are written as PNG.
target_link_libraries(qm_${name} PUBLIC PkgConfig::PNG)
