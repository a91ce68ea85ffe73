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

# zandrel_wine_prefix(<name> <folder> [SETTING...]): a Wine prefix of its own in <folder>, for
# tests that need another DPI, colour scheme or locale than the shared prefix: the fixture
# wine_prefix_<name> makes it (tools/wine-prefix.sh with the SETTINGs, such as ZANDREL_DPI=144,
# in its environment) before them and ends its wineserver after them.
function(zandrel_wine_prefix name folder)
    add_test(NAME wine_prefix_${name} COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-prefix.sh)
    set_tests_properties(wine_prefix_${name} PROPERTIES FIXTURES_SETUP wine_prefix_${name}
        ENVIRONMENT "WINEPREFIX=${folder};${ARGN}")
    add_test(NAME wine_stop_${name} COMMAND sh -c "wineserver -k || true")
    set_tests_properties(wine_stop_${name} PROPERTIES FIXTURES_CLEANUP wine_prefix_${name}
        ENVIRONMENT "WINEPREFIX=${folder}")
endfunction()

# zandrel_display_test_in(<name> <target> <prefix name> <folder> <dpi>): runs the display test
# <target> once more as <name>, in the prefix that zandrel_wine_prefix made as <prefix name> in
# <folder>, whose screen has <dpi> dots per inch, on the shared X server.
function(zandrel_display_test_in name target prefix folder dpi)
    add_test(NAME ${name} COMMAND ${target})
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED "wine_prefix_${prefix};xvfb"
        RESOURCE_LOCK display
        ENVIRONMENT "WINEPREFIX=${folder};ZANDREL_DISPLAY_FILE=${CMAKE_BINARY_DIR}/xvfb/display;ZANDREL_TEST_DPI=${dpi}")
endfunction()
