# Public keys for signed update-check answers.
#
#   QU_ANSWER_KEYS     the maker's keys every program of this build trusts:
#                      "ID:PUBLIC" entries (see README); empty: unsigned
#                      answers are taken as ever
#   QU_ANSWER_PRODUCT  the product family a signed answer must name
#   qu_answer_keys     library holding them
#
# Tests and the demo also build variants with test keys made at build time
# (scripts/make-answer-keys, kept in ${QU_ANSWER_TEST_KEYS_DIR} only):
#   qu_answer_test_keys            target that makes them
#   qu_use_answer_test_keys(TARGET NAME...)
#                      TARGET trusts exactly the named test keys instead
include_guard(GLOBAL)

set(QU_ANSWER_KEYS "" CACHE STRING "Public keys trusted for signed answers, ID:PUBLIC entries; empty: answers are unsigned")
set(QU_ANSWER_PRODUCT "QUILLARIOPLUS" CACHE STRING "Product family the signed facts of an answer must name")
set(QU_WRITE_ANSWER_KEYS ${CMAKE_SOURCE_DIR}/cmake/WriteAnswerKeys.cmake)
set(QU_ANSWER_TEST_KEYS_DIR ${CMAKE_BINARY_DIR}/answer-test-keys)
set(QU_ANSWER_TEST_KEY_NAMES old new other)

if(NOT QU_ANSWER_KEYS)
  message(STATUS "QU_ANSWER_KEYS is empty: this build takes update answers unsigned")
endif()
string(REPLACE ";" "|" qu_answer_entries "${QU_ANSWER_KEYS}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_BINARY_DIR}/BuiltInAnswerKeys.cpp -DPRODUCT=${QU_ANSWER_PRODUCT}
          -DENTRIES=${qu_answer_entries} -P ${QU_WRITE_ANSWER_KEYS}
  RESULT_VARIABLE qu_answer_keys_result)
if(NOT qu_answer_keys_result EQUAL 0)
  message(FATAL_ERROR "QU_ANSWER_KEYS or QU_ANSWER_PRODUCT is malformed")
endif()
add_library(qu_answer_keys STATIC ${CMAKE_BINARY_DIR}/BuiltInAnswerKeys.cpp)
target_include_directories(qu_answer_keys PRIVATE ${CMAKE_SOURCE_DIR})

set(qu_answer_test_key_files "")
foreach(name IN LISTS QU_ANSWER_TEST_KEY_NAMES)
  list(APPEND qu_answer_test_key_files ${QU_ANSWER_TEST_KEYS_DIR}/${name}.key ${QU_ANSWER_TEST_KEYS_DIR}/${name}.entry)
endforeach()
add_custom_command(OUTPUT ${qu_answer_test_key_files}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-answer-keys ${QU_ANSWER_TEST_KEYS_DIR} ${QU_ANSWER_TEST_KEY_NAMES}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make-answer-keys
  COMMENT "Making the test keys for signed answers"
  VERBATIM)
add_custom_target(qu_answer_test_keys DEPENDS ${qu_answer_test_key_files})

# The generated object defines the key list itself, so the linker never
# takes qu_answer_keys' definition for TARGET.
function(qu_use_answer_test_keys target)
  set(files "")
  set(depends "")
  foreach(name IN LISTS ARGN)
    list(APPEND depends ${QU_ANSWER_TEST_KEYS_DIR}/${name}.entry)
  endforeach()
  string(REPLACE ";" "|" files "${depends}")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_AnswerKeys.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DPRODUCT=${QU_ANSWER_PRODUCT} -DENTRY_FILES=${files}
            -P ${QU_WRITE_ANSWER_KEYS}
    DEPENDS ${depends} ${QU_WRITE_ANSWER_KEYS}
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  add_dependencies(${target} qu_answer_test_keys)
endfunction()
