/*
 * Answers request paths with generated HTML: a news front page, paged lists, single articles, a
 * commentary page and instrument profiles. No item is stored: an id is a count of half hours of
 * market time, and its time, headline and paragraphs are computed from it, so a list and the
 * article it links to agree. newsPage matches the path branch by branch, builds a body from the
 * helpers and wraps it with page, or returns nothing for an unknown path. Figures come from the
 * market model's snapshot at the moment of the request.
 */
#include "sim/quote/news_pages.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/text.h"

namespace sim {

// Declared ahead because itemList, inside the unnamed namespace, calls it before its definition.
const char* newsHeadline(int64_t id);

namespace {

// Converts ids to times and back, so changing it gives existing ids other dates.
constexpr int64_t kItemMinutes = 30;
constexpr int kPerPage = 10;
constexpr int kListPages = 5;

const char* const kHeadlines[] = {
    "两市成交活跃，板块轮动加快",     "期货夜盘开盘，贵金属走势平稳", "央行开展公开市场操作",
    "多家上市公司发布业绩预告",       "基金发行节奏放缓",             "交易所发布市场运行简报",
    "新能源板块午后走强",             "银行间市场利率小幅波动",       "大宗商品价格分化",
    "券商板块成交放量",               "消费类个股表现分化",           "债券市场情绪趋稳",
};
const char* const kBodies[] = {
    "今日市场整体运行平稳，主要指数窄幅震荡，成交额较前一交易日略有变化。",
    "分析人士认为，短期内市场仍以结构性行情为主，投资者宜关注业绩确定性较高的品种。",
    "从资金面看，银行间市场流动性保持合理充裕，短端利率围绕政策利率波动。",
    "盘面上，行业板块涨跌互现，个股活跃度较前期有所提升。",
};

// The newest item's id: one per half hour of market time.
int64_t newestId(const MarketModel& model) { return model.nowMinute() / kItemMinutes; }

// "2026-12-09 10:30", market time, of an item.
std::string timeOf(int64_t id) {
    // Id 49 gives minute 1470, which is day 1 and 30 minutes: "1970-01-02 00:30". The model's
    // minutes are already in market time, so no zone shift is applied.
    const int64_t minute = id * kItemMinutes;
    int y, m, d;
    civilFromDays(int(minute / 1440), y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", y, m, d, int(minute % 1440 / 60), int(minute % 60));
    return buf;
}

// Escapes the title but inserts the body as it is, so callers must escape the text they put into
// their markup.
std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + ns::escapeHTML(title) +
           "</title><style>"
           "body{background:#f4f4f0;color:#222;font-family:sans-serif;font-size:18px;margin:0;padding:16px 24px}"
           "h1{font-size:26px;color:#8a1c1c;margin:8px 0 12px}"
           "p.quote{background:#222;color:#eee;padding:8px 12px}p.quote a{color:#eee}"
           "span.up{color:#ff5252}span.down{color:#52c452}"
           "li{margin:10px 0}a{color:#1a4f9c;text-decoration:none}"
           ".time{color:#888;font-size:14px}"
           "</style></head><body>" +
           body + "</body></html>";
}

// Counts down from `from` and stops at id 1, so itemList(5, 10) gives five entries. This matches
// newsPage, which has no article for an id of zero or less.
std::string itemList(int64_t from, int count) {
    std::string s = "<ul>";
    for (int64_t id = from; id > from - count && id > 0; --id)
        s += "<li><a href=\"/staticize/news/" + std::to_string(id) + ".html\">" + ns::escapeHTML(newsHeadline(id)) +
             "</a> <span class=\"time\">" + timeOf(id) + "</span></li>";
    return s + "</ul>";
}

// A menu address: the client opens its ranking list for a path ending in the list number 1.
constexpr const char* kQuoteMenu = "<p class=\"menu\"><a href=\"/menu/1\">涨跌排行</a></p>";

// Gives an empty string when the index is not listed: a Shenzhen market sized to three holds
// 399001 to 399003 and so has no 399006.
std::string indexQuote(const MarketModel& model, const char* code, const char* name) {
    const Listed* l = model.find(code);
    if (!l) return "";
    const Snapshot s = model.snapshot(*l);
    // Divisor for the integer prices: with two decimals 312345 becomes 3123.45. The text shows two
    // decimals whatever the instrument has.
    const int scale = l->inst->decimals == 0 ? 1 : l->inst->decimals == 1 ? 10 : l->inst->decimals == 2 ? 100 : 1000;
    char buf[224];
    const double last = double(s.last) / scale, change = double(s.last - s.prevClose) / scale;
    // The name is the client's web command that opens the index's detail page.
    std::snprintf(buf, sizeof buf, "<a href=\"/@min=%s\">%s</a> <span class=\"%s\">%.2f %+.2f</span>　", code, name,
                  change >= 0 ? "up" : "down", last, change);
    return buf;
}

// The n of "<prefix><n><suffix>", or nothing.
std::optional<int64_t> numberIn(std::string_view path, std::string_view prefix, std::string_view suffix) {
    // The length test demands at least one character between prefix and suffix, and keeps the two
    // from overlapping in a short path.
    if (path.size() <= prefix.size() + suffix.size() || path.substr(0, prefix.size()) != prefix ||
        path.substr(path.size() - suffix.size()) != suffix)
        return std::nullopt;
    std::string_view digits = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    int64_t n = 0;
    // A minus sign is accepted, so callers check the range themselves. Overflow shows in ec, and
    // trailing characters, as in "12x", leave p short of the end; both give nothing.
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || p != digits.data() + digits.size()) return std::nullopt;
    return n;
}

// Path segments after a prefix, split on "/".
std::vector<std::string_view> segments(std::string_view path, std::string_view prefix) {
    // The parts are views into the caller's path and must not outlive it.
    // "SH/600000/ipad2_gg.html" gives three; a trailing slash adds no empty part, but a doubled
    // one does.
    std::vector<std::string_view> out;
    if (path.substr(0, prefix.size()) != prefix) return out;
    path.remove_prefix(prefix.size());
    while (!path.empty()) {
        const size_t slash = path.find('/');
        out.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return out;
}

// One page kind under a stock's path, chosen by the file name in the last segment.
struct Topic {
    const char* file;
    const char* title;
    bool lists;  // a list of news items, else a short profile
};
const Topic kTopics[] = {
    {"ipad2_gg.html", "个股公告", true},     {"ipad2_news.html", "公司新闻", true},
    {"ipad2_dl.html", "信息地雷", true},     {"ipad2_kxcwsj.html", "财务数据", false},
    {"ipad2_kxgsgk.html", "公司概况", false}, {"ipad2_kxgntc.html", "概念题材", false},
    {"ipad2_kxkpqk.html", "控盘情况", false}, {"ipad2_kxcjhb.html", "成交回报", false},
    {"ipad2_kxylyc.html", "盈利预测", false},
};

// A short profile of an instrument: its name, code and today's figures as the market model has them.
std::string profile(const MarketModel& model, const Listed& l, const char* topic) {
    const Snapshot s = model.snapshot(l);
    // Ends as ten to the power of the decimals, 100 for two, to turn the snapshot's integers into
    // prices.
    double scale = 1;
    for (int i = 0; i < l.inst->decimals; ++i) scale *= 10;
    char figures[256];
    std::snprintf(figures, sizeof figures,
                  "<p>昨收 %.*f　今开 %.*f　最高 %.*f　最低 %.*f　最新 <span class=\"%s\">%.*f</span></p>",
                  int(l.inst->decimals), s.prevClose / scale, int(l.inst->decimals), s.open / scale,
                  int(l.inst->decimals), s.high / scale, int(l.inst->decimals), s.low / scale,
                  s.last >= s.prevClose ? "up" : "down", int(l.inst->decimals), s.last / scale);
    std::string body = "<h1>" + ns::escapeHTML(l.inst->name) + " " + l.code + "</h1><p class=\"time\">" +
                       ns::escapeHTML(topic) + "</p>" + figures;
    // Two neighbouring paragraphs picked by the instrument's id, wrapping at the end: id 7 takes
    // the last of the four, then the first.
    for (size_t i = 0; i < 2; ++i) body += "<p>" + std::string(kBodies[(l.id + i) % std::size(kBodies)]) + "</p>";
    return body;
}

}  // namespace

// The remainder by twelve picks the text, so id 25 has the second headline wherever it is shown.
// The unsigned cast keeps the index in range even for a negative id.
const char* newsHeadline(int64_t id) { return kHeadlines[uint64_t(id) % std::size(kHeadlines)]; }

std::optional<Page> newsPage(const MarketModel& model, std::string_view path) {
    // Read once, so the lists and range checks of one request agree even if a half hour passes
    // meanwhile.
    const int64_t newest = newestId(model);
    if (path == "/staticize/" || path == "/staticize/index.html") {
        std::string body = "<h1>财经要闻</h1><p class=\"quote\">" + indexQuote(model, "SH000001", "上证指数") +
                           indexQuote(model, "SZ399001", "深证成指") + indexQuote(model, "SZ399006", "创业板指") +
                           "</p>" + kQuoteMenu + itemList(newest, 12) +
                           "<p><a href=\"/wap/news/news/ipad/gncj/1.html\">国内财经 &gt;&gt;</a></p>";
        return Page{"text/html; charset=utf-8", page("财经要闻", body)};
    }
    // With newest 1000, page 2 lists 990 down to 981. The previous and next links are relative, so
    // they stay in this directory.
    if (auto n = numberIn(path, "/wap/news/news/ipad/gncj/", ".html"); n && *n >= 1 && *n <= kListPages) {
        std::string body = "<h1>国内财经</h1>" + itemList(newest - (*n - 1) * kPerPage, kPerPage) + "<p>";
        if (*n > 1) body += "<a href=\"" + std::to_string(*n - 1) + ".html\">上一页</a>　";
        body += "第" + std::to_string(*n) + "页";
        if (*n < kListPages) body += "　<a href=\"" + std::to_string(*n + 1) + ".html\">下一页</a>";
        body += "</p>";
        return Page{"text/html; charset=utf-8", page("国内财经", body)};
    }
    // An id above the newest is an item not yet due; it gets a page once the clock reaches it.
    if (auto id = numberIn(path, "/staticize/news/", ".html"); id && *id > 0 && *id <= newest) {
        std::string body = "<h1>" + ns::escapeHTML(newsHeadline(*id)) + "</h1><p class=\"time\">" + timeOf(*id) + "</p>";
        // Three in a row out of four, so no paragraph repeats within an article.
        for (size_t i = 0; i < 3; ++i) body += "<p>" + std::string(kBodies[(uint64_t(*id) + i) % std::size(kBodies)]) + "</p>";
        body += "<p><a href=\"/staticize/index.html\">返回要闻</a></p>";
        return Page{"text/html; charset=utf-8", page(newsHeadline(*id), body)};
    }
    if (path == "/wap/news/ssgc/ipad/ipad2_ssgc.html") {
        std::string body = "<h1>实时解盘</h1><p class=\"quote\">" + indexQuote(model, "SH000001", "上证指数") +
                           indexQuote(model, "SZ399001", "深证成指") + "</p>" + itemList(newest, 6);
        return Page{"text/html; charset=utf-8", page("实时解盘", body)};
    }
    if (auto parts = segments(path, "/wap/news/stock/"); parts.size() == 3) {
        // Market and code are separate segments here, joined to the full code: SH and 600000
        // become SH600000.
        const Listed* l = model.find(std::string(parts[0]) + std::string(parts[1]));
        // An unlisted code or unknown file name ends at the nullopt below. List topics start id %
        // 7 items back, so id 10 begins three before the newest.
        for (const Topic& t : kTopics) {
            if (!l || parts[2] != t.file) continue;
            // Each instrument has its own run of items, so two instruments do not list the same ones.
            std::string body = t.lists ? "<h1>" + ns::escapeHTML(l->inst->name) + " " + t.title + "</h1>" +
                                             itemList(newest - int64_t(l->id % 7), 8)
                                       : profile(model, *l, t.title);
            return Page{"text/html; charset=utf-8", page(t.title, body)};
        }
        return std::nullopt;
    }
    // Two shapes pass, code/pf/3 and code/ed/001/pf/3, with the full code as one segment. Testing
    // the size first keeps the indexing from the end in bounds.
    if (auto parts = segments(path, "/market/ipadf10/stkcd/"); parts.size() == 3 || parts.size() == 5) {
        const Listed* l = model.find(parts[0]);
        const bool futuresPath = parts.size() == 5 && parts[1] == "ed" && parts[2] == "001";
        if (!l || parts[parts.size() - 2] != "pf" || parts.back() != "3" || (parts.size() == 5 && !futuresPath))
            return std::nullopt;
        return Page{"text/html; charset=utf-8", page(l->inst->name + "(F10)", profile(model, *l, "公司资料"))};
    }
    return std::nullopt;
}

}  // namespace sim
