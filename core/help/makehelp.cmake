# Builds the help project files from the help pages of every folder.
#   cmake -DOUT=<dir> -DNAME=<base name> -DPAGES=<a.html|b.html> -DEXTRAS=<c.css|d.png> -P makehelp.cmake
# Each page may carry, in its <head>:
#   <title>            the contents and index entry (HTML-escaped, one line)
#   <meta name="keywords" content="word, other word">   more index entries
#   <meta name="parent"   content="page.html">          nest it under that page
#   <meta name="order"    content="20">                 place among its siblings
# index.html is the start page; every other page sits under it unless it names
# a parent. Pages share one folder, so their file names must differ.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" pages "${PAGES}")
string(REPLACE "|" ";" extras "${EXTRAS}")
file(MAKE_DIRECTORY "${OUT}")

function(meta_value text name out)
  string(REGEX MATCH "<meta[ \t\r\n]+name=\"${name}\"[ \t\r\n]+content=\"([^\"]*)\"" m "${text}")
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

function(xml_attr value out)
  string(REPLACE "\"" "&quot;" value "${value}")
  string(REPLACE "<" "&lt;" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

set(names "")
set(keyword_xml "")
foreach(page IN LISTS pages)
  get_filename_component(name "${page}" NAME)
  if(name IN_LIST names)
    message(FATAL_ERROR "Two help pages are called ${name}; rename one (${page}).")
  endif()
  list(APPEND names "${name}")
  file(COPY_FILE "${page}" "${OUT}/${name}" ONLY_IF_DIFFERENT)

  file(READ "${page}" text)
  string(REGEX MATCH "<title>([^<]*)</title>" m "${text}")
  set(title "${CMAKE_MATCH_1}")
  string(STRIP "${title}" title)
  if(title STREQUAL "")
    message(FATAL_ERROR "The help page ${page} has no <title>.")
  endif()
  xml_attr("${title}" title)
  meta_value("${text}" "parent" parent)
  meta_value("${text}" "order" order)
  meta_value("${text}" "keywords" keywords)
  if(order STREQUAL "")
    set(order 500)
  endif()
  if(name STREQUAL "index.html")
    set(parent "")
  elseif(parent STREQUAL "")
    set(parent "index.html")
  endif()
  set(TITLE_${name} "${title}")
  set(PARENT_${name} "${parent}")
  string(LENGTH "${order}" len)
  math(EXPR pad "6 - ${len}")
  string(REPEAT "0" ${pad} zeros)
  # The key goes into a list: a ";" of the title (as in "&amp;") must not split it.
  string(REPLACE ";" "" sort_title "${title}")
  set(SORT_${name} "${zeros}${order}|${sort_title}|${name}")

  get_filename_component(id "${name}" NAME_WE)
  string(APPEND keyword_xml "      <keyword name=\"${title}\" id=\"${id}\" ref=\"${name}\"/>\n")
  string(REPLACE "," ";" keywords "${keywords}")
  foreach(k IN LISTS keywords)
    string(STRIP "${k}" k)
    if(NOT k STREQUAL "")
      # Index entries start with a capital, whatever the page wrote.
      string(SUBSTRING "${k}" 0 1 first)
      string(SUBSTRING "${k}" 1 -1 rest)
      string(TOUPPER "${first}" first)
      set(k "${first}${rest}")
      xml_attr("${k}" k)
      string(APPEND keyword_xml "      <keyword name=\"${k}\" ref=\"${name}\"/>\n")
    endif()
  endforeach()
endforeach()

if(NOT "index.html" IN_LIST names)
  message(FATAL_ERROR "The help has no start page index.html.")
endif()
foreach(name IN LISTS names)
  if(NOT PARENT_${name} STREQUAL "" AND NOT PARENT_${name} IN_LIST names)
    message(WARNING "The help page ${name} names a parent that does not exist; it goes under the start page.")
    set(PARENT_${name} "index.html")
  endif()
endforeach()

set(toc_xml "")
function(emit name depth)
  if(depth GREATER 6)
    message(FATAL_ERROR "The help pages' parents form a loop at ${name}.")
  endif()
  string(REPEAT "  " ${depth} indent)
  set(children "")
  foreach(other IN LISTS names)
    if(PARENT_${other} STREQUAL name)
      list(APPEND children "${SORT_${other}}")
    endif()
  endforeach()
  if(children STREQUAL "")
    set(toc_xml "${toc_xml}      ${indent}<section title=\"${TITLE_${name}}\" ref=\"${name}\"/>\n" PARENT_SCOPE)
    return()
  endif()
  string(APPEND toc_xml "      ${indent}<section title=\"${TITLE_${name}}\" ref=\"${name}\">\n")
  list(SORT children)
  math(EXPR next "${depth} + 1")
  foreach(key IN LISTS children)
    string(REGEX REPLACE "^.*\\|" "" child "${key}")
    emit("${child}" ${next})
  endforeach()
  string(APPEND toc_xml "      ${indent}</section>\n")
  set(toc_xml "${toc_xml}" PARENT_SCOPE)
endfunction()
emit("index.html" 0)

set(files_xml "")
foreach(name IN LISTS names)
  string(APPEND files_xml "      <file>${name}</file>\n")
endforeach()
foreach(extra IN LISTS extras)
  get_filename_component(name "${extra}" NAME)
  file(COPY_FILE "${extra}" "${OUT}/${name}" ONLY_IF_DIFFERENT)
  string(APPEND files_xml "      <file>${name}</file>\n")
endforeach()

file(WRITE "${OUT}/${NAME}.qhp" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<QtHelpProject version=\"1.0\">
  <namespace>orvalen.help</namespace>
  <virtualFolder>doc</virtualFolder>
  <filterSection>
    <toc>
${toc_xml}    </toc>
    <keywords>
${keyword_xml}    </keywords>
    <files>
${files_xml}    </files>
  </filterSection>
</QtHelpProject>
")

file(WRITE "${OUT}/${NAME}.qhcp" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<QHelpCollectionProject version=\"1.0\">
  <docFiles>
    <register>
      <file>${NAME}.qch</file>
    </register>
  </docFiles>
</QHelpCollectionProject>
")
