// The initials of the characters that instrument and broker names are made of, by initial. Each
// character has the initial of its reading in those names (行 as in 银行).
#include "sim/quote/markets.h"

namespace sim {

const std::vector<HanInitial>& hanInitialTable() {
    struct Group {
        char initial;
        const char* chars;
    };
    static const Group groups[] = {
        {'A', "安澳鞍岸"},
        {'B', "不丙保北半博备宝宾巴币报板标波玻白百舶苯部铂"},
        {'C', "产传创川常成昌材池纯船菜车醇岑晨翠苍"},
        {'D', "东动地大导岛店度德淀电的短蛋豆达道荻黛"},
        {'E', "二尔恩"},
        {'F', "丰份伏佛凤发富放方服法福粉纺肥范菲费锋风飞枫霏峰"},
        {'G', "光公国工广果格桂港硅股谷贵钢高歌耕"},
        {'H', "凰化华号合和回宏弘徽恒杭汇汉沪河海混湖环红航花行衡货韩黄桦皓蘅鹤禾虹"},
        {'J', "九交京件价健军加卷吉嘉均基家建技据教景机江津浆焦甲疆碱精经聚胶计"
         "酒金际集鸡槿涧霁"},
        {'K', "克口康开控昆矿科空鲲"},
        {'L', "兰利力律料旅林柳榈氯沥洛流理璃疗类粮络缆罗螺路辽连铝隆领龙岚岭琳"
         "苓蓼霖麓峦"},
        {'M', "买媒孟密明棉民漫煤牧米美迷锰墨暮沐茗"},
        {'N', "你农南宁尿年泥纳能诺镍"},
        {'O', "欧鸥"},
        {'P', "品坡平普浦片票粕苹配鹏璞蒲"},
        {'Q', "企全券千器期权气汽琼秦铅青晴泉"},
        {'R', "乳仁日润热然燃瑞融软榕睿"},
        {'S', "三上刷十商四圣塑实山所数斯时水汕深生盛石示算素纱绍色苏视设速陕顺"
         "食饰首朔杉隼"},
        {'T', "体台同团天太头托投泰添炭糖通铁铜棠汀"},
        {'W', "万五务文无武温湾物稳纹网芜苇雯"},
        {'X', "信先兴型夏小峡徐息戏新星械橡消烯纤线芯西选鑫锈锌锡险香岫曦溪玄萱"},
        {'Y', "一业乙云亚仪伊优元养医印原央延影扬易有永油液渔游源玉用育英药轧运"
         "远银阳雅饮屿昀曜榆瑶芸雁演"},
        {'Z', "中债值制圳子展州招指智枣棕正殖治洲浙照猪珠种籽纸织综置装证资造郑"
         "樟渚芷臻泽竹"},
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
