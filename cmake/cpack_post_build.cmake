# Run by cpack after it made the packages: reproducible_package.py puts what cpack leaves to the
# builder (the ZIP's order and owners, the .deb's ar modes under the umask) into a fixed form.
if(NOT CPACK_HWSUMMARY_PYTHON)
  message(FATAL_ERROR "Packages need python3 (to put them into a fixed form); install it and "
                      "configure again.")
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.(zip|deb)$")
    execute_process(COMMAND ${CPACK_HWSUMMARY_PYTHON}
                            ${CPACK_HWSUMMARY_SOURCE_DIR}/cmake/reproducible_package.py
                            ${package} $ENV{SOURCE_DATE_EPOCH}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
