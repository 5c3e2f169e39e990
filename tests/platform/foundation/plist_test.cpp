#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/archive.h"
#include "foundation/plist.h"
#include "scratch.h"

namespace {

using ns::Array;
using ns::Dictionary;
using ns::Value;

Value everyType() {
    auto nested = Dictionary::create({{"inner", "x"}, {"empty", Dictionary::create()}});
    return Dictionary::create({
        {"yes", true},
        {"no", false},
        {"zero", 0},
        {"negative", -5},
        {"max", INT64_MAX},
        {"min", INT64_MIN},
        {"u64", static_cast<int64_t>(UINT64_MAX - 1)},  // 64-bit ids are kept as their bit pattern
        {"argb", 0xff110011u},
        {"real", 0.1},
        {"realNeg", -2.5},
        {"realBig", 1e300},
        {"text", "中文 <&> \"'"},
        {"emptyText", ""},
        {"data", ns::Data{0, 1, 0xff, 0, 0x80}},
        {"emptyData", ns::Data{}},
        {"date", ns::Date{1356987900}},
        {"dict", nested},
        {"array", Array::create({"SZ399001", 2, 2.5, Array::create(), Array::create({true})})},
        {"滚动栏显示", "key in Chinese"},
    });
}

TEST(Plist, RoundTripEveryTypeInBothFormats) {
    Value v = everyType();
    for (auto format : {ns::PlistFormat::XML, ns::PlistFormat::Binary}) {
        auto bytes = ns::dataFromPropertyList(v, format);
        ASSERT_TRUE(bytes);
        Value back = ns::propertyListFromData(*bytes);
        EXPECT_EQ(back, v);
        auto d = back.dictionary();
        ASSERT_TRUE(d);
        // Exact kinds survive, not only equal numbers.
        EXPECT_EQ(d->objectForKey("yes").type(), Value::Type::Bool);
        EXPECT_EQ(d->objectForKey("zero").type(), Value::Type::Int);
        EXPECT_EQ(d->objectForKey("realNeg").type(), Value::Type::Real);
        EXPECT_EQ(d->longLongForKey("min"), INT64_MIN);
        EXPECT_EQ(static_cast<uint64_t>(d->longLongForKey("u64")), UINT64_MAX - 1);
        EXPECT_EQ(static_cast<uint32_t>(d->longLongForKey("argb")), 0xff110011u);
        EXPECT_EQ(d->doubleForKey("real"), 0.1);
        EXPECT_EQ(d->objectForKey("date").date()->seconds, 1356987900);
    }
    // The root may be an array of strings too (the stored account list).
    Value list = Array::create({"13800000000", "pw", "name"});
    EXPECT_EQ(ns::propertyListFromData(*ns::dataFromPropertyList(list)), list);
}

TEST(Plist, WritesXmlFileThroughRename) {
    auto dir = testutil::scratchFolder();
    auto path = (dir / "UserConfig1.stk").string();
    ASSERT_TRUE(ns::writePropertyList(everyType(), path));
    EXPECT_EQ(ns::readPropertyList(path), everyType());
    auto text = ns::readFile(path);
    ASSERT_TRUE(text);
    EXPECT_EQ(ns::stringFrom(*text).rfind("<?xml", 0), 0u);

    // A value that cannot be written leaves the old file whole and no temporary behind.
    auto bad = Dictionary::create({{"list", Array::create({Value()})}});
    EXPECT_FALSE(ns::writePropertyList(bad, path));
    auto withObject = Dictionary::create({{"obj", std::make_shared<ns::Object>()}});
    EXPECT_FALSE(ns::writePropertyList(withObject, path));
    EXPECT_EQ(ns::readPropertyList(path), everyType());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    // Missing folder: failure, not a crash.
    EXPECT_FALSE(ns::writePropertyList(everyType(), (dir / "no/such/file.plist").string()));
    EXPECT_TRUE(ns::readPropertyList((dir / "missing.plist").string()).isNull());
}

// A binary fixture made with libplist's own API, independent of our conversion code.
TEST(Plist, ReadsBinaryMadeByLibplist) {
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "DeviceID", plist_new_string("213abc"));
    plist_dict_set_item(root, "count", plist_new_uint(static_cast<uint64_t>(-7)));
    plist_dict_set_item(root, "flag", plist_new_bool(1));
    plist_dict_set_item(root, "price", plist_new_real(12.75));
    plist_dict_set_item(root, "when", plist_new_date(0, 0));  // 2001-01-01 00:00:00 UTC
    plist_dict_set_item(root, "blob", plist_new_data("a\0b", 3));
    plist_t arr = plist_new_array();
    plist_array_append_item(arr, plist_new_string("x"));
    plist_array_append_item(arr, plist_new_dict());
    plist_dict_set_item(root, "items", arr);
    char* bin = nullptr;
    uint32_t n = 0;
    plist_to_bin(root, &bin, &n);
    ns::Data bytes(bin, bin + n);
    plist_to_bin_free(bin);
    plist_free(root);
    ASSERT_EQ(ns::stringFrom(ns::Data(bytes.begin(), bytes.begin() + 6)), "bplist");

