# The test PKI of a Windows build that runs its tests: made once per build
# folder by scripts/make-test-pki for the build's QU_CODE_SIGNER, with its
# keys in ${QU_TEST_PKI_DIR} only. Any folder may include this file.
#
#   qu_test_pki          target that makes the PKI
#   QU_TEST_PKI_DIR      the PKI folder (identities: see scripts/make-test-pki)
#   QU_TEST_ROOT_CER     the test root (DER) beside the programs, for
#                        trust_test_root.exe
#   qu_sign_program(IN OUT [SIGNER identity])
#                        OUT: a signed copy of IN (a program target or file)

# Set in every including folder; the rules below are made once.
set(QU_TEST_PKI_DIR ${CMAKE_BINARY_DIR}/test-pki)
set(QU_TEST_ROOT_CER ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/test_root.cer)
set(QU_MAKE_TEST_PKI ${CMAKE_SOURCE_DIR}/scripts/make-test-pki)
set(QU_SIGN_PROGRAM ${CMAKE_SOURCE_DIR}/scripts/sign-program)
include_guard(GLOBAL)

find_program(QU_OPENSSL openssl REQUIRED)
find_program(QU_OSSLSIGNCODE osslsigncode REQUIRED)

# Rewritten only when the publisher changes, so the PKI follows it.
set(qu_test_pki_publisher ${CMAKE_BINARY_DIR}/test-pki-publisher.txt)
file(CONFIGURE OUTPUT ${qu_test_pki_publisher} CONTENT "${QU_CODE_SIGNER}\n")

set(qu_test_pki_files ${QU_TEST_PKI_DIR}/root.cer ${QU_TEST_PKI_DIR}/root.pem)
foreach(identity signer other othercase untrusted selfsigned imposter timestamps)
  list(APPEND qu_test_pki_files ${QU_TEST_PKI_DIR}/${identity}.pem ${QU_TEST_PKI_DIR}/${identity}.key)
endforeach()

add_custom_command(OUTPUT ${qu_test_pki_files} ${QU_TEST_ROOT_CER}
  COMMAND ${QU_MAKE_TEST_PKI} ${QU_TEST_PKI_DIR} ${QU_CODE_SIGNER}
  COMMAND ${CMAKE_COMMAND} -E copy ${QU_TEST_PKI_DIR}/root.cer ${QU_TEST_ROOT_CER}
  DEPENDS ${QU_MAKE_TEST_PKI} ${qu_test_pki_publisher}
  COMMENT "Making the test PKI for ${QU_CODE_SIGNER}"
  VERBATIM)
add_custom_target(qu_test_pki DEPENDS ${qu_test_pki_files} ${QU_TEST_ROOT_CER})

function(qu_sign_program in out)
  cmake_parse_arguments(ARG "" "SIGNER" "" ${ARGN})
  if(NOT ARG_SIGNER)
    set(ARG_SIGNER signer)
  endif()
  if(TARGET ${in})
    set(input $<TARGET_FILE:${in}>)
  else()
    set(input ${in})
  endif()
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E env QU_TEST_PKI=${QU_TEST_PKI_DIR}
            ${QU_SIGN_PROGRAM} ${input} ${out} ${ARG_SIGNER}
    DEPENDS ${in} ${QU_SIGN_PROGRAM} qu_test_pki
            ${QU_TEST_PKI_DIR}/${ARG_SIGNER}.pem ${QU_TEST_PKI_DIR}/${ARG_SIGNER}.key
    VERBATIM)
endfunction()
