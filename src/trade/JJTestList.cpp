/*
 * Stores questionnaire fields by tag, pairs answer texts with scores, and tests a score against a
 * band.
 */
#include "trade/JJTestList.h"

#include "foundation/number.h"

bool JJTestList::setTag(int tag, const std::string& value) {
    WT_TAG_SET(1360)
    WT_TAG_SET(1381)
    WT_JJTestAnswers(WT_TAG_SET)
    return false;
}

void JJTestList::buildAnswerLists() {
    const std::optional<std::string>* texts[] = {&str1361, &str1362, &str1363, &str1364, &str1365,
                                                 &str1366, &str1367, &str1368, &str1369, &str1370};
    const std::optional<std::string>* values[] = {&str1371, &str1372, &str1373, &str1374, &str1375,
                                                  &str1376, &str1377, &str1378, &str1379, &str1380};
    // A missing count reads as 0 and leaves both lists untouched.
    int n = str1381 ? ns::intValue(*str1381) : 0;
    if (n < 1 || n > 10) return;
    WTTextList titles, scores;
    for (int k = 0; k < n; ++k) {
        // With a count of 3 and no 1372, answers 1 and 3 remain, at indexes 0 and 1.
        if (!*texts[k] || !*values[k]) continue;
        titles.push_back(**texts[k]);
        scores.push_back(**values[k]);
    }
    TestTitle = std::move(titles);
    TestValue = std::move(scores);
}

bool JJBZList::containsScore(int score) const {
    // A missing bound counts as 0, so with both missing only score 0 fits.
    int low = str1354 ? ns::intValue(*str1354) : 0;
    int high = str1355 ? ns::intValue(*str1355) : 0;
    return low <= score && score <= high;
}
