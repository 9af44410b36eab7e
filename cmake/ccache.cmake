# A second build of the same sources (another build folder, a clean clone, a
# fresh build tree) takes its objects from ccache's cache when ccache is
# there. CCACHE_DISABLE=1 in the environment turns it off for one build.
if(ORMIQUENT_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(ORMIQUENT_CCACHE_PROGRAM ccache)
  if(ORMIQUENT_CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${ORMIQUENT_CCACHE_PROGRAM})
  endif()
endif()
