# Checks that the libraries include and link each other only downwards:
#
#   platform (its folders) <- toolkit <- quote, trade <- ui <- feature areas <- app
#
# Every include counts, in any form: "orders/x.h", <orders/x.h>, "../orders/x.h", "trade_window/../orders/x.h".
# So does every library named by a target_link_libraries line of an area's CMakeLists.txt.
#
# Every folder of src/ other than toolkit, quote, trade, ui and app is a feature area. A file may include
# headers of its own folder and of lower layers. Folders of the platform and quote and trade may include
# each other, but never in a cycle: static libraries that need each other have no link order. So nothing
# in platform includes src, no feature area includes the app, and the UI framework knows no screen.
#
# The feature areas have sub-layers of their own; an area includes only areas of lower sub-layers, never
# one beside it:
#
#   chart, popups  <-  trade_kit (the page kit)  <-  trade_window, trade_login, orders, funds
#                  <-  detail  <-  lists
#
# So the trade window and the trade pages (trade_login, orders, funds) build on the page kit and never on
# each other, the kit knows no page folder, and the detail screen opens the trade window's quick order
# popover. A new feature area is a fault until it is given its sub-layer below.
#
# Above everything stand the test servers (sim), the tests and the benchmarks: they use the application, the
# application never uses them. No file of platform/ or src/ includes one of their files, and no area links one
# of their libraries (those their CMakeLists files make with add_library or qel_test_support). Their own
# files are not judged here.
#
# Within the trade layer, only the trade engine reaches the wire: no other file of platform/ or src/ includes the
# socket thread or names its send or the key the send takes (a file that declared them for itself could write
# without the header), and none names the tests' seams (the maker of a confirmed request's functions, the way into
# the engine's transport) but the header that befriends each.
#
# Usage: cmake -DROOT=<source tree> -P check_layers.cmake (run by ctest as "layering").
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: ROOT is not set")
endif()

set(areas)
# layer of each area, and the folder it lives in
macro(add_area name layer dir)
  if(DEFINED layer_${name})
    message(FATAL_ERROR "check_layers: two folders named ${name} (${dir_${name}} and ${dir}); includes would be ambiguous")
  endif()
  list(APPEND areas ${name})
  set(layer_${name} ${layer})
  set(dir_${name} ${dir})
endmacro()

file(GLOB platform_dirs LIST_DIRECTORIES true "${ROOT}/platform/*")
foreach(d IN LISTS platform_dirs)
  if(IS_DIRECTORY ${d})
    get_filename_component(n ${d} NAME)
    add_area(${n} 1 ${d})
  endif()
endforeach()
file(GLOB src_dirs LIST_DIRECTORIES true "${ROOT}/src/*")
foreach(d IN LISTS src_dirs)
  if(NOT IS_DIRECTORY ${d})
    continue()
  endif()
  get_filename_component(n ${d} NAME)
  if(n STREQUAL "toolkit")
    add_area(${n} 2 ${d})
  elseif(n STREQUAL "quote" OR n STREQUAL "trade")
    add_area(${n} 3 ${d})
  elseif(n STREQUAL "ui")
    add_area(${n} 4 ${d})
  elseif(n STREQUAL "app")
    add_area(${n} 6 ${d})
  else()
    add_area(${n} 5 ${d})  # a feature area
  endif()
endforeach()
# The test servers, the tests and the benchmarks, where the tree has them.
foreach(n sim tests bench)
  if(IS_DIRECTORY ${ROOT}/${n})
    add_area(${n} 7 ${ROOT}/${n})
  endif()
endforeach()
set(layer_names "" platform toolkit "quote and trade" ui "feature areas" app "test servers, tests and benchmarks")

# The feature areas' sub-layers.
set(sublayer_names "" "charts and popups" "page kit" "trade window and trade pages" "instrument detail" "quote lists")
foreach(pair chart:1 popups:1 trade_kit:2 trade_window:3 trade_login:3 orders:3 funds:3 detail:4 lists:5)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 n)
  list(GET pair 1 sublayer_${n})
endforeach()

