# Helpers shared by every module of the tree.

# Warnings for our own code. Third-party headers are included as system headers.
function(hn_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough)
  # g++ 12 reports false overlaps in std::string's inlined copies at -O2 and above.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(HN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(HN_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# The precompiled headers: the standard headers that nearly every file includes, parsed once for the
# libraries and once, with gtest, for the tests. Each set is made by a small anchor target with the
# flags of its users and reused by them; -Winvalid-pch (an error under HN_WERROR) reports a file
# whose flags do not let the compiler use it, rather than it silently parsing the headers again.
set(HN_PCH_STD <algorithm> <array> <atomic> <cmath> <cstdint> <functional> <map> <memory> <optional>
  <string> <string_view> <unordered_map> <utility> <vector>)

# g++ 12 keeps the standard headers' warning pragmas out of a precompiled header, and then reports
# false bounds overflows in std::string's inlined copies in a few files; those parse the headers.
set(HN_PCH_SKIP engine/ads/LocalAdOverlay.cpp engine/gamesservices/LeaderboardScreen.cpp
  engine/particles/EffectValueCheck.cpp tests/engine/share/AndroidShareSheetJavaTest.cpp
  tests/framework/popup/SettingsPanelTest.cpp)

function(hn_pch target kind)
  if(NOT HN_PCH)
    return()
  endif()
  set(_anchor hn_pch_${kind})
  if(NOT TARGET ${_anchor})
    set(_source ${CMAKE_BINARY_DIR}/hn_pch/${kind}.cpp)
    if(NOT EXISTS ${_source})
      file(WRITE ${_source} "// The anchor of the ${kind} precompiled header.\n")
    endif()
    add_library(${_anchor} OBJECT ${_source})
    hn_warnings(${_anchor})
    target_link_libraries(${_anchor} PRIVATE fmt::fmt)
    if(kind STREQUAL "test")
      target_link_libraries(${_anchor} PRIVATE GTest::gtest)
      target_precompile_headers(${_anchor} PRIVATE ${HN_PCH_STD} <gtest/gtest.h>)
    else()
      target_precompile_headers(${_anchor} PRIVATE ${HN_PCH_STD})
    endif()
    if(HN_SANITIZE)
      target_compile_options(${_anchor} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    endif()
  endif()
  # SDL's users get -D_REENTRANT, which the header must be made with too. With g++ and clang++
  # (_GNU_SOURCE, the newest POSIX level) the C library ignores it, so every user of the header
  # and its anchor define it.
  target_compile_definitions(${_anchor} PRIVATE _REENTRANT)
  target_compile_definitions(${target} PRIVATE _REENTRANT)
  target_precompile_headers(${target} REUSE_FROM ${_anchor})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    get_target_property(_sources ${target} SOURCES)
    foreach(_source ${_sources})
      foreach(_skip ${HN_PCH_SKIP})
        if(_source MATCHES "/${_skip}$")
          set_source_files_properties(${_source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
      endforeach()
    endforeach()
  endif()
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()

# hn_module(<target> [DEPS <targets...>])
# One static library per module folder, built from every .cpp in that folder.
# The repository root is the include root: #include "engine/core/Vector3.h".
function(hn_module target)
  cmake_parse_arguments(HN "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB _headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(_sources)
    if(HN_FUZZ)
      # clang 14 fails on some coroutine bodies under coverage instrumentation ("cannot represent a
      # difference across sections"); the fuzz build leaves coverage out of the files that have them.
      foreach(_source ${_sources})
        file(STRINGS ${_source} _coroutine REGEX "co_await|co_return|co_yield" LIMIT_COUNT 1)
        if(_coroutine)
          set_source_files_properties(${_source} PROPERTIES COMPILE_OPTIONS -fno-sanitize=fuzzer-no-link
            SKIP_PRECOMPILE_HEADERS ON)
        endif()
      endforeach()
    endif()
    add_library(${target} STATIC ${_sources} ${_headers})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${HN_DEPS})
    hn_warnings(${target})
    hn_pch(${target} lib)
    if(HN_SANITIZE)
      target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer)
      target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${HN_DEPS})
  endif()
endfunction()

function(hn_add_layer layer)
  file(GLOB _dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/${layer}/*)
  list(SORT _dirs)
  foreach(_dir ${_dirs})
    if(IS_DIRECTORY ${_dir} AND EXISTS ${_dir}/CMakeLists.txt)
      add_subdirectory(${_dir})
    endif()
  endforeach()
  # A layer's own files at its top (the game's main game manager) come after its folders.
  if(EXISTS ${CMAKE_SOURCE_DIR}/${layer}/CMakeLists.txt)
    add_subdirectory(${CMAKE_SOURCE_DIR}/${layer} ${CMAKE_BINARY_DIR}/${layer}/_top)
  endif()
endfunction()

# hn_test(<target> SOURCES <files...> DEPS <targets...>)
function(hn_test target)
  cmake_parse_arguments(HN "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${HN_SOURCES})
  target_link_libraries(${target} PRIVATE ${HN_DEPS} GTest::gtest GTest::gmock hn_test_main)
  hn_warnings(${target})
  hn_pch(${target} test)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "HN_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endfunction()
