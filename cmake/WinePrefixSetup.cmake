# Creates the Wine test prefix afresh: cmake -DWINE64=... -DWINESERVER=... -DPREFIX=... -DHOME=... -P
# The environment (WINEPREFIX and the rest) comes from the calling test.
foreach(var WINE64 WINESERVER PREFIX HOME)
    if(NOT ${var})
        message(FATAL_ERROR "${var} not given")
    endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}" "${HOME}")
file(MAKE_DIRECTORY "${HOME}")
execute_process(COMMAND "${WINE64}" wineboot --init RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "wineboot --init failed: ${result}")
endif()
# Test displays have no window manager: without this Wine waits for one on every hide and destroy.
execute_process(COMMAND "${WINE64}" reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f
                OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "setting the Wine X11 driver options failed: ${result}")
endif()
# wineboot returns before the server has written the registry out.
execute_process(COMMAND "${WINESERVER}" -w RESULT_VARIABLE result)
if(NOT EXISTS "${PREFIX}/system.reg")
    message(FATAL_ERROR "no Wine prefix at ${PREFIX}")
endif()
