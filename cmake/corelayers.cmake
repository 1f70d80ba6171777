# Keeps the folders apart. A file of core includes files of its own layer and
# of the layers below it, never of a layer above. The layers, lowest first:
#
#   values   money, dates, the message facade
#   db       the connection and everything that reads or writes the database
#   window   what every window shares
#   entry    the entry-window roles and the statement engine
#   report   the report engine and viewer (beside entry: neither uses the other)
#   shell    the main window, menus, login, users, help
#
# Core includes nothing outside core/. A feature folder includes core/ and
# itself, never another feature folder, app/ or tests/; app/ may include them
# all. Both forms of include count: the repository root is on every include
# path, so <core/shell/login.h> reaches as far as "core/shell/login.h".
#
# Run by ctest (tests/core/layers.cmake), or by hand:
#   cmake -DROOT=<source> -P cmake/corelayers.cmake
cmake_minimum_required(VERSION 3.25)

set(ORVALEN_CORE_RANK_values 0)
set(ORVALEN_CORE_RANK_db 1)
set(ORVALEN_CORE_RANK_window 2)
set(ORVALEN_CORE_RANK_entry 3)
set(ORVALEN_CORE_RANK_report 3)
set(ORVALEN_CORE_RANK_shell 4)
set(ORVALEN_FEATURE_FOLDERS masterdata entries statements maturity reports datafiles)

# The suffixes of the files whose includes are read, in lower case: every
# C and C++ source and header suffix the compiler knows, the usual ones of
# inline and template parts and modules, and Qt Designer forms.
set(ORVALEN_LAYER_SUFFIXES .c .cc .cp .cpp .cxx .c++ .ixx .cppm .mpp .h .hh .hp .hpp .hxx .h++ .inl .ipp .tcc .tpp
    .txx .ui)

# Checks every such file of core/ and of the feature folders under root.
# Sets faults_var to the faults found, one per line (empty when none), and
# checked_var to the number of files whose includes were read.
function(orvalen_layer_faults root faults_var checked_var)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE "${root}" "${root}/*")
  set(tops "")
  foreach(e IN LISTS entries)
    if(IS_DIRECTORY "${root}/${e}")
      list(APPEND tops "${e}")
    endif()
  endforeach()

  set(globs "")
  foreach(top core ${ORVALEN_FEATURE_FOLDERS})
    list(APPEND globs "${root}/${top}/*")
  endforeach()
  file(GLOB_RECURSE all RELATIVE "${root}" ${globs})
  set(files "")
  foreach(f IN LISTS all)
    # Case apart: "x.C" and "x.HPP" are C++ too.
    get_filename_component(suffix "${f}" LAST_EXT)
    string(TOLOWER "${suffix}" suffix)
    if(suffix IN_LIST ORVALEN_LAYER_SUFFIXES)
      list(APPEND files "${f}")
    endif()
  endforeach()
  list(SORT files)

  set(faults "")
  set(checked 0)
  foreach(f IN LISTS files)
    string(REGEX MATCH "^[^/]+" top "${f}")
    get_filename_component(dir "${f}" DIRECTORY)
    set(layer "")
    if(top STREQUAL "core")
      if(NOT f MATCHES "^core/([^/]+)/")
        string(APPEND faults "\n  ${f}: sits at the top of core/, in no layer")
        continue()
      endif()
      set(layer "${CMAKE_MATCH_1}")
      if(NOT DEFINED ORVALEN_CORE_RANK_${layer})
        string(APPEND faults "\n  ${f}: core/${layer}/ is no layer")
        continue()
      endif()
    endif()
    math(EXPR checked "${checked} + 1")

    if(f MATCHES "\\.[uU][iI]$")
      file(STRINGS "${root}/${f}" lines REGEX "<header>")
    else()
      file(STRINGS "${root}/${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    endif()
    foreach(line IN LISTS lines)
      # A form's header goes into the generated file as a quoted include,
      # which lives in the build folder: only the root finds it.
      set(beside FALSE)
      if(line MATCHES "<header>([^<]+)</header>")
        set(name "${CMAKE_MATCH_1}")
        set(shown "${name}")
      elseif(line MATCHES "include[ \t]*\"([^\"]+)\"")
        set(name "${CMAKE_MATCH_1}")
        set(shown "\"${name}\"")
        set(beside TRUE)
      elseif(line MATCHES "include[ \t]*<([^>]+)>")
        set(name "${CMAKE_MATCH_1}")
        set(shown "<${name}>")
      else()
        continue()
      endif()

      # The file of the repository it names, as the compiler looks it up: a
      # quoted name beside the including file first, then under the root.
      set(first "")
      if(name MATCHES "^([^/]+)/")
        set(first "${CMAKE_MATCH_1}")
      endif()
      if(beside AND EXISTS "${root}/${dir}/${name}")
        get_filename_component(abs "${root}/${dir}/${name}" ABSOLUTE)
      elseif(NOT first STREQUAL "" AND first IN_LIST tops)
        get_filename_component(abs "${root}/${name}" ABSOLUTE)
      elseif(beside AND name MATCHES "/")
        string(APPEND faults "\n  ${f}: includes ${shown}, which is no file of the repository")
        continue()
      else()
        continue()   # Qt, the system, or a file the build makes beside it
      endif()
      file(RELATIVE_PATH path "${root}" "${abs}")
      string(REGEX MATCH "^[^/]+" used "${path}")

      if(top STREQUAL "core")
        set(to "")
        if(path MATCHES "^core/([^/]+)/")
          set(to "${CMAKE_MATCH_1}")
        endif()
        if(NOT used STREQUAL "core")
          string(APPEND faults "\n  ${f}: includes ${shown}, outside core")
        elseif(to STREQUAL "" OR NOT DEFINED ORVALEN_CORE_RANK_${to})
          string(APPEND faults "\n  ${f}: includes ${shown}, in no layer")
        elseif(NOT to STREQUAL layer AND NOT ORVALEN_CORE_RANK_${to} LESS ORVALEN_CORE_RANK_${layer})
          string(APPEND faults "\n  ${f}: includes ${shown}, which is not below ${layer}")
        endif()
      elseif(NOT used STREQUAL "core" AND NOT used STREQUAL top)
        string(APPEND faults "\n  ${f}: includes ${shown}, of ${used}/: a feature folder includes only core/ and itself")
      endif()
    endforeach()
  endforeach()
  set(${faults_var} "${faults}" PARENT_SCOPE)
  set(${checked_var} ${checked} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT IS_DIRECTORY "${ROOT}/core")
    message(FATAL_ERROR "No core folder under '${ROOT}'")
  endif()
  orvalen_layer_faults("${ROOT}" faults checked)
  if(NOT faults STREQUAL "")
    message(FATAL_ERROR "The folders are not kept apart:${faults}")
  endif()
  message(STATUS "${checked} files keep to their layers and folders")
endif()
