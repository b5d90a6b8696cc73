# SPDX-License-Identifier: MIT
# Run at build time: writes the manual page OUT (section 6) from the game's own --help texts, so
# the page says what the binary BIN does. VERSION is the game's version.
function(help_of out)
  execute_process(COMMAND ${BIN} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE r
    ERROR_VARIABLE err)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "${BIN} ${ARGN} --help failed (${r}): ${err}")
  endif()
  # roff: a backslash is \e, a minus sign \-, and a line may not begin with a dot or quote.
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

help_of(top)
help_of(play play)
help_of(sim sim)
file(WRITE ${OUT} ".\\\" Generated at build time from 'throttlestorm --help' by cmake/man_page.cmake.
.TH THROTTLESTORM 6 \"\" \"Throttlestorm ${VERSION}\" \"Games\"
.SH NAME
throttlestorm \\- a motorbike combat racer on an endless road
.SH SYNOPSIS
.B throttlestorm
[\\fBplay\\fR|\\fBsim\\fR|\\fBbench\\fR] [\\fIFLAGS\\fR]
.br
.B throttlestorm \\-\\-version
.SH DESCRIPTION
Ride an endless road through traffic, fire the bike's gun at enemy riders, enemy cars and a
police helicopter, and collect coins to buy bikes in the garage.
.PP
.nf
${top}
.fi
.SH PLAY
.nf
${play}
.fi
.SH SIM
.nf
${sim}
.fi
.SH FILES
.TP
.I $XDG_CONFIG_HOME/throttlestorm/
the settings (settings.json) and key bindings (input.json)
.TP
.I $XDG_DATA_HOME/throttlestorm/
the stored progress (progress.db)
.TP
.I $XDG_STATE_HOME/throttlestorm/throttlestorm.log
the log of the last run (the two before it are kept as .1 and .2)
.SH BUGS
Attach the log file and the output of \\fBthrottlestorm \\-\\-version\\fR to a bug report.
")
