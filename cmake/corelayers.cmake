# Keeps the layers of core apart: a file of core includes files of its own
# folder and of the folders below it, never of a folder above. The order,
# lowest first:
#
#   values   money, dates, the message facade
#   db       the connection and everything that reads or writes the database
#   window   what every window shares
#   entry    the entry-window roles and the statement engine
#   report   the report engine and viewer (beside entry: neither uses the other)
#   shell    the main window, menus, login, users, help
#
# Core includes no subsystem. Run by ctest:
#   cmake -DCORE=<source>/core -P corelayers.cmake
set(rank_values 0)
set(rank_db 1)
set(rank_window 2)
set(rank_entry 3)
set(rank_report 3)
set(rank_shell 4)

if(NOT IS_DIRECTORY "${CORE}")
  message(FATAL_ERROR "No core folder at '${CORE}'")
endif()

file(GLOB_RECURSE files RELATIVE "${CORE}" "${CORE}/*.cpp" "${CORE}/*.h" "${CORE}/*.ui")
list(SORT files)
set(faults "")
set(checked 0)
foreach(f IN LISTS files)
  if(NOT f MATCHES "^([^/]+)/")
    string(APPEND faults "\n  ${f}: sits at the top of core/, in no layer")
    continue()
  endif()
  set(folder "${CMAKE_MATCH_1}")
  if(NOT DEFINED rank_${folder})
    string(APPEND faults "\n  ${f}: core/${folder}/ is no layer")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  if(f MATCHES "\\.ui$")
    file(STRINGS "${CORE}/${f}" lines REGEX "<header>")
    set(pattern "<header>([^<]+)</header>")
  else()
    file(STRINGS "${CORE}/${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    set(pattern "\"([^\"]+)\"")
  endif()
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "${pattern}")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    if(NOT name MATCHES "/")
      continue()   # a file of its own folder (or a generated one beside it)
    endif()
    if(NOT name MATCHES "^core/([^/]+)/")
      string(APPEND faults "\n  ${f}: includes ${name}, outside core's layers")
      continue()
    endif()
    set(used "${CMAKE_MATCH_1}")
    if(used STREQUAL folder)
      continue()
    endif()
    if(NOT DEFINED rank_${used})
      string(APPEND faults "\n  ${f}: includes ${name}, in no layer")
    elseif(NOT rank_${used} LESS rank_${folder})
      string(APPEND faults "\n  ${f}: includes ${name}, which is not below ${folder}")
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "No file of core found under '${CORE}'")
endif()
if(NOT faults STREQUAL "")
  message(FATAL_ERROR "Core's layers are broken:${faults}")
endif()
message(STATUS "${checked} files of core keep to their layers")
