# Writes the manual page and the package's short readme from the program
# itself, so that they never disagree with it: the page from the same option
# table as --help (shell/man_page.cpp), the readme from README_IN with the
# output of --help after it; both then compressed as Debian wants them.
# cmake -DPROGRAM=... -DOUT=... -DREADME_IN=... -DREADME=... -DGZIP=... -P man_page.cmake
execute_process(COMMAND ${PROGRAM} --man-page OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "man page: ${PROGRAM} --man-page failed (${status})")
endif()
execute_process(COMMAND ${GZIP} -9nkf ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "man page: ${GZIP} failed on ${OUT} (${status})")
endif()
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readme: ${PROGRAM} --help failed (${status})")
endif()
file(READ ${README_IN} head)
file(WRITE ${README} "${head}\n${help}")
