// The pool's dispatch table for the messages of the lists, charts, detail panels and account screens.
#include "quote/DataPool.h"
#include "quote/NetDataCenter.h"

// Gives the pool one kind of callable for parsers that come in two signatures. The NetDataCenter
// is passed in at the time of the call, so the table holds no object and depends on none staying
// alive.
void NetDataCenter::RegisterMessageParsers() {
    using P = ns::Ref<ns::Dictionary>;
    // For parsers that need the request's dictionary, such as those that append to a list kept in
    // it. The member pointer is captured by value, since fn is gone once the wrapper is returned.
    auto withParams = [](void (NetDataCenter::*fn)(const ns::Data&, const P&)) {
        return [fn](NetDataCenter& ndc, const ns::Data& frame, const P& params) { (ndc.*fn)(frame, params); };
    };
    // Drops the dictionary for parsers that take the frame alone. The two wrappers accept
    // different member types, so registering a parser with the wrong one does not compile.
    auto frameOnly = [](void (NetDataCenter::*fn)(const ns::Data&)) {
        return [fn](NetDataCenter& ndc, const ns::Data& frame, const P&) { (ndc.*fn)(frame); };
    };
    DataPool::RegisterReplyParser(2955, withParams(&NetDataCenter::ParseStockListCom));
    DataPool::RegisterReplyParser(2938, frameOnly(&NetDataCenter::ParseMerchandiseList));
    // Both fund list types share one parser, which learns the type from nothing but the frame
    // itself.
    DataPool::RegisterReplyParser(2300, frameOnly(&NetDataCenter::ParseFundList));
    DataPool::RegisterReplyParser(2301, frameOnly(&NetDataCenter::ParseFundList));
    DataPool::RegisterReplyParser(2939, withParams(&NetDataCenter::ParseStkBaseInfo));
    DataPool::RegisterReplyParser(2310, withParams(&NetDataCenter::ParseFundBaseInfo));
    DataPool::RegisterReplyParser(2940, withParams(&NetDataCenter::ParseDynamicInfo));
    DataPool::RegisterReplyParser(2206, withParams(&NetDataCenter::ParseRiseFallCount));
    DataPool::RegisterReplyParser(2311, withParams(&NetDataCenter::ParseFundKLine));
    DataPool::RegisterReplyParser(2966, withParams(&NetDataCenter::ParseStockExright));
    DataPool::RegisterReplyParser(2207, frameOnly(&NetDataCenter::ParseMarketIndex));
    DataPool::RegisterReplyParser(2600, frameOnly(&NetDataCenter::ParseRealInformation));
    DataPool::RegisterReplyParser(2944, withParams(&NetDataCenter::ParseKLine));
    DataPool::RegisterReplyParser(2942, withParams(&NetDataCenter::ParseMinLine));
    // The detail panel parsers need the dictionary: their lists and page positions live in it, and
    // they return without effect when its keys are absent.
    DataPool::RegisterReplyParser(2931, withParams(&NetDataCenter::ParseStockDDDetail));
    DataPool::RegisterReplyParser(2932, withParams(&NetDataCenter::ParseIndexDDDetail));
    DataPool::RegisterReplyParser(2970, withParams(&NetDataCenter::ParseStkStrikeDetail));
    DataPool::RegisterReplyParser(2929, withParams(&NetDataCenter::ParseIndexGX));
    DataPool::RegisterReplyParser(2936, withParams(&NetDataCenter::ParseUserInf));
    DataPool::RegisterReplyParser(2908, withParams(&NetDataCenter::ParseRecommUser));
    DataPool::RegisterReplyParser(2912, withParams(&NetDataCenter::ParseSYNSelfStock));
    DataPool::RegisterReplyParser(1902, withParams(&NetDataCenter::ParseCrmSellStock));
    DataPool::RegisterReplyParser(1003, frameOnly(&NetDataCenter::ParseDelegateAddressInfo));
    DataPool::RegisterReplyParser(1904, withParams(&NetDataCenter::ParseComPasword));
}
