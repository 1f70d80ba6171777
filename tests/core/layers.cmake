# The layer check (cmake/corelayers.cmake) over small planted trees first: a
# clean one passes, and each rule catches an include planted against it, so a
# check gone blind fails here. Then the check over the repository itself.
#   cmake -DROOT=<source> -P tests/core/layers.cmake
cmake_minimum_required(VERSION 3.25)
include("${ROOT}/cmake/corelayers.cmake")

set(base "$ENV{TMPDIR}")
if(base STREQUAL "" OR NOT IS_DIRECTORY "${base}")
  set(base /tmp)
endif()
string(RANDOM LENGTH 12 ALPHABET abcdefghijklmnopqrstuvwxyz0123456789 tag)
set(tmp "${base}/orvalen-layers-${tag}")
file(MAKE_DIRECTORY "${tmp}")
set_property(GLOBAL PROPERTY planted_failures "")
set_property(GLOBAL PROPERTY planted_count 0)

# Every kind of include the rules allow: Qt and system headers, both forms,
# a path through "..", a file the build makes, a form's header, and app/
# including the feature folders.
function(plant_clean_tree root)
  file(WRITE "${root}/core/values/money.h" "#pragma once\n#include <QString>\n#include <sys/stat.h>\n")
  file(WRITE "${root}/core/db/connection.h"
       "#pragma once\n#include \"core/values/money.h\"\n#  include <core/values/money.h>\n#include \"../values/money.h\"\n")
  file(WRITE "${root}/core/db/connection.cpp" "#include \"connection.h\"\n#include \"ui_connection.h\"\n")
  file(WRITE "${root}/core/report/viewer.h" "#pragma once\n#include <core/db/connection.h>\n")
  file(WRITE "${root}/core/shell/login.h" "#pragma once\n#include <core/report/viewer.h>\n#include \"core/shell/menu.h\"\n")
  file(WRITE "${root}/core/shell/menu.h" "#pragma once\n")
  file(WRITE "${root}/masterdata/branches.h"
       "#pragma once\n#include <core/shell/login.h>\n#include \"core/db/connection.h\"\n#include <masterdata/other.h>\n")
  file(WRITE "${root}/masterdata/other.h" "#pragma once\n")
  file(WRITE "${root}/masterdata/branches.ui"
       "<ui>\n <customwidgets>\n  <customwidget>\n   <header>core/values/money.h</header>\n  </customwidget>\n </customwidgets>\n</ui>\n")
  file(WRITE "${root}/reports/filter.h" "#pragma once\n#include \"core/shell/login.h\"\n")
  file(WRITE "${root}/app/main.cpp" "#include <masterdata/branches.h>\n#include \"reports/filter.h\"\n")
  file(WRITE "${root}/tests/support/grab.h" "#pragma once\n")
endfunction()

# Plants file with text in a clean tree of its own and expects one fault,
# naming the file and containing expected.
function(planted name file text expected)
  get_property(n GLOBAL PROPERTY planted_count)
  math(EXPR n "${n} + 1")
  set_property(GLOBAL PROPERTY planted_count ${n})
  set(root "${tmp}/case${n}")
  plant_clean_tree("${root}")
  file(WRITE "${root}/${file}" "${text}\n")
  orvalen_layer_faults("${root}" faults checked)
  string(REGEX MATCHALL "\n" lines "${faults}")
  list(LENGTH lines count)
  string(FIND "${faults}" "${file}: " at_file)
  string(FIND "${faults}" "${expected}" at_expected)
  if(NOT count EQUAL 1 OR at_file EQUAL -1 OR at_expected EQUAL -1)
    set_property(GLOBAL APPEND_STRING PROPERTY planted_failures
                 "\n  ${name}: expected one fault of ${file} with \"${expected}\", got:${faults}")
  endif()
endfunction()

plant_clean_tree("${tmp}/clean")
orvalen_layer_faults("${tmp}/clean" faults checked)
if(NOT faults STREQUAL "" OR NOT checked EQUAL 10)
  set_property(GLOBAL APPEND_STRING PROPERTY planted_failures
               "\n  clean tree: expected 10 files checked and no fault, got ${checked}:${faults}")
endif()

planted("core, a layer above in the <> form" core/values/dates.h
        "#include <core/shell/login.h>" "includes <core/shell/login.h>, which is not below values")
planted("core, a layer above in the \"\" form" core/db/schema.cpp
        "#include \"core/shell/login.h\"" "which is not below db")
planted("core, a layer above through .." core/db/schema.cpp
        "#include \"../shell/login.h\"" "which is not below db")
planted("core, report beside entry" core/entry/grid.h
        "#include <core/report/viewer.h>" "which is not below entry")
planted("core, a form's header from a layer above" core/window/form.ui
        "<ui><header>core/shell/login.h</header></ui>" "which is not below window")
planted("core, a feature folder" core/shell/menu.cpp
        "#include <reports/filter.h>" "includes <reports/filter.h>, outside core")
planted("core, a folder that is no layer" core/misc/util.h
        "#pragma once" "core/misc/ is no layer")
planted("core, a file at its top" core/util.h
        "#pragma once" "sits at the top of core/")
planted("core, an include of no layer" core/values/dates.h
        "#include <core/misc/util.h>" "includes <core/misc/util.h>, in no layer")
planted("feature, another feature folder in the <> form" masterdata/heads.cpp
        "#include <reports/filter.h>" "includes <reports/filter.h>, of reports/")
planted("feature, another feature folder in the \"\" form" reports/dispatch.cpp
        "#include \"masterdata/branches.h\"" "of masterdata/")
planted("feature, another feature folder through .." reports/dispatch.cpp
        "#include \"../masterdata/branches.h\"" "of masterdata/")
planted("feature, a form's header from another feature folder" entries/closing.ui
        "<ui><header>reports/filter.h</header></ui>" "of reports/")
planted("feature, app" statements/deposits.h
        "#include <app/main.h>" "of app/")
planted("feature, tests" datafiles/backup.cpp
        "#include \"tests/support/grab.h\"" "of tests/")
planted("feature, a quoted path that names no file" maturity/loans.cpp
        "#include \"nowhere/x.h\"" "no file of the repository")
# Every C++ source and header suffix is read, in either letter case.
foreach(suffix hpp hxx hh h++ H inl ipp tcc tpp cc cxx c++ C ixx cppm c)
  planted("core, a layer above from a .${suffix}" core/values/dates.${suffix}
          "#include <core/shell/login.h>" "which is not below values")
endforeach()
planted("feature, another feature folder from a .HPP" masterdata/heads.HPP
        "#include <reports/filter.h>" "of reports/")

file(REMOVE_RECURSE "${tmp}")
get_property(failures GLOBAL PROPERTY planted_failures)
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "The layer check misjudges a planted tree:${failures}")
endif()

orvalen_layer_faults("${ROOT}" faults checked)
if(checked EQUAL 0)
  message(FATAL_ERROR "No file of core or the feature folders found under '${ROOT}'")
endif()
if(NOT faults STREQUAL "")
  message(FATAL_ERROR "The folders are not kept apart:${faults}")
endif()
message(STATUS "${checked} files keep to their layers and folders")
