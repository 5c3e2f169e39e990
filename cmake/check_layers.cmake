# Checks that the libraries include each other only downwards:
#
#   platform (its folders) <- toolkit <- quote, trade <- ui <- feature areas <- app
#
# Every folder of src/ other than toolkit, quote, trade, ui and app is a feature area. A file may include
# headers of its own folder and of lower layers. Folders of the platform and quote and trade may include
# each other, but never in a cycle: static libraries that need each other have no link order. So nothing
# in platform includes src, no feature area includes the app, and the UI framework knows no screen.
#
# The feature areas have sub-layers of their own; an area includes only areas of lower sub-layers, never
# one beside it:
#
#   chart, popups  <-  trade_window (the trade window and the page kit)
#                  <-  detail, trade_login, orders, funds  <-  lists
#
# So the trade pages (trade_login, orders, funds) build on the page kit and never on each other, the kit
# knows no page folder, and the detail screen opens the quick order popover of the kit. A new feature
# area is a fault until it is given its sub-layer below.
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
set(layer_names "" platform toolkit "quote and trade" ui "feature areas" app)

# The feature areas' sub-layers.
set(sublayer_names "" "charts and popups" "trade window and page kit" "screens and trade pages" "quote lists")
foreach(pair chart:1 popups:1 trade_window:2 detail:3 trade_login:3 orders:3 funds:3 lists:4)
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
foreach(from IN LISTS areas)
  file(GLOB_RECURSE files "${dir_${from}}/*.h" "${dir_${from}}/*.hpp" "${dir_${from}}/*.cpp" "${dir_${from}}/*.inc")
  foreach(f IN LISTS files)
    file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    file(RELATIVE_PATH rel ${ROOT} ${f})
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" path "${line}")
      string(REGEX REPLACE "/.*" "" to "${path}")
      if(NOT DEFINED layer_${to} OR to STREQUAL from)
        continue()
      endif()
      if(layer_${to} GREATER layer_${from})
        list(GET layer_names ${layer_${from}} lf)
        list(GET layer_names ${layer_${to}} lt)
        list(APPEND violations "${rel} includes \"${path}\": ${from} (${lf}) may not include ${to} (${lt})")
      elseif(layer_${to} EQUAL 5 AND layer_${from} EQUAL 5)
        if(NOT DEFINED sublayer_${from} OR NOT DEFINED sublayer_${to})
          continue()  # reported above
        endif()
        list(GET sublayer_names ${sublayer_${from}} lf)
        list(GET sublayer_names ${sublayer_${to}} lt)
        if(sublayer_${to} EQUAL sublayer_${from})
          list(APPEND violations "${rel} includes \"${path}\": ${from} and ${to} lie side by side (${lf}), neither includes the other")
        elseif(sublayer_${to} GREATER sublayer_${from})
          list(APPEND violations "${rel} includes \"${path}\": ${from} (${lf}) may not include ${to} (${lt})")
        endif()
      elseif(layer_${to} EQUAL layer_${from})
        if(NOT "${from}>${to}" IN_LIST edges)
          list(APPEND edges "${from}>${to}")
          set(where_${from}_${to} "${rel} includes \"${path}\"")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

# An include between folders of one layer is a fault when the included folder reaches back to the
# including one.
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
    list(APPEND violations "${where_${from}_${to}}: ${from} and ${to} include each other (through ${through})")
  endif()
endforeach()

list(LENGTH areas n_areas)
if(violations)
  list(LENGTH violations n)
  foreach(v IN LISTS violations)
    message(NOTICE "  ${v}")
  endforeach()
  message(FATAL_ERROR "layering: ${n} upward, sideways or circular include(s); the libraries depend on each "
                      "other downwards only: platform <- toolkit <- quote, trade <- ui <- feature areas <- app, "
                      "and the feature areas: chart, popups <- trade_window <- detail, trade_login, orders, "
                      "funds <- lists")
endif()
message(STATUS "layering: ${n_areas} folders include each other downwards only")