    auto d = ns::propertyListFromData(bytes).dictionary();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->stringForKey("DeviceID"), "213abc");
    EXPECT_EQ(d->intForKey("count"), -7);
    EXPECT_TRUE(d->boolForKey("flag"));
    EXPECT_EQ(d->doubleForKey("price"), 12.75);
    EXPECT_EQ(d->objectForKey("when").date()->seconds, 978307200);
    EXPECT_EQ(*d->dataForKey("blob"), (ns::Data{'a', 0, 'b'}));
    auto items = d->arrayForKey("items");
    ASSERT_TRUE(items);
    EXPECT_EQ(items->stringAtIndex(0), "x");
    EXPECT_TRUE(items->dictionaryAtIndex(1));

    // Truncated or foreign bytes give null, never a crash.
    for (size_t cut : {size_t{0}, size_t{8}, bytes.size() / 2, bytes.size() - 1})
        EXPECT_TRUE(ns::propertyListFromData(ns::Data(bytes.begin(), bytes.begin() + cut)).isNull()) << cut;
    EXPECT_TRUE(ns::propertyListFromData(ns::dataFrom("not a plist")).isNull());
    EXPECT_TRUE(ns::propertyListFromData(ns::dataFrom("<plist><dict><key>a</key></plist>")).isNull());
}

// Dates with fractions of a second, either side of the reference date (2001-01-01 UTC), against Python's
// plistlib as the independent writer and reader. The binary form is a plist of the date alone, as plistlib
// writes it:
//   python3 -c 'import plistlib, datetime as d
//   print(plistlib.dumps(d.datetime(1999, 12, 31, 23, 59, 59, 750000), fmt=plistlib.FMT_BINARY).hex())'
// that is "bplist00", the date object (0x33, then the big-endian double of seconds since the reference
// date), its one-byte offset table and the trailer. The XML form holds the whole second the instant is in.
TEST(Plist, DatesWithFractionsMatchAnIndependentWriter) {
    struct Case {
        double seconds;      // since 1970
        const char* object;  // the binary date object
        const char* xml;     // plistlib's XML date
    } cases[] = {
        {1356987900.25, "3341b692357c400000", "2012-12-31T21:05:00Z"},
        {946684799.75, "33c17e285004000000", "1999-12-31T23:59:59Z"},
        {978307199.0, "33bff0000000000000", "2000-12-31T23:59:59Z"},
        {0.5, "33c1cd27e43fc00000", "1970-01-01T00:00:00Z"},
        {978307200.000001, "333eb0c6f7a0b5ed8d", "2001-01-01T00:00:00Z"},
    };
    auto bytes = [](const std::string& hex) {
        ns::Data d;
        for (size_t i = 0; i + 1 < hex.size(); i += 2) d.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
        return d;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        const ns::Data binary =
            bytes(std::string("62706c6973743030") + c.object + "08" + "00000000000001010000000000000001" +
                  "00000000000000000000000000000011");
        const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
                                "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n" +
                                "<plist version=\"1.0\">\n<date>" + c.xml + "</date>\n</plist>\n";
        Value read = ns::propertyListFromData(binary);
        ASSERT_EQ(read.type(), Value::Type::Date);
        EXPECT_NEAR(read.date()->seconds, c.seconds, 1e-6);
        read = ns::propertyListFromData(ns::Data(xml.begin(), xml.end()));
        ASSERT_EQ(read.type(), Value::Type::Date);
        EXPECT_EQ(read.date()->seconds, std::floor(c.seconds));

        auto ours = ns::dataFromPropertyList(Value(ns::Date{c.seconds}), ns::PlistFormat::Binary);
        ASSERT_TRUE(ours);
        EXPECT_EQ(*ours, binary);
        ours = ns::dataFromPropertyList(Value(ns::Date{c.seconds}), ns::PlistFormat::XML);
        ASSERT_TRUE(ours);
        EXPECT_EQ(std::string(ours->begin(), ours->end()), xml);
    }
}

