# Settings for the project's own targets: warnings as errors, headers found from src/.
function(zandrel_code target)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                             -Wno-sign-conversion -Werror)
    if(WIN32)
        # Every Windows call of the program is a wide ("W") one: the generic names of the
        # headers mean the W functions, so none reads text in the system's ANSI code page.
        target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE
                                                     _WIN32_WINNT=0x0601 WINVER=0x0601)
    endif()
endfunction()

# A static library of the project from the sources given. In the Windows release build its
# objects carry GCC's intermediate code beside the machine code: the program is optimised whole
# at its link (zandrel_whole_program), while every other program links the machine code as it
# stands, without the linker plugin (see the top-level CMakeLists.txt).
function(zandrel_library target)
    add_library(${target} STATIC ${ARGN})
    zandrel_code(${target})
    if(WIN32)
        target_compile_options(${target} PRIVATE "$<$<CONFIG:MinSizeRel>:-flto;-ffat-lto-objects>")
    endif()
endfunction()

# Link-time optimisation of the release program over its own sources and the project's
# libraries: the code no call reaches goes, and what one caller needs is folded into it. All in
# one partition: GCC 12 stops with an internal error when it splits this program, and one
# partition gives the same bytes on every build. No function sections at that link: the one
# object that it compiles holds only code that is called, and a section per function would only
# pad each of them to its alignment.
function(zandrel_whole_program target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:MinSizeRel>:-flto>)
    target_link_options(${target} PRIVATE
                        "$<$<CONFIG:MinSizeRel>:-flto;-flto-partition=one;-fuse-linker-plugin>")
endfunction()
