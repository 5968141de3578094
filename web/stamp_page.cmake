# Writes the page (index.html) from its template with what the build made:
# the addresses of the program's files, each with the start of its content
# hash (so that a browser's cached copy of an older file is never taken for
# the new one), and the sizes and SHA-256 of the data package and the
# music, which the page checks before it hands them on.
#   cmake -DPAGE=<template> -DOUT=<build folder> -P stamp_page.cmake
foreach(file quillmara.js quillmara.wasm quillmara.data quillmara-music.mp3)
  if(NOT EXISTS ${OUT}/${file})
    message(FATAL_ERROR "web: ${OUT}/${file} is missing")
  endif()
  file(SHA256 ${OUT}/${file} hash)
  string(SUBSTRING ${hash} 0 12 short)
  set(url "${file}?v=${short}")
  if(file STREQUAL "quillmara.js")
    set(QM_JS_URL ${url})
  elseif(file STREQUAL "quillmara.wasm")
    set(QM_WASM_URL ${url})
  elseif(file STREQUAL "quillmara.data")
    set(QM_DATA_URL ${url})
    set(QM_DATA_SHA256 ${hash})
    file(SIZE ${OUT}/${file} QM_DATA_SIZE)
  else()
    set(QM_MUSIC_URL ${url})
    set(QM_MUSIC_SHA256 ${hash})
    file(SIZE ${OUT}/${file} QM_MUSIC_SIZE)
  endif()
endforeach()
configure_file(${PAGE} ${OUT}/index.html @ONLY)
