# GoogleTest from Debian's source package, built with the same compiler and flags as our code,
# so the one test source builds natively and for Windows alike.
macro(zandrel_add_googletest)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endmacro()

# zandrel_add_test(<target> [DISPLAY]): registers a test executable with ctest. Windows
# executables run under Wine (the toolchain's emulator) in the build folder's prefix; DISPLAY
# tests also get the shared Xvfb server and run one at a time, since they take real input.
function(zandrel_add_test target)
    cmake_parse_arguments(ARG "DISPLAY" "" "" ${ARGN})
    add_test(NAME ${target} COMMAND ${target})
    if(WIN32)
        set_tests_properties(${target} PROPERTIES
            FIXTURES_REQUIRED "wine_prefix;xvfb"
            ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;ZANDREL_DISPLAY_FILE=${CMAKE_BINARY_DIR}/xvfb/display")
        if(ARG_DISPLAY)
            set_tests_properties(${target} PROPERTIES RESOURCE_LOCK display)
        endif()
    endif()
endfunction()
