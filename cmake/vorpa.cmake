# vorpa_test(NAME SOURCES... LIBS ... [PROPERTIES NAME VALUE ...]): a GoogleTest
# binary registered with CTest, each of its tests given the test properties.
function(vorpa_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # One variable only: discovery passes the properties on as a flat list, so
  # a second entry would be read as a property of its own. The tests that show
  # widgets choose the offscreen platform themselves (tests/support).
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "VORPA_SYSDIR=${VORPA_SYSDIR}" ${T_PROPERTIES}
    DISCOVERY_TIMEOUT 60)
endfunction()

# vorpa_embed(OUT_VAR INPUT SYMBOL): a generated source holding INPUT's bytes as
# `const unsigned char SYMBOL[]` (NUL-terminated) and `std::size_t SYMBOLSize`.
function(vorpa_embed out_var input symbol)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed.cmake
    DEPENDS ${input} ${CMAKE_SOURCE_DIR}/cmake/embed.cmake
    VERBATIM)
  set(${out_var} ${output} PARENT_SCOPE)
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt.
function(vorpa_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# vorpa_header_text(OUT HEADER NAME): the text of the constant NAME = "…" in
# HEADER, so that the build takes a fact the code states from the code itself.
function(vorpa_header_text out header name)
  file(STRINGS ${header} line REGEX "${name} = \"")
  if(NOT line MATCHES "${name} = \"([^\"]*)\"")
    message(FATAL_ERROR "${header}: no ${name} = \"...\"")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
