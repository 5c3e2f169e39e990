// The initials of the characters that instrument names are made of, by initial. Each character
// has the initial of its reading in those names (行 as in 银行).
#include "sim/quote/markets.h"

namespace sim {

const std::vector<HanInitial>& hanInitialTable() {
    struct Group {
        char initial;
        const char* chars;
    };
    static const Group groups[] = {
        {'A', "安鞍"},
        {'B', "不丙保北半博备宝报板波玻白百舶苯部铂"},
        {'C', "产传创川常成昌材纯船菜车醇"},
        {'D', "东动地大导岛店德淀电的短蛋豆达"},
        {'E', "二尔恩"},
        {'F', "丰份伏佛凤发富方服福粉纺肥费锋风飞"},
        {'G', "光公国工广果格桂港硅股贵钢高"},
        {'H', "凰化华号合回宏弘徽恒杭汇汉沪河海湖环红航花行衡货黄"},
        {'J', "九交京件价健军卷吉嘉均基家建技据教景机江津浆焦甲疆碱精聚胶计"
         "酒金际集鸡"},
        {'K', "口康控昆矿科空"},
        {'L', "兰利力料旅林柳榈氯沥洛流理璃疗类粮络缆螺路辽连铝领龙"},
        {'M', "媒密明棉民漫煤牧米美迷锰"},
        {'N', "你农南宁尿年泥能诺镍"},
        {'O', "欧"},
        {'P', "品平浦片粕苹配鹏"},
        {'Q', "企全券千器期气汽秦铅青"},
        {'R', "乳仁润热然燃瑞融软"},
        {'S', "三上刷十商四塑实山所数时水汕深生盛石算素纱绍色苏视设速陕顺食"
         "饰首"},
        {'T', "体台同团天太头托投泰添炭糖通铁铜"},
        {'W', "万五务文无武温物稳纹网芜"},
        {'X', "信先兴型夏小徐息戏新星械橡消烯纤线芯西选鑫锈锌锡险"},
        {'Y', "一业乙云亚仪伊优养医印原央延影扬易有永油液渔游源玉用育药轧运"
         "远银阳饮"},
        {'Z', "中债值制圳子展州招指智枣棕正殖治浙照猪珠种籽纸织综置装证资造"
         "郑"},
    };
    static const std::vector<HanInitial> table = [] {
        std::vector<HanInitial> t;
        for (const auto& g : groups) {
            std::string_view s = g.chars;
            for (size_t i = 0; i < s.size(); i += 3) t.push_back(HanInitial{std::string(s.substr(i, 3)), g.initial});
        }
        return t;
    }();
    return table;
}

}  // namespace sim