set(violations)
foreach(a IN LISTS areas)
  if(layer_${a} EQUAL 5 AND NOT DEFINED sublayer_${a})
    file(RELATIVE_PATH rel ${ROOT} ${dir_${a}})
    list(APPEND violations "${rel}: feature area ${a} has no sub-layer in the check's table")
  endif()
endforeach()
set(edges)  # "from>to" between folders of one layer

# The area a path lies in (the longest folder that holds it), or "" outside every area.
function(area_of path out)
  set(found "")
  set(found_len 0)
  foreach(a IN LISTS areas)
    string(LENGTH "${dir_${a}}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL "${dir_${a}}/" AND n GREATER found_len)
      set(found ${a})
      set(found_len ${n})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The area an include of `file` reaches, found as the compiler finds the header: a quoted name first
# beside the including file, then under the include folders platform/ and src/ (every area's CMakeLists
# adds one of them) and the top of the tree (the test servers' headers are named from there: "sim/..."), with
# "." and ".." taken out. A bracketed name is ours only when the tree has that file: <net/if.h> is the
# system's.
function(area_of_include file form path out)
  get_filename_component(here ${file} DIRECTORY)
  set(${out} "" PARENT_SCOPE)
  if(form STREQUAL "\"")
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY ${here} NORMALIZE OUTPUT_VARIABLE beside)
    if(EXISTS ${beside} OR path MATCHES "^\\.\\.?/")
      area_of(${beside} a)
      set(${out} "${a}" PARENT_SCOPE)
      return()
    endif()
  endif()
  foreach(root ${ROOT}/platform ${ROOT}/src ${ROOT})
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY ${root} NORMALIZE OUTPUT_VARIABLE under)
    area_of(${under} a)
    if(a AND (form STREQUAL "\"" OR EXISTS ${under}))
      set(${out} "${a}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# The file of the tree an include of `file` names (relative to the tree), found as area_of_include finds it; "" when
# it names none of ours.
function(header_of_include file form path out)
  get_filename_component(here ${file} DIRECTORY)
  set(${out} "" PARENT_SCOPE)
  set(roots ${ROOT}/platform ${ROOT}/src ${ROOT})
  if(form STREQUAL "\"")
    list(PREPEND roots ${here})
  endif()
  foreach(root IN LISTS roots)
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY ${root} NORMALIZE OUTPUT_VARIABLE under)
    if(EXISTS ${under})
      file(RELATIVE_PATH rel ${ROOT} ${under})
      set(${out} "${rel}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# The socket thread writes what it is handed to the trade server: only the engine hands it packets (the door every
# request goes through, which checks it against the table of trade functions), so only the engine includes it.
set(socket_thread_users src/trade/socket_thread.cpp src/trade/TradeDataEngine.cpp)
# The send and its key, by name in any form (a declaration, a call, a symbol's mangled name in an asm label): only the
# thread's own files and the engine's, whose header declares the key's maker.
set(socket_send_names WT_SendNetAsk WTSocketSendKey)
set(socket_send_users ${socket_thread_users} src/trade/socket_thread.h src/trade/TradeDataEngine.h)
# The tests' seams, each with the one header that befriends it and what it is.
set(test_seams WTConfirmedFunctionsForTests WTEngineWireForTests)
set(friend_of_WTConfirmedFunctionsForTests src/trade/WTConfirmedFunctions.h)
set(what_of_WTConfirmedFunctionsForTests "the tests' maker of a confirmed request")
set(friend_of_WTEngineWireForTests src/trade/TradeDataEngine.h)
set(what_of_WTEngineWireForTests "the tests' way into the trade engine's transport")

# Judges one use (an include or a link) of area `to` by area `from`; `where` says what and where it is.
macro(judge from to verb where)
  if(layer_${to} GREATER layer_${from})
    list(GET layer_names ${layer_${from}} lf)
    list(GET layer_names ${layer_${to}} lt)
    list(APPEND violations "${where}: ${from} (${lf}) may not ${verb} ${to} (${lt})")
  elseif(layer_${to} EQUAL 5 AND layer_${from} EQUAL 5)
    if(DEFINED sublayer_${from} AND DEFINED sublayer_${to})  # else reported above
      list(GET sublayer_names ${sublayer_${from}} lf)
      list(GET sublayer_names ${sublayer_${to}} lt)
      if(sublayer_${to} EQUAL sublayer_${from})
        list(APPEND violations "${where}: ${from} and ${to} lie side by side (${lf}), neither may use the other")
      elseif(sublayer_${to} GREATER sublayer_${from})
        list(APPEND violations "${where}: ${from} (${lf}) may not ${verb} ${to} (${lt})")
      endif()
    endif()
  elseif(layer_${to} EQUAL layer_${from})
    if(NOT "${from}>${to}" IN_LIST edges)
      list(APPEND edges "${from}>${to}")
      set(where_${from}_${to} "${where}")
    endif()
  endif()
endmacro()

# Includes: quoted or bracketed, with or without folders, "../" and "x/../" included.
foreach(from IN LISTS areas)
  if(layer_${from} EQUAL 7)
    continue()
  endif()
  file(GLOB_RECURSE files "${dir_${from}}/*.h" "${dir_${from}}/*.hpp" "${dir_${from}}/*.cpp" "${dir_${from}}/*.inc")
  foreach(f IN LISTS files)
    file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    file(RELATIVE_PATH rel ${ROOT} ${f})
    # The tests' seams are theirs alone: the maker of a confirmed request's functions (the application makes one
    # only from the customer's "确定", in the page kit's confirmed step) and the way into the trade engine's
    # transport (only the engine writes to the wire). Only the header that befriends a seam names it.
    foreach(seam IN LISTS test_seams)
      file(STRINGS ${f} named REGEX "${seam}")
      if(named AND NOT rel STREQUAL "${friend_of_${seam}}")
        list(APPEND violations "${rel}: names ${seam}, ${what_of_${seam}}")
      endif()
    endforeach()
    if(NOT rel IN_LIST socket_send_users)
      foreach(name IN LISTS socket_send_names)
        file(STRINGS ${f} named REGEX "${name}")
        if(named)
          list(APPEND violations
               "${rel} names ${name}, the socket thread's send: only the trade engine writes to the wire")
        endif()
      endforeach()
    endif()
    foreach(line IN LISTS includes)
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
        continue()
      endif()
      set(form "${CMAKE_MATCH_1}")
      set(path "${CMAKE_MATCH_2}")
      if(form STREQUAL "<")
        set(shown "<${path}>")
      else()
        set(shown "\"${path}\"")
      endif()
      header_of_include(${f} "${form}" "${path}" header)
      if(header STREQUAL "src/trade/socket_thread.h" AND NOT rel IN_LIST socket_thread_users)
        list(APPEND violations "${rel} includes the socket thread (${shown}): only the trade engine writes to the wire")
      endif()
      area_of_include(${f} "${form}" "${path}" to)
      if(NOT to OR to STREQUAL from)
        continue()
      endif()
      judge(${from} ${to} include "${rel} includes ${shown}")
    endforeach()
  endforeach()
endforeach()

# Link lines: each area's CMakeLists links only libraries of the areas it may include. A library is known
# by the name its folder's add_library gives it (else by the folder's name); a variable is followed to the set() or foreach() of the
# same file that gives its values.
foreach(a IN LISTS areas)
  set(area_of_library_${a} ${a})  # unless its add_library names it otherwise
  if(layer_${a} EQUAL 7)
    continue()
  endif()
  if(EXISTS ${dir_${a}}/CMakeLists.txt)
    file(READ ${dir_${a}}/CMakeLists.txt text)
    string(REGEX REPLACE "#[^\n]*" "" text "${text}")
    set(cmake_${a} "${text}")
    if(text MATCHES "add_library[ \t\n]*\\([ \t\n]*([A-Za-z0-9_.+-]+)")
      set(area_of_library_${CMAKE_MATCH_1} ${a})
    endif()
  endif()
endforeach()
# The libraries of the test servers, the tests and the benchmarks, wherever in their folders they are made (a
# name an area's library has already is the area's: the fault trees of this check's own test name them too).
foreach(a IN LISTS areas)
  if(NOT layer_${a} EQUAL 7)
    continue()
  endif()
  file(GLOB_RECURSE lists "${dir_${a}}/CMakeLists.txt")
  foreach(f IN LISTS lists)
    file(READ ${f} text)
    string(REGEX REPLACE "#[^\n]*" "" text "${text}")
    string(REGEX MATCHALL "(add_library|qel_test_support)[ \t\n]*\\([ \t\n]*[A-Za-z0-9_.+-]+" made "${text}")
    foreach(m IN LISTS made)
      string(REGEX REPLACE ".*\\([ \t\n]*" "" name "${m}")
      if(NOT DEFINED area_of_library_${name})
        set(area_of_library_${name} ${a})
      endif()
    endforeach()
  endforeach()
endforeach()
foreach(from IN LISTS areas)
  if(NOT DEFINED cmake_${from})
    continue()
  endif()
  file(RELATIVE_PATH rel ${ROOT} ${dir_${from}}/CMakeLists.txt)
  set(text "${cmake_${from}}")
  string(REGEX MATCHALL "target_link_libraries[ \t\n]*\\([^)]*\\)" calls "${text}")
  foreach(call IN LISTS calls)
    string(REGEX REPLACE "^target_link_libraries[ \t\n]*\\(([^)]*)\\)$" "\\1" args "${call}")
    string(REGEX REPLACE "[ \t\n]+" ";" args "${args}")
    list(FILTER args EXCLUDE REGEX "^$")
    list(POP_FRONT args)  # the target linked
    foreach(item IN LISTS args)
      set(names ${item})
      if(item MATCHES "^\\$\\{([A-Za-z0-9_]+)\\}$")
        set(var ${CMAKE_MATCH_1})
        if(text MATCHES "(foreach|set)[ \t\n]*\\([ \t\n]*${var}[ \t\n]+([^)]*)\\)")
          string(REGEX REPLACE "[ \t\n]+" ";" names "${CMAKE_MATCH_2}")
          list(FILTER names EXCLUDE REGEX "^$|^IN$|^LISTS$|^ITEMS$")
        else()
          list(APPEND violations "${rel} links ${item}: a variable the check cannot follow, so name the libraries")
          continue()
        endif()
      endif()
      foreach(name IN LISTS names)
        set(to "${area_of_library_${name}}")
        if(to AND NOT to STREQUAL from)
          judge(${from} ${to} link "${rel} links ${name}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

# A use between folders of one layer is a fault when the used folder reaches back to the using one.
foreach(edge IN LISTS edges)
  string(REPLACE ">" ";" pair ${edge})
  list(GET pair 0 from)
  list(GET pair 1 to)
  set(seen ${to})
  set(todo ${to})
  set(back FALSE)
  while(todo AND NOT back)
    list(POP_FRONT todo node)
    foreach(e IN LISTS edges)
      if(e MATCHES "^${node}>(.*)$")
        set(next ${CMAKE_MATCH_1})
        if(next STREQUAL from)
          set(back TRUE)
        elseif(NOT next IN_LIST seen)
          list(APPEND seen ${next})
          list(APPEND todo ${next})
        endif()
      endif()
    endforeach()
  endwhile()
  if(back)
    list(JOIN seen ", " through)
    list(APPEND violations "${where_${from}_${to}}: ${from} and ${to} use each other (through ${through})")
  endif()
endforeach()

list(LENGTH areas n_areas)
if(violations)
  list(LENGTH violations n)
  foreach(v IN LISTS violations)
    message(NOTICE "  ${v}")
  endforeach()
  message(FATAL_ERROR "layering: ${n} upward, sideways or circular include(s) or link(s); the libraries depend on each "
                      "other downwards only: platform <- toolkit <- quote, trade <- ui <- feature areas <- app "
                      "<- test servers, tests and benchmarks, and the feature areas: chart, popups <- trade_kit "
                      "<- trade_window, trade_login, orders, funds <- detail <- lists")
endif()
message(STATUS "layering: ${n_areas} folders include and link each other downwards only")
