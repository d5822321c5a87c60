# Checks what each layer includes, from its #include lines:
# - text/ includes nothing but itself and the standard library, and every layer may include it;
# - colour/ includes nothing but itself, text/ and the standard library;
# - store/ includes nothing of app/, platform/, colour/ or Qt, and the
#   platform's own headers only in files that serve one platform: files named
#   for it (posix_*, *_win32.*) or sources that store/CMakeLists.txt compiles
#   only in a platform's branch;
# - platform/ includes nothing of app/, colour/ or store/; Qt's headers only in platform/qt/,
#   Windows' only in platform/win32/, and no backend includes another backend;
# - app/ includes Qt's headers only in its Qt entry (main.cpp) and Windows' only in its Windows
#   entry (main_win32.cpp).
# A quoted include written relative to its file ("../platform/toolkit.h") is checked as the path it
# names from the tree's top.
# Usage: cmake -DROOT=<source tree> -P check_layer_includes.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(standard_headers
  algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
  condition_variable coroutine deque exception execution expected filesystem format forward_list fstream
  functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale
  map memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
  scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept stop_token
  streambuf string string_view syncstream system_error thread tuple type_traits typeindex typeinfo
  unordered_map unordered_set utility valarray variant vector version
  cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg cstddef
  cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
  assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h stdarg.h
  stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h)

# The #include targets of a file: "dir/name.h" or <name>, a quoted one that climbs out of its
# folder ("../x/y.h") as the path it names from the tree's top.
function(includes_of file out)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  get_filename_component(folder "${file}" DIRECTORY)
  set(found)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"(\\.\\.?/[^\"]+)\"")
      get_filename_component(named "${CMAKE_MATCH_1}" ABSOLUTE BASE_DIR "${folder}")
      file(RELATIVE_PATH from_top "${ROOT}" "${named}")
      list(APPEND found "\"${from_top}\"")
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]+[>\"])")
      list(APPEND found "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Qt's headers (<QWidget>, <QtDBus/QDBusConnection>, <qdrawutil.h>) and Windows' (<windows.h>,
# <commctrl.h>, <oleacc.h>, ...).
function(is_qt include out)
  set(result FALSE)
  if(include MATCHES "^<(Q[A-Za-z]+|Qt[A-Za-z]*/.*|q[a-z_]+\\.h)>$")
    set(result TRUE)
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
function(is_windows include out)
  set(result FALSE)
  string(TOLOWER "${include}" lower)
  if(lower MATCHES "^<(windows|windef|winbase|winuser|wingdi|winreg|winnt|winerror|commctrl|commdlg|oleacc|objbase|ole2|oleauto|objidl|shellapi|shlobj|shlwapi|dwmapi|uxtheme|mmsystem|timeapi|shellscalingapi|winternl|uiautomation)\\.h>$")
    set(result TRUE)
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(is_standard include out)
  set(result FALSE)
  if(include MATCHES "^<(.+)>$" AND CMAKE_MATCH_1 IN_LIST standard_headers)
    set(result TRUE)
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(sources_of layer out)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
    "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.hpp" "${ROOT}/${layer}/*.cpp" "${ROOT}/${layer}/*.cc")
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

set(violations)
macro(refuse file include why)
  file(RELATIVE_PATH relative "${ROOT}" "${file}")
  list(APPEND violations "${relative}: #include ${include}: ${why}")
endmacro()

sources_of(text text_files)
foreach(file IN LISTS text_files)
  includes_of("${file}" includes)
  foreach(include IN LISTS includes)
    is_standard("${include}" standard)
    if(NOT standard AND NOT include MATCHES "^[<\"]text/")
      refuse("${file}" "${include}" "text/ includes only itself and the standard library")
    endif()
  endforeach()
endforeach()

sources_of(colour colour_files)
foreach(file IN LISTS colour_files)
  includes_of("${file}" includes)
  foreach(include IN LISTS includes)
    is_standard("${include}" standard)
    if(NOT standard AND NOT include MATCHES "^[<\"](colour|text)/")
      refuse("${file}" "${include}" "colour/ includes only itself, text/ and the standard library")
    endif()
  endforeach()
