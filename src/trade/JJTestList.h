#pragma once
// Records of the fund risk questionnaire: a question with up to ten answers (reply 12077) and a risk
// band (reply 12079). Fixed form only: their WTHead/WTField lists stay null.
#include <cstdint>
#include <optional>
#include <string>

#include "trade/records.h"

// Answer k (1 to 10) has its text under tag 1360 + k and its score under tag 1370 + k.
#define WT_JJTestAnswers(X)                                                                                  \
    X(1361) X(1371) X(1362) X(1372) X(1363) X(1373) X(1364) X(1374) X(1365) X(1375) X(1366) X(1376) X(1367) \
    X(1377) X(1368) X(1378) X(1369) X(1379) X(1370) X(1380)
#define WT_JJTEST_ANSWER_DECL(t) std::optional<std::string> str##t;

class JJTestList : public WTRecord {
public:
    std::optional<std::string> str1360;  // the question
    std::optional<std::string> str1381;  // the number of answers, as decimal text
    WT_JJTestAnswers(WT_JJTEST_ANSWER_DECL)
    // The answers' texts and scores in answer order; null unless the count is 1 to 10.
    std::optional<WTTextList> TestTitle;
    std::optional<WTTextList> TestValue;
    // The answer the customer chose (from 0).
    int32_t answerIndex = 0;

    const std::string* get1360String() const { return str1360 ? &*str1360 : nullptr; }
    const std::string* get1381String() const { return str1381 ? &*str1381 : nullptr; }
    const WTTextList* getTitle() const { return TestTitle ? &*TestTitle : nullptr; }
    const WTTextList* getValue() const { return TestValue ? &*TestValue : nullptr; }

    bool setTag(int tag, const std::string& value) override;
    // Builds TestTitle and TestValue from the stored fields; the decoder calls it once all fields of
    // the question are stored. An answer that lacks its text or its score is left out of both lists,
    // so the two always have the same length.
    void buildAnswerLists();
};
#undef WT_JJTEST_ANSWER_DECL

#define WT_JJBZList(X) X(1322) X(1336) X(1354) X(1355)
// One risk band: type code, type name, and the lowest and highest score of the band.
class JJBZList : public WTRecord {
public:
    WT_JJBZList(WT_TAG_DECL)
    bool setTag(int tag, const std::string& value) override {
        WT_JJBZList(WT_TAG_SET)
        return false;
    }
    // Whether the score lies in the band, both bounds included and read as integers.
    bool containsScore(int score) const;
};
