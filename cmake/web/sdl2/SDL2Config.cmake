# The browser build's answer to find_package(SDL2 CONFIG): SDL2::SDL2 is already defined by
# cmake/Web.cmake, on the SDL2 that scripts/build-web-deps built for WebAssembly.
if(NOT TARGET SDL2::SDL2)
  message(FATAL_ERROR "SDL2::SDL2 should have been defined by cmake/Web.cmake")
endif()