TEST(Plist, ReadsHandWrittenXml) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>currency</key><dict><key>0</key><string>人民币</string></dict>
	<key>WTEntrustTradeTypes</key><array><string>0</string><integer>13</integer></array>
	<key>enabled</key><true/>
	<key>rate</key><real>0.5</real>
	<key>at</key><date>2012-12-31T21:05:00Z</date>
	<key>raw</key><data>AAH/</data>
</dict>
</plist>)";
    auto d = ns::propertyListFromData(ns::dataFrom(xml)).dictionary();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->dictionaryForKey("currency")->stringForKey("0"), "人民币");
    EXPECT_EQ(d->arrayForKey("WTEntrustTradeTypes")->intAtIndex(1), 13);
    EXPECT_TRUE(d->boolForKey("enabled"));
    EXPECT_EQ(d->floatForKey("rate"), 0.5f);
    EXPECT_EQ(d->objectForKey("at").date()->seconds, 1356987900);
    EXPECT_EQ(*d->dataForKey("raw"), (ns::Data{0, 1, 0xff}));
}

TEST(Plist, TextHoldingANulByteIsReadSafely) {
    // A damaged file may carry a NUL inside a text; reading it must not abort. The text ends at the NUL.
    const char xml[] = "<plist version=\"1.0\"><dict><key>k</key><string>a\0b</string></dict></plist>";
    auto d = ns::propertyListFromData(ns::Data(xml, xml + sizeof xml - 1)).dictionary();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->stringForKey("k"), "a");
}

// A binary property list of one dictionary {key: 1}, the key object given whole (marker and bytes).
std::string oneKeyDictionary(const std::string& keyObject) {
    const size_t keyAt = 8 + 3, valueAt = keyAt + keyObject.size(), tableAt = valueAt + 2;
    std::string f = "bplist00" + std::string("\xd1\x01\x02", 3) + keyObject + std::string("\x10\x01", 2);
    f += {char(8), char(keyAt), char(valueAt)};
    std::string trailer(32, '\0');
    trailer[6] = 1;               // offset size
    trailer[7] = 1;               // reference size
    trailer[15] = 3;              // objects
    trailer[31] = char(tableAt);  // where the offsets are
    return f + trailer;
}

TEST(Plist, BinaryKeyHoldingAZeroCharacterIsRefusedNotFatal) {
    // A damaged file whose dictionary key holds U+0000 in UTF-16: libplist aborts the process when such a
    // key is read, so the file is refused. The same key in ASCII the library reads up to the NUL.
    const std::string utf16 = oneKeyDictionary(std::string("\x62\x00" "a\x00\x00", 5));
    EXPECT_TRUE(ns::propertyListFromData(ns::Data(utf16.begin(), utf16.end())).isNull());
    const std::string ascii = oneKeyDictionary(std::string("\x52" "a\x00", 3));
    auto d = ns::propertyListFromData(ns::Data(ascii.begin(), ascii.end())).dictionary();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->intForKey("a"), 1);
    // Without the zero the UTF-16 key reads.
    const std::string plain = oneKeyDictionary(std::string("\x62\x00" "a\x00" "b", 5));
    d = ns::propertyListFromData(ns::Data(plain.begin(), plain.end())).dictionary();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->intForKey("ab"), 1);
}