endforeach()

# The store's sources that every platform compiles: the list that opens
# add_library(zelquor_store ...).
set(store_common_sources)
if(EXISTS "${ROOT}/store/CMakeLists.txt")
  file(READ "${ROOT}/store/CMakeLists.txt" store_cmake)
  if(store_cmake MATCHES "add_library\\(zelquor_store[ \t\r\n]+STATIC([^)]*)\\)")
    string(REGEX MATCHALL "[A-Za-z0-9_./]+\\.cpp" store_common_sources "${CMAKE_MATCH_1}")
  endif()
endif()

sources_of(store store_files)
foreach(file IN LISTS store_files)
  get_filename_component(name "${file}" NAME)
  set(one_platform FALSE)
  if(name MATCHES "(^|_)(posix|linux|unix|win32|windows)[_.]")
    set(one_platform TRUE)
  elseif(name MATCHES "\\.(cpp|cc)$" AND NOT name IN_LIST store_common_sources)
    set(one_platform TRUE)
  endif()
  includes_of("${file}" includes)
  foreach(include IN LISTS includes)
    is_standard("${include}" standard)
    if(include MATCHES "^[<\"](app|platform|colour)/")
      refuse("${file}" "${include}" "store/ includes nothing of app/, platform/ or colour/")
    elseif(include MATCHES "^<Qt?[A-Z]")
      refuse("${file}" "${include}" "store/ includes nothing of Qt")
    elseif(include MATCHES "^<" AND NOT standard AND NOT one_platform)
      refuse("${file}" "${include}" "a platform's header, in a store file that every platform compiles")
    endif()
  endforeach()
endforeach()

sources_of(platform platform_files)
foreach(file IN LISTS platform_files)
  file(RELATIVE_PATH relative "${ROOT}/platform" "${file}")
  set(backend "")
  if(relative MATCHES "^(qt|win32|headless)/")
    set(backend "${CMAKE_MATCH_1}")
  endif()
  includes_of("${file}" includes)
  foreach(include IN LISTS includes)
    is_qt("${include}" qt)
    is_windows("${include}" windows)
    if(include MATCHES "^[<\"](app|colour|store)/")
      refuse("${file}" "${include}" "platform/ includes nothing of app/, colour/ or store/")
    elseif(qt AND NOT backend STREQUAL "qt")
      refuse("${file}" "${include}" "Qt's headers only in platform/qt/")
    elseif(windows AND NOT backend STREQUAL "win32")
      refuse("${file}" "${include}" "Windows' headers only in platform/win32/")
    elseif(include MATCHES "^[<\"]platform/(qt|win32|headless)/" AND NOT CMAKE_MATCH_1 STREQUAL backend)
      refuse("${file}" "${include}" "no backend includes another, nor the core a backend")
    endif()
  endforeach()
endforeach()

sources_of(app app_files)
foreach(file IN LISTS app_files)
  get_filename_component(name "${file}" NAME)
  includes_of("${file}" includes)
  foreach(include IN LISTS includes)
    is_qt("${include}" qt)
    is_windows("${include}" windows)
    if(qt AND NOT name STREQUAL "main.cpp")
      refuse("${file}" "${include}" "Qt's headers in app/ only in its Qt entry, main.cpp")
    elseif(windows AND NOT name STREQUAL "main_win32.cpp")
      refuse("${file}" "${include}" "Windows' headers in app/ only in its Windows entry, main_win32.cpp")
    endif()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n" report)
  message("${report}")
  message(FATAL_ERROR "Includes that cross the layers, above")
endif()
list(LENGTH text_files text_count)
list(LENGTH colour_files colour_count)
list(LENGTH store_files store_count)
list(LENGTH platform_files platform_count)
message(STATUS "Includes checked: ${text_count} files in text/, ${colour_count} in colour/, ${store_count} in store/, ${platform_count} in platform/")
