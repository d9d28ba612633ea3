# The program itself links no widget or GUI library: the commands without a window start
# without loading them (the window part, a library of its own, brings them when a window is
# shown). The window part is built beside the program.
execute_process(COMMAND "${READELF}" -d "${PROGRAM}" RESULT_VARIABLE result OUTPUT_VARIABLE out)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${PROGRAM}: ${result}")
endif()
foreach(library Qt6Widgets Qt6Gui Qt6OpenGL)
    if(out MATCHES "NEEDED[^\n]*lib${library}\\.so")
        message(FATAL_ERROR "the program needs lib${library}: the console commands would load it")
    endif()
endforeach()
if(NOT EXISTS "${DESKTOP_LIBRARY}")
    message(FATAL_ERROR "the window part is missing: ${DESKTOP_LIBRARY}")
endif()
message(STATUS "the program links no widget library")
