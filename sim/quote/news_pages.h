#pragma once
// The news web pages of the quote service's provider, for the client's two news buttons: the news
// index "/staticize/index.html", the domestic finance list "/wap/news/news/ipad/gncj/<n>.html" (pages
// 1 to 5, ten items each) and the items "/staticize/news/<id>.html". A new item comes every half
// hour of market time; the index quotes the indices as the market model has them now.
// For the detail screen, one page per instrument and topic, "/wap/news/stock/<market>/<code>/ipad2_<topic>.html"
// (announcements, news and event notes list news items; the others are short profiles), the live
// commentary "/wap/news/ssgc/ipad/ipad2_ssgc.html" and the company profile
// "/market/ipadf10/stkcd/<market><code>/pf/3" (futures: ".../ed/001/pf/3").
#include <optional>
#include <string_view>

#include "sim/common/page_server.h"
#include "sim/quote/market_model.h"

namespace sim {

std::optional<Page> newsPage(const MarketModel& model, std::string_view path);
// The headline of a news item by its number (also the rolling news of message 2600).
const char* newsHeadline(int64_t id);

}  // namespace sim
