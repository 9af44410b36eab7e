# The warnings every target of the project compiles with, linked PRIVATE so
# that they never reach whoever links our libraries.
add_library(ormiquent_warnings INTERFACE)
target_compile_options(ormiquent_warnings INTERFACE -Wall -Wextra)
