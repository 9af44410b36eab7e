# ORMIQUENT_SANITIZE: every target built with AddressSanitizer and
# UndefinedBehaviorSanitizer; the first report ends the program with an error.
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

# The runtime options reach every test through ctest's own environment: this
# file is read by ctest before it starts any test, and the tests' programs
# (the trainer the tool tests start, the program the end-to-end scripts
# start) inherit it. Options already in the environment come last and win.
set(ORMIQUENT_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/lsan.supp)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/sanitizer-environment.cmake CONTENT [=[
set(ENV{ASAN_OPTIONS} "detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:$ENV{ASAN_OPTIONS}")
set(ENV{LSAN_OPTIONS} "suppressions=@ORMIQUENT_LSAN_SUPPRESSIONS@:print_suppressions=0:$ENV{LSAN_OPTIONS}")
set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1:$ENV{UBSAN_OPTIONS}")
]=] @ONLY)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY
  TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/sanitizer-environment.cmake)
