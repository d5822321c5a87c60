# The include check reports every include that crosses a layer in the tree
# crossing/, and only those.
# Usage: cmake -DCHECK=<check_layer_includes.cmake> -DTREE=<crossing/> -P check_refuses_crossing.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${TREE} -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "The check passed a tree with crossing includes:\n${output}")
endif()

set(reported
  "colour/paints_with_qt.h: #include <QColor>"
  "text/reaches_store.h: #include \"store/registry_api.h\""
  "text/reaches_store.h: #include <windows.h>"
  "text/reaches_store.h: #include \"platform/toolkit.h\""
  "store/knows_colour.cpp: #include \"colour/colour_long.h\""
  "store/knows_colour.cpp: #include <QString>"
  "store/everywhere.cpp: #include <pwd.h>"
  "platform/qt/reaches_store.cpp: #include \"store/registry_api.h\""
  "store/climbs_to_platform.cpp: #include \"platform/toolkit.h\""
  "platform/headless/uses_qt.cpp: #include <QObject>"
  "platform/paints_with_windows.cpp: #include <windows.h>"
  "platform/qt/borrows_win32.cpp: #include \"platform/win32/win32_form.h\""
  "app/frmmain_knows_toolkits.cpp: #include <QTimer>"
  "app/frmmain_knows_toolkits.cpp: #include <commctrl.h>")
set(passed
  "<vector>" "\"colour/colour_long.h\": colour/" "<cstdint>" "registry_api.h\": store/" "posix_files.cpp"
  "win32_calls.cpp" "posix_only.cpp" "<QWidget>" "<xcb/xcb.h>" "platform/toolkit.h\": platform/"
  "win32/win32_form.cpp: #include <windows.h>" "qt_form.h" "app/main.cpp" "app/main_win32.cpp"
  "<string_view>" "text/utf.h")
foreach(line IN LISTS reported)
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Not reported: ${line}\n${output}")
  endif()
endforeach()
foreach(fragment IN LISTS passed)
  string(FIND "${output}" "${fragment}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "Reported though allowed: ${fragment}\n${output}")
  endif()
endforeach()
