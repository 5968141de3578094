# Writes the manual page: the program prints it from the same option table
# as its --help (shell/man_page.cpp), so the two never disagree:
# cmake -DPROGRAM=... -DOUT=... -P man_page.cmake
execute_process(COMMAND ${PROGRAM} --man-page OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "man page: ${PROGRAM} --man-page failed (${status})")
endif()
