# Writes the C++ source of a program's built-in answer keys.
#   cmake -DOUT=FILE -DPRODUCT=WORD [-DENTRIES=a|b] [-DENTRY_FILES=f|g] -P WriteAnswerKeys.cmake
# ENTRIES: "ID:PUBLIC" entries; ENTRY_FILES: files holding one entry each.
string(REPLACE "|" ";" entries "${ENTRIES}")
string(REPLACE "|" ";" files "${ENTRY_FILES}")
foreach(file IN LISTS files)
  file(STRINGS ${file} entry LIMIT_COUNT 1)
  list(APPEND entries ${entry})
endforeach()
if(NOT PRODUCT MATCHES "^[A-Z0-9_]+$")
  message(FATAL_ERROR "QU_ANSWER_PRODUCT must be capitals, digits and '_': ${PRODUCT}")
endif()
set(lines "")
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^([0-9a-f]+):([0-9a-f]+)$")
    message(FATAL_ERROR "answer key entry is not ID:PUBLIC in lower-case hex: ${entry}")
  endif()
  string(LENGTH "${CMAKE_MATCH_2}" length)
  string(SUBSTRING "${CMAKE_MATCH_2}" 0 16 id)
  if(NOT length EQUAL 128 OR NOT id STREQUAL CMAKE_MATCH_1)
    message(FATAL_ERROR "answer key entry needs 128 hex digits of the point and its first 16 as ID: ${entry}")
  endif()
  string(APPEND lines "        \"${entry}\",\n")
endforeach()
file(CONFIGURE OUTPUT ${OUT} CONTENT "// Generated from the build's answer keys; public keys only.
#include \"net/AnswerKeys.h\"

std::vector<std::string> BuiltInAnswerKeyEntries()
{
    return {
${lines}    };
}

const char* BuiltInAnswerProduct() { return \"${PRODUCT}\"; }
" @ONLY)
