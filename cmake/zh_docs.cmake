# SPDX-FileCopyrightText: 2026 hwsummary developers
# SPDX-License-Identifier: MIT
# The Chinese documents of the install and the packages.
# Windows: 使用说明.txt at the ZIP's top. Its source, packaging/windows/使用说明.txt, is plain
# UTF-8 with LF line ends like every other text of the tree; here it gets the version, CR LF line
# ends and a byte order mark, the form Notepad (Windows 7's too) reads as UTF-8.
# Linux: the Chinese manual page, share/man/zh_CN/man1/hwsummary.1.gz, where man finds it for a
# Chinese locale (or with -L zh_CN) and loads groff's Chinese line breaking for it.
if(WIN32)
  set(HWSUMMARY_NOTE_SOURCE ${PROJECT_SOURCE_DIR}/packaging/windows/使用说明.txt)
  set(HWSUMMARY_NOTE ${PROJECT_BINARY_DIR}/使用说明.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HWSUMMARY_NOTE_SOURCE})
  file(READ ${HWSUMMARY_NOTE_SOURCE} HWSUMMARY_NOTE_TEXT)
  string(ASCII 239 187 191 HWSUMMARY_BOM)
  # Written only when its bytes change.
  file(CONFIGURE OUTPUT ${HWSUMMARY_NOTE} CONTENT "${HWSUMMARY_BOM}${HWSUMMARY_NOTE_TEXT}" @ONLY
       NEWLINE_STYLE CRLF)
  install(FILES ${HWSUMMARY_NOTE} DESTINATION .)
  return()
endif()

set(HWSUMMARY_ZH_MAN_DIR ${PROJECT_BINARY_DIR}/doc/man/zh_CN/man1)
configure_file(${PROJECT_SOURCE_DIR}/man/zh_CN/hwsummary.1 ${HWSUMMARY_ZH_MAN_DIR}/hwsummary.1
               @ONLY)
# gzip -9n as for the English page; touched, the output is newer than its input.
add_custom_command(
  OUTPUT ${HWSUMMARY_ZH_MAN_DIR}/hwsummary.1.gz
  COMMAND gzip -9nkf hwsummary.1
  COMMAND ${CMAKE_COMMAND} -E touch hwsummary.1.gz
  DEPENDS ${HWSUMMARY_ZH_MAN_DIR}/hwsummary.1
  WORKING_DIRECTORY ${HWSUMMARY_ZH_MAN_DIR}
  VERBATIM)
add_custom_target(hwsummary_doc_zh ALL DEPENDS ${HWSUMMARY_ZH_MAN_DIR}/hwsummary.1.gz)
install(FILES ${HWSUMMARY_ZH_MAN_DIR}/hwsummary.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1)
