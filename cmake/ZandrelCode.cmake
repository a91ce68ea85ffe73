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

# A static library of the project from the sources given.
function(zandrel_library target)
    add_library(${target} STATIC ${ARGN})
    zandrel_code(${target})
endfunction()
