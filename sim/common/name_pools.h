#pragma once
// The words the test servers' made-up names are made of: the instruments they draw, the demo stocks, the quote
// server's brokers, and trade-sim's banks, phone carriers, fund houses and funds. Each such name is a string of
// these words and nothing else (a test checks every one), so that the demonstration's made-up prices and
// accounts stand under made-up names only. The leading words are made up (a scene of nature and a landform, a
// made-up house), never a place, company, brand or fund house of the real world; the others are words of the
// trade. Every character of an instrument's name must be in the initials table.
#include <string>
#include <vector>

namespace sim::pools {

// Two-character leading words of company names.
inline const std::vector<std::string> kCompanyHeads = {
    "岚溪", "岚湾", "岚泉", "霁岭", "霁麓", "霁川", "枫涧", "枫汀", "枫渚", "苇岑", "苇岫", "苇屿",
    "沐泉", "沐溪", "沐湾", "晴岭", "晴麓", "素渚", "素涧", "素汀", "墨屿", "墨岑", "墨岫", "璞湾",
    "璞泉", "璞溪", "翠麓", "翠川", "翠岭", "黛汀", "黛渚", "黛涧", "玄岫", "玄屿", "玄岑", "苍湾",
    "苍泉", "琳岭", "琳麓", "琳川", "瑶涧", "瑶汀", "瑶渚", "曦岑", "曦岫", "曦屿", "晨泉", "晨溪",
    "晨湾", "暮川", "暮岭", "暮麓", "朔渚", "朔涧", "朔汀", "昀屿", "昀岑", "昀岫", "曜湾", "曜泉",
    "曜溪", "皓麓", "皓川", "皓岭", "霖汀", "霖渚", "霖涧", "雯岫", "雯屿", "雯岑", "霏溪", "霏湾",
    "霏泉", "雁岭", "雁麓", "雁川", "鹤涧", "鹤汀", "鹤渚", "鸥岑", "鸥岫", "鸥屿", "隼泉", "隼溪",
    "隼湾", "鲲川", "鲲岭", "鲲麓", "桦渚", "桦涧", "桦汀", "榆屿", "榆岑", "榆岫", "杉湾", "杉泉",
    "杉溪", "芷麓", "芷川", "芷岭", "蘅汀", "蘅渚", "蘅涧", "棠岫", "棠屿", "棠岑", "槿溪", "槿湾",
    "槿泉", "榕岭", "榕麓", "榕川", "樟涧", "樟汀", "樟渚", "萱岑", "萱岫", "萱屿", "苓泉", "苓溪",
    "苓湾", "芸川", "芸岭", "芸麓", "茗渚", "茗涧", "茗汀", "荻屿", "荻岑", "荻岫", "蓼湾", "蓼泉",
};

// Two-character trailing words: trades and forms of company.
inline const std::vector<std::string> kCompanyTails = {
    "银行", "证券", "保险", "信托", "电子", "科技", "医药", "生物", "能源", "电力", "汽车", "钢铁",
    "化工", "股份", "集团", "地产", "置业", "传媒", "食品", "机械", "电气", "通信", "软件", "网络",
    "材料", "环保", "建设", "建工", "建材", "水泥", "港口", "航空", "物流", "交通", "高速", "水务",
    "燃气", "煤业", "矿业", "有色", "黄金", "纺织", "服饰", "家电", "电器", "百货", "商业", "旅游",
    "酒店", "农业", "牧业", "渔业", "种业", "药业", "制药", "医疗", "健康", "光电", "数据", "智能",
    "信息", "控股", "发展", "实业", "投资", "国际", "新材", "精工", "装备", "船舶", "铁路", "航运",
    "石化", "油气", "电缆", "机电", "仪器", "照明", "印刷", "造纸", "林业", "糖业", "酒业", "乳业",
    "饮料", "影视", "文化", "教育", "体育", "科创", "精密", "半导", "芯片", "新能", "光伏", "风电",
};

// Fund houses and fund themes.
inline const std::vector<std::string> kFundHouses = {
    "岚睿", "霁衡", "枫远", "苇睿", "沐衡", "素远", "墨睿", "璞衡", "翠远", "黛睿", "玄衡", "琳远",
    "瑶睿", "曦衡", "晨远", "暮睿", "朔衡", "昀远", "皓睿", "霖衡", "雯远", "鹤睿", "鸥衡", "桦远",
};
inline const std::vector<std::string> kFundThemes = {
    "红利", "科创", "医药", "证券", "银行", "军工", "消费", "黄金", "国债", "创业", "中小", "沪深",
    "上证", "深证", "券商", "芯片", "新能", "光伏", "有色", "煤炭", "钢铁", "地产", "传媒", "电子",
    "通信", "计算", "农业", "养殖", "酒类", "食品", "家电", "汽车", "电力", "环保", "基建", "建材",
    "化工", "石油", "医疗", "生物", "旅游", "游戏", "动漫", "金融", "保险", "信托", "价值", "回报",
    "稳健", "优选", "精选", "配置", "均衡", "领先", "先锋", "龙头", "央企", "国企", "民企", "港股",
};

// Kinds of open-end funds, and the marks a listing adds to a name (a special-treatment stock, a B share, an
// exchange-traded or listed open-end fund, a share class).
inline const std::vector<std::string> kFundKinds = {"混合", "股票", "债券", "货币", "指数"};
inline const std::vector<std::string> kListingMarks = {"ST", "B股", "ETF", "LOF", "A"};

// Leading words of the names the servers give one by one: the demo stocks, the brokers of the quote server's
// directory, and trade-sim's banks, phone carriers and fund houses.
inline const std::vector<std::string> kNamedHeads = {
    "示范", "高原", "禾岭", "南方", "歌泉", "演示", "岸峰", "禾峦", "臻屿", "歌泽", "竹汀", "耕原",
    "虹岸", "蒲汀", "澄峦", "沁屿", "霓峰", "翎汀", "澜岸", "昕屿", "稳健", "远景", "长河",
};
// Words of those names that the lists above lack.
inline const std::vector<std::string> kNamedWords = {"期货", "基金", "电池", "移动", "电信", "成长", "新兴", "产业"};

}  // namespace sim::pools
