# Compiles through ccache when it is installed, so a second build of the same
# sources (another build folder, a fresh clone, a fresh build tree) takes its
# objects from ccache's cache. Paths are hashed relative to the source tree
# and the build folder's own path is left out, so clones in other folders
# share the cache. CCACHE_DISABLE=1 in the environment turns it off.
if(ORMIQUENT_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(ORMIQUENT_CCACHE_PROGRAM ccache)
  if(ORMIQUENT_CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true ${ORMIQUENT_CCACHE_PROGRAM})
  endif()
endif()
