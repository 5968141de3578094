# Writes the manual page from the program's own --help, so the two never
# disagree: cmake -DPROGRAM=... -DOUT=... -DVERSION=... -P man_page.cmake
cmake_policy(SET CMP0007 NEW)
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "man page: ${PROGRAM} --help failed (${status})")
endif()

# roff takes a leading dot or quote as a request, and backslashes and
# hyphens as escapes.
function(roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE "\n" ";" lines "${help}")
list(GET lines 0 description)
roff("${description}" description)
set(options "")
foreach(line IN LISTS lines)
  # Option lines: two spaces, the option and its argument, then the text
  # after a run of spaces.
  if(line MATCHES "^  (-[^ ].*[^ ]|-[^ ]+)  +([^ ].*)$")
    roff("${CMAKE_MATCH_1}" name)
    roff("${CMAKE_MATCH_2}" text)
    string(APPEND options ".TP\n.B ${name}\n${text}\n")
  endif()
endforeach()

file(WRITE ${OUT} ".TH QUILLMARA 6 \"\" \"quillmara ${VERSION}\" \"Games\"
.SH NAME
quillmara \\- a real-time 3D demo with its own soundtrack
.SH SYNOPSIS
.B quillmara
[\\fIOPTIONS\\fR]
.SH DESCRIPTION
${description}
.PP
Without options a set-up dialog asks for the display, the resolution and
full screen or window, then the demo plays once and ends by itself.
.SH OPTIONS
${options}.SH KEYS
.TP
.B Escape
End the demo (as closing the window does).
.TP
.B Alt+Enter
Switch between the window and full screen at the chosen resolution.
.TP
.B F12
Save the frame on screen as quillmara-NNNN.png in the current folder.
.TP
.B Tab, Shift+Tab, Space, Up, Down, Enter
In the set-up dialog: move the focus, press or toggle, pick in a list,
start. Alt+S starts and Alt+Q or Escape quits.
.SH FILES
.TP
.I share/quillmara/sfx/wb-qmara.mp3
The soundtrack, looked for in the current folder, beside the program, then
in the installed data folder.
.SH EXIT STATUS
0 when the demo ended or was ended; 1 when it could not play; 2 for a fault
in the command line; 128 plus the signal's number when an offline run was
stopped by Ctrl+C or SIGTERM (what was made so far is kept).
")
