#pragma once
// Words that name a real company, brand, bank, broker, futures firm or fund house, or a city or province whose
// name and a trade make the name of a real bank or company ("上海银行"). The test servers' names are made up:
// none of them may hold one of these words.
#include <string>
#include <vector>

namespace realnames {

inline const std::vector<std::string>& words() {
    static const std::vector<std::string> all = {
        // companies and brands
        "万科", "格力", "美的", "伊利", "海尔", "恒瑞", "宝钢", "鞍钢", "首钢", "大秦", "同仁", "保利", "金地",
        "华润", "华能", "华电", "中信", "中航", "中远", "中铁", "中建", "国投", "国电", "平安", "民生", "兴业",
        "光大", "五粮", "海康", "三一", "正泰", "东风", "凤凰", "金龙", "亚泰", "银河", "新华", "信达", "中国",
        "茅台", "比亚迪", "腾讯", "华为", "联想", "小米", "苹果", "三星", "联通",
        // banks
        "工商", "农业银行", "建设银行", "交通银行", "邮储", "浦发", "渤海", "恒丰", "浙商", "徽商", "汇丰",
        "花旗", "渣打", "恒生", "东亚",
        // brokers and futures firms
        "华泰", "国泰", "君安", "海通", "申万", "申银", "东方", "长江", "方正", "国信", "安信", "中金", "东吴",
        "财通", "中泰", "国金", "国元", "华西", "西南", "东北", "山西", "国海", "天风", "东兴", "德邦", "红塔",
        "永安", "南华", "中粮", "五矿", "新湖", "瑞达",
        // fund houses
        "华夏", "易方", "嘉实", "博时", "广发", "汇添", "富国", "招商", "鹏华", "工银", "建信", "华安", "南方",
        "银华", "大成", "天弘", "景顺", "兴全", "万家", "中欧", "华宝", "诺安", "交银", "农银", "中银", "长盛",
        "融通", "宝盈", "泰达", "金鹰", "长信", "诺德", "华商", "海富通",
        // cities and provinces
        "上海", "北京", "深圳", "天津", "广州", "杭州", "南京", "苏州", "宁波", "青岛", "大连", "武汉", "西安",
        "重庆", "成都", "厦门", "江苏", "浙江", "山东", "河南", "湖北", "湖南", "广东", "四川", "福建", "安徽",
    };
    return all;
}

// The first of the words that the name holds; empty when it holds none.
inline std::string realWordIn(const std::string& name) {
    for (const auto& w : words())
        if (name.find(w) != std::string::npos) return w;
    return {};
}

}  // namespace realnames
