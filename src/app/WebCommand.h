#pragma once
// The commands in the addresses a web screen (a news page) is about to load, read from the address alone;
// the main frame carries them out (FuturesHalvoraMainCtrl::parseWebCmd). Kept apart from the screens so
// that the reading can be tested and fuzzed on its own.
#include <string>

struct WebCommand {
    enum class Kind {
        Load,             // no command: the page loads
        None,             // a command that does nothing: the page does not load
        GetSize,          // "localCall/GetSize": the web screen reports its size
        QuoteList,        // "localCall/HQLIST?<code>&...": the quote list of the first argument (`arg`)
        Advisor,          // the advisor's host: its pages need the user's right; `arg` is the path
        Detail,           // ".../@min=<code>": the detail screen of the code (`arg`)
        Ranking,          // ".../<n>" of a ranking: the ranking list of that list code (`arg`)
        StageStatistics,  // ".../2"
        DecisionList,     // ".../30"
        RecommendFriend,  // ".../18": the recommend-a-friend popup
        ServiceLogin,     // ".../26": the service login popup
    };
    Kind kind = Kind::Load;
    std::string arg;
};

// The advisor's web host (a configured endpoint of the service).
inline constexpr const char* kWebAdvisorHost = "advisor.qel.local";

WebCommand webCommandOf(const std::string& url);
