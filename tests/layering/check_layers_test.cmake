# The include check on a small tree with known faults: it must fail and name exactly these includes
# (an upward include from the platform and from the UI framework, and a cycle between two feature
# areas), and nothing that is allowed (lists includes chart, the app includes everything, commented out
# and same-folder includes).
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_LIST_DIR}/tree -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(expected
    "platform/uikit/view.h includes \"toolkit/global.h\": uikit (platform) may not include toolkit"
    "src/ui/Page.h includes \"app/MainFrame.h\": ui (ui) may not include app"
    "src/chart/Chart.h includes \"detail/Detail.h\": chart and detail include each other"
    "src/detail/Detail.h includes \"chart/Chart.h\": detail and chart include each other"
    "layering: 4 upward or circular include")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with upward includes:\n${out}")
endif()
foreach(e IN LISTS expected)
  string(FIND "${out}" "${e}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not reported: ${e}\n--- output:\n${out}")
  endif()
endforeach()
