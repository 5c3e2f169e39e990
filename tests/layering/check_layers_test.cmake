# The include check on a small tree with known faults: it must fail and name exactly these includes
# (an upward include from the platform and from the UI framework; among the feature areas, chart reaching
# up to detail, the page kit up to a page folder, funds sideways to orders; and an area with no
# sub-layer), and nothing that is allowed (detail and lists include chart, the page folders the kit, the
# app includes everything, commented out and same-folder includes).
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_LIST_DIR}/tree -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(expected
    "platform/uikit/view.h includes \"toolkit/global.h\": uikit (platform) may not include toolkit"
    "src/ui/Page.h includes \"app/MainFrame.h\": ui (ui) may not include app"
    "src/chart/Chart.h includes \"detail/Detail.h\": chart (charts and popups) may not include detail (screens and trade pages)"
    "src/trade_window/Kit.h includes \"orders/Order.h\": trade_window (trade window and page kit) may not include orders"
    "src/funds/Fund.h includes \"orders/Order.h\": funds and orders lie side by side (screens and trade pages)"
    "src/extra: feature area extra has no sub-layer"
    "layering: 6 upward, sideways or circular include")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with upward includes:\n${out}")
endif()
foreach(e IN LISTS expected)
  string(FIND "${out}" "${e}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not reported: ${e}\n--- output:\n${out}")
  endif()
endforeach()