TEST(Plist, TextThatIsNotUtf8IsNotWrittenAsABrokenBinary) {
    // An XML file may carry a text that is not UTF-8; the binary form cannot hold it and must refuse it
    // rather than answer bytes that no longer read back. XML keeps the bytes as they are.
    const std::string xml = "<plist version=\"1.0\"><dict><key>k</key><string>\xe1</string></dict></plist>";
    Value v = ns::propertyListFromData(ns::Data(xml.begin(), xml.end()));
    ASSERT_TRUE(v.dictionary());
    EXPECT_FALSE(ns::dataFromPropertyList(v, ns::PlistFormat::Binary));
    auto asXml = ns::dataFromPropertyList(v, ns::PlistFormat::XML);
    ASSERT_TRUE(asXml);
    EXPECT_EQ(ns::propertyListFromData(*asXml).dictionary()->stringForKey("k"), "\xe1");

    for (const char* bad : {"\xe1", "a\xc0\x80"}) {
        auto inKey = Dictionary::create();
        inKey->setObject(bad, 1);
        EXPECT_FALSE(ns::dataFromPropertyList(Value(inKey), ns::PlistFormat::Binary)) << "key";
        auto inArray = Array::create();
        inArray->addObject(std::string(bad));
        EXPECT_FALSE(ns::dataFromPropertyList(Value(inArray), ns::PlistFormat::Binary)) << "array";
    }
    // Valid multi-byte texts are still written and read back.
    auto ok = ns::dataFromPropertyList(Value(std::string("\xe8\x82\xa1\xf0\x9f\x98\x80")), ns::PlistFormat::Binary);
    ASSERT_TRUE(ok);
    Value back = ns::propertyListFromData(*ok);
    ASSERT_TRUE(back.string());
    EXPECT_EQ(*back.string(), "\xe8\x82\xa1\xf0\x9f\x98\x80");
}

struct Address : ns::Archivable {
    Address(std::string a, int p) : address(std::move(a)), port(p) {}
    std::string address;
    int port = 0;
    std::string archiveClassName() const override { return "WTTraderAddress"; }
    void encodeWithCoder(Dictionary& keys) const override {
        keys.setObject("Address", address);
        keys.setObject("Port", port);
    }
};

struct Trader : ns::Archivable {
    std::string name;
    std::vector<Address> addresses;
    std::string archiveClassName() const override { return "WTTrader"; }
    void encodeWithCoder(Dictionary& keys) const override {
        keys.setObject("Name", name);
        auto list = Array::create();
        for (auto& a : addresses) list->addObject(ns::archiveDictionary(a));
        keys.setObject("AddressList", list);
    }
};

TEST(Archive, NestedObjectsRoundTripAndClassIsChecked) {
    Trader t;
    t.name = "期货公司";
    t.addresses = {{"10.0.0.1", 8000}, {"trade.example", 443}};
    auto bytes = ns::archivedData(t);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(ns::stringFrom(ns::Data(bytes->begin(), bytes->begin() + 6)), "bplist");

    auto d = ns::unarchiveDictionary(*bytes, "WTTrader");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->stringForKey("Name"), "期货公司");
    auto list = d->arrayForKey("AddressList");
    ASSERT_EQ(list->count(), 2u);
    auto second = list->dictionaryAtIndex(1);
    EXPECT_TRUE(ns::isArchiveOf(second, "WTTraderAddress"));
    EXPECT_EQ(second->stringForKey("Address"), "trade.example");
    EXPECT_EQ(second->intForKey("Port"), 443);

    EXPECT_FALSE(ns::unarchiveDictionary(*bytes, "WTAccount"));
    EXPECT_FALSE(ns::unarchiveDictionary(ns::Data(bytes->begin(), bytes->end() - 3), "WTTrader"));
    EXPECT_FALSE(ns::unarchiveDictionary(*ns::dataFromPropertyList(Array::create({"WTTrader"})), "WTTrader"));
}

}  // namespace
