# The layering check on a small tree with known faults: it must fail and name exactly these includes and
# links, and nothing that is allowed (detail and lists include chart, the page folders the kit, the app
# includes and links everything, same-folder includes in every form, a bracketed system header whose folder
# has an area's name, commented-out includes and link lines).
#
# Includes: an upward one from the platform and from the UI framework; among the feature areas, chart
# reaching up to detail (quoted and bracketed), the page kit up to a page folder (by name and by "../"),
# popups up to orders through "trade_kit/../", funds sideways to orders; and an area with no sub-layer.
# Links: the platform linking the UI framework (by its library name), toolkit linking the app through a
# foreach variable, detail linking lists through a set() variable, funds linking orders beside it, a
# variable the check cannot follow, and foundation and uikit linking and including each other.
# The test servers, tests and benchmarks above the application: the page kit including a test server's header
# through "../../sim/", detail naming it from the top of the tree, the app including a test bed through
# "../../tests/", the platform a benchmark's header (bracketed); the page kit linking the test servers and the
# quote lists a test bed; while the test servers' own includes of the application are not judged.
# The trade engine's own: the socket thread included by a file of the trade folder that is not the engine (beside
# it), by a login file (bracketed) and by a page (through "../"), while the engine and the thread include it and so
# may the tests; the socket thread's send declared without its header by the page kit, with a key of its own by a file
# of the trade folder, and by its symbol's name in an asm label by a page, while the engine's files name the send and
# its key; the tests' seams named by a page and by the page kit, while the engine's header befriends its own.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_LIST_DIR}/tree -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(expected
    "platform/uikit/view.h includes \"toolkit/global.h\": uikit (platform) may not include toolkit"
    "src/ui/Page.h includes \"app/MainFrame.h\": ui (ui) may not include app"
    "src/chart/Chart.h includes \"detail/Detail.h\": chart (charts and popups) may not include detail (instrument detail)"
    "src/chart/Angle.h includes <detail/Detail.h>: chart (charts and popups) may not include detail"
    "src/trade_kit/Kit.h includes \"orders/Order.h\": trade_kit (page kit) may not include orders"
    "src/trade_kit/Relative.h includes \"../orders/Order.h\": trade_kit (page kit) may not include orders"
    "src/popups/Popup.h includes \"trade_kit/../orders/Order.h\": popups (charts and popups) may not include orders"
    "src/funds/Fund.h includes \"orders/Order.h\": funds and orders lie side by side (trade window and trade pages)"
    "src/extra: feature area extra has no sub-layer"
    "platform/uikit/CMakeLists.txt links uifw: uikit (platform) may not link ui (ui)"
    "src/toolkit/CMakeLists.txt links app: toolkit (toolkit) may not link app (app)"
    "src/detail/CMakeLists.txt links lists: detail (instrument detail) may not link lists (quote lists)"
    "src/funds/CMakeLists.txt links orders: funds and orders lie side by side (trade window and trade pages)"
    "src/orders/CMakeLists.txt links \${FROM_ELSEWHERE}: a variable the check cannot follow"
    "platform/foundation/CMakeLists.txt links uikit: foundation and uikit use each other"
    "platform/uikit/view.h includes \"foundation/object.h\": uikit and foundation use each other"
    "src/trade_kit/Wire.h includes \"../../sim/trade/reply_blocks.h\": trade_kit (feature areas) may not include sim (test servers, tests and benchmarks)"
    "src/detail/Quotes.h includes \"sim/trade/reply_blocks.h\": detail (feature areas) may not include sim"
    "src/app/Testbed.h includes \"../../tests/common/scratch.h\": app (app) may not include tests"
    "platform/foundation/clock.h includes <bench/common/timer.h>: foundation (platform) may not include bench"
    "src/trade_kit/CMakeLists.txt links sim: trade_kit (feature areas) may not link sim"
    "src/lists/CMakeLists.txt links app_testbed: lists (feature areas) may not link tests"
    "src/trade/WTStockSlots.cpp includes the socket thread (\"socket_thread.h\"): only the trade engine writes to the wire"
    "src/trade_login/Login.cpp includes the socket thread (<trade/socket_thread.h>): only the trade engine writes"
    "src/orders/Wire.cpp includes the socket thread (\"../trade/socket_thread.h\"): only the trade engine writes"
    "src/trade_kit/Door.cpp names WT_SendNetAsk, the socket thread's send: only the trade engine writes to the wire"
    "src/trade/WTFundSlots.cpp names WT_SendNetAsk, the socket thread's send"
    "src/trade/WTFundSlots.cpp names WTSocketSendKey, the socket thread's send"
    "src/funds/Label.cpp names WT_SendNetAsk, the socket thread's send"
    "src/funds/Label.cpp names WTSocketSendKey, the socket thread's send"
    "src/funds/Seam.cpp: names WTEngineWireForTests, the tests' way into the trade engine's transport"
    "src/trade_kit/Key.cpp: names WTConfirmedFunctionsForTests, the tests' maker of a confirmed request"
    "layering: 32 upward, sideways or circular include(s) or link(s)")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with upward includes and links:\n${out}")
endif()
string(REGEX REPLACE "\n +" " " flat "${out}")  # the last message is wrapped
foreach(e IN LISTS expected)
  string(FIND "${flat}" "${e}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not reported: ${e}\n--- output:\n${out}")
  endif()
endforeach()
