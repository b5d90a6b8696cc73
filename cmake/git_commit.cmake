# SPDX-License-Identifier: MIT
# Run at build time: writes OUT, a header defining TS_GIT_COMMIT as the commit the source tree
# SRC is checked out at (with "-modified" when tracked files differ from it), or "" when SRC is
# not the top of a git checkout (a release tarball, or a tarball unpacked inside some other
# repository). OUT is rewritten only when the text changes, so nothing rebuilds needlessly.
set(commit "")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SRC} rev-parse --show-toplevel
    OUTPUT_VARIABLE top RESULT_VARIABLE r OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(r EQUAL 0)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SRC}" src)
  endif()
  if(r EQUAL 0 AND top STREQUAL src)
    execute_process(COMMAND ${GIT} -C ${SRC} rev-parse --short=12 HEAD
      OUTPUT_VARIABLE commit RESULT_VARIABLE r OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT r EQUAL 0)
      set(commit "")
    else()
      execute_process(COMMAND ${GIT} -C ${SRC} diff-index --quiet HEAD --
        RESULT_VARIABLE dirty OUTPUT_QUIET ERROR_QUIET)
      if(dirty EQUAL 1)
        string(APPEND commit "-modified")
      endif()
    endif()
  endif()
endif()
set(text "// Generated at build time by cmake/git_commit.cmake.\n#define TS_GIT_COMMIT \"${commit}\"\n")
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
