# Installs into a temporary prefix and checks what lands there.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path bin/lintavo ${LIBDIR}/lintavo/liblintavo_desktop.so
             share/applications/lintavo.desktop
             share/icons/hicolor/48x48/apps/lintavo.png)
    if(NOT EXISTS "${PREFIX}/${path}")
        message(FATAL_ERROR "missing after install: ${path}")
    endif()
endforeach()
# The installed program finds its window part: with nothing to stop it, the window stays up
# until the time-out ends it (a program that cannot load it exits at once, saying why).
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{XDG_CONFIG_HOME} "${PREFIX}/config")
execute_process(COMMAND "${PREFIX}/bin/lintavo" WORKING_DIRECTORY "${PREFIX}" TIMEOUT 5
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result MATCHES "timeout")
    message(FATAL_ERROR "the installed program did not show its window (${result}): ${out}")
endif()
find_program(VALIDATE desktop-file-validate REQUIRED)
execute_process(COMMAND ${VALIDATE} "${PREFIX}/share/applications/lintavo.desktop"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
# Hints (suggestions) are shown but do not fail the check; errors and warnings do.
if(NOT result EQUAL 0 OR out MATCHES "error:" OR out MATCHES "warning:")
    message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()
message(STATUS "install layout ok ${out}")
