# The browser build (emcmake cmake, scripts/web-build): the libraries come from
# build/web-deps/prefix, built by scripts/build-web-deps from Debian's source packages. Each is
# given the target name the native build's lookups give it, so the folders' CMakeLists stay the
# same; `pkg_check_modules` below only reports those targets found.
set(BARRICADE_WEB_PREFIX "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "The browser build's libraries")
set(web_inc "${BARRICADE_WEB_PREFIX}/include")
set(web_lib "${BARRICADE_WEB_PREFIX}/lib")
if(NOT EXISTS "${web_lib}/libimgui.a")
  message(FATAL_ERROR "${BARRICADE_WEB_PREFIX}: the browser build's libraries are missing; run scripts/build-web-deps")
endif()

function(barricade_web_library name)
  cmake_parse_arguments(L "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}"
                        INTERFACE_LINK_LIBRARIES "${L_LIBS}" INTERFACE_COMPILE_DEFINITIONS "${L_DEFINES}")
endfunction()

barricade_web_library(glm::glm INCLUDES ${web_inc})
barricade_web_library(nlohmann_json::nlohmann_json INCLUDES ${web_inc})
barricade_web_library(SDL2::SDL2 INCLUDES ${web_inc}/SDL2 LIBS ${web_lib}/libSDL2.a)
barricade_web_library(PkgConfig::BULLET INCLUDES ${web_inc}/bullet
                      LIBS "${web_lib}/libBulletDynamics.a;${web_lib}/libBulletCollision.a;${web_lib}/libLinearMath.a")
barricade_web_library(PkgConfig::IMGUI INCLUDES "${web_inc}/imgui;${web_inc}/SDL2" LIBS ${web_lib}/libimgui.a
                      DEFINES IMGUI_IMPL_OPENGL_ES3)
# WebGL through emscripten's own GL library; <epoxy/gl.h> is our header of GLES 3.
barricade_web_library(PkgConfig::EPOXY INCLUDES ${PROJECT_SOURCE_DIR}/cmake/web/include)
# Debian's libstb.so holds stb's implementations; here src/web/StbImplementations.cpp does.
barricade_web_library(PkgConfig::STB INCLUDES ${web_inc}/stb LIBS barricade_web_stb)
barricade_web_library(PkgConfig::ALSA)
foreach(lib Recast Detour DetourCrowd)
  barricade_web_library(RecastNavigation::${lib} INCLUDES ${web_inc}/recastnavigation LIBS ${web_lib}/lib${lib}.a)
endforeach()

# The modules the folders ask pkg-config for are the targets above; any other (the icon's stb,
# drawn by a program that runs on the build machine) is not there.
function(pkg_check_modules prefix)
  if(TARGET PkgConfig::${prefix})
    set(${prefix}_FOUND TRUE PARENT_SCOPE)
  else()
    set(${prefix}_FOUND FALSE PARENT_SCOPE)
  endif()
endfunction()
set(SDL2_DIR "${PROJECT_SOURCE_DIR}/cmake/web/sdl2" CACHE PATH "find_package(SDL2) in the browser build" FORCE)
# Our stand-ins for what the browser's toolchain lacks (<coroutine>, <epoxy/gl.h>), for every target.
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web/include)
# clang 14 takes the coroutines from std::experimental (see cmake/web/include/coroutine) and says so.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# C++ exceptions are caught in the game (a level file's JSON errors, for one); emscripten leaves
# catching out unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
