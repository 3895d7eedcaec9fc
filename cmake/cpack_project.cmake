# SPDX-FileCopyrightText: 2026 hwsummary developers
# SPDX-License-Identifier: MIT
# Included by cpack before each generator runs. Every time stamp in the packages (the .deb's
# members and files, the ZIP's entries) is SOURCE_DATE_EPOCH: taken from the environment when
# set there, else the time of the source tree's last commit, else a fixed date when the tree is
# not a git checkout. The same commit then gives the same package bytes whenever it is built.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(hwsummary_epoch "")
  find_program(hwsummary_git git)
  if(hwsummary_git)
    # The source tree's own history only, not that of a repository it happens to lie in; also
    # in a checkout another user owns, which git is told for these calls alone is safe.
    file(REAL_PATH "${CPACK_HWSUMMARY_SOURCE_DIR}" hwsummary_source)
    set(hwsummary_git ${hwsummary_git} -c safe.directory=${hwsummary_source})
    execute_process(COMMAND ${hwsummary_git} rev-parse --show-toplevel
                    WORKING_DIRECTORY ${CPACK_HWSUMMARY_SOURCE_DIR}
                    OUTPUT_VARIABLE hwsummary_top OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE hwsummary_status ERROR_QUIET)
    if(hwsummary_status EQUAL 0)
      file(REAL_PATH "${hwsummary_top}" hwsummary_top)
    endif()
    if(hwsummary_status EQUAL 0 AND hwsummary_top STREQUAL hwsummary_source)
      execute_process(COMMAND ${hwsummary_git} log -1 --format=%ct
                      WORKING_DIRECTORY ${CPACK_HWSUMMARY_SOURCE_DIR}
                      OUTPUT_VARIABLE hwsummary_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                      ERROR_QUIET)
    endif()
  endif()
  if(NOT hwsummary_epoch MATCHES "^[0-9]+$")
    set(hwsummary_epoch ${CPACK_HWSUMMARY_FALLBACK_EPOCH})
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${hwsummary_epoch})
endif()
