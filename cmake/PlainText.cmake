# Writes a Markdown document as plain text for Notepad, at build time:
#
#   cmake -DSOURCE=doc.md -DOUTPUT=doc.txt -DPANDOC=pandoc -DFILTER=plain-text.lua
#         [-DBEGIN_MARK=... -DEND_MARK=... -DTITLE=...] -P PlainText.cmake
#
# With BEGIN_MARK and END_MARK only the lines between the two marker lines
# are taken, under TITLE as the first heading. Comment lines (the markers of
# the documents test) are dropped, the guide is named as the zip holds it,
# and pandoc wraps the prose at 76 columns, leaving verbatim blocks as they
# are. The text is UTF-8 with a byte-order mark and CR LF line ends, which
# every Notepad reads right.

file(READ "${SOURCE}" text)
if(DEFINED BEGIN_MARK)
  string(FIND "${text}" "${BEGIN_MARK}\n" begin)
  string(FIND "${text}" "${END_MARK}" end)
  if(begin EQUAL -1 OR end LESS begin)
    message(FATAL_ERROR "${SOURCE} lacks the marker lines ${BEGIN_MARK} and ${END_MARK}")
  endif()
  string(LENGTH "${BEGIN_MARK}\n" mark_length)
  math(EXPR begin "${begin} + ${mark_length}")
  math(EXPR length "${end} - ${begin}")
  string(SUBSTRING "${text}" ${begin} ${length} text)
  set(text "# ${TITLE}\n\n${text}")
endif()
string(REGEX REPLACE "<!--[^\n]*-->\n" "" text "${text}")
string(REPLACE "docs/USER-GUIDE.md" "docs\\USER-GUIDE.txt" text "${text}")
string(REPLACE "(CHANGELOG.md)" "(CHANGELOG.txt)" text "${text}")

set(markdown "${OUTPUT}.md")
file(WRITE "${markdown}" "${text}")
execute_process(
  COMMAND "${PANDOC}" --from=gfm --to=plain --columns=76 "--lua-filter=${FILTER}" "${markdown}"
  OUTPUT_VARIABLE plain
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "pandoc failed on ${SOURCE}: ${result}")
endif()
string(REPLACE "\r\n" "\n" plain "${plain}")
string(REPLACE "\n" "\r\n" plain "${plain}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE "${OUTPUT}" "${byte_order_mark}${plain}")
file(REMOVE "${markdown}")
