/*
 * Puts the risk questions to the customer one at a time, adds up the points of his answers and
 * offers him the level whose score range contains the total. Accepting, refusing or going back
 * each leads to a result being sent with request12068, and its reply moves on to the second page
 * here, which shows the level, the score and the broker's table of levels. The two pages share
 * their data through the trade engine: JJDFSTR holds the level's code, JJVALUE the score and
 * JJBZ12078 the levels. The levels must have come before the last question is answered, or no
 * rating can be made.
 */
#include "funds/WTFundRiskAssessmentViewController.h"

#include "foundation/notification_center.h"
#include "foundation/number.h"
#include "graphics/font.h"
#include "graphics/text.h"
#include "trade/TradeDataEngine.h"
#include "trade/session.h"
#include "trade_kit/WTEngineText.h"
#include "trade_kit/WTFormPanel.h"
#include "trade_kit/WTPageProtocols.h"
#include "funds/WTQuizAnswerCell.h"
#include "trade_kit/WTStyle.h"
#include "trade_kit/WTTexts.h"
#include "trade_kit/WTViewController.h"

namespace {

constexpr double kAnswerFontSize = 18;
// The cell's layout and the row height both subtract this, and they must agree: a row measured for
// more room than the label gets would be too low for its text.
constexpr double kAnswerIndent = 40;  // the tick's room left of the answer

// An answer row whose text takes the row's whole height, on as many lines as it needs.
class WTAnswerCell : public WTQuizAnswerCell {
public:
    // "Cell" is the identifier cellForRowAtIndexPath asks the table for. With a different one here
    // no cell would be found for reuse.
    WTAnswerCell() : WTQuizAnswerCell(ui::TableViewCellStyle::Default, "Cell") {
        // On the page's own background, as the table is.
        setBackgroundColor(cg::kClear);
        contentView()->setBackgroundColor(cg::kClear);
        textLabel()->setBackgroundColor(cg::kClear);
        // Zero lifts the limit on lines, so a long answer wraps within the height that
        // heightForRowAtIndexPath gave its row.
        textLabel()->setNumberOfLines(0);
        textLabel()->setTextColor(kWTLightText);
    }
    void layoutSubviews() override {
        // The base class lays out first, and the label's frame is then replaced; in the other
        // order the base could undo it. In a content view 540 wide the label starts at 40 and is
        // 500 wide.
        WTQuizAnswerCell::layoutSubviews();
        const cg::Rect b = contentView()->bounds();
        textLabel()->setFrame(cg::Rect(b.origin.x + kAnswerIndent, 0, b.width() - kAnswerIndent, b.height()));
    }
};

// The text's points as printf would write "%d".
std::string decimal(int v) { return std::to_string(v); }

// The level the app keeps when no answers are committed (保守型), as he is told.
constexpr int kDefaultLevel = 1;
// The same level as kDefaultLevel, as the text the engine keeps. The number finds the level in the
// broker's list, so the two must be changed together.
const std::string kDefaultLevelCode = "1";

// A field the record does not have (null) reads as empty text.
std::string textOf(const std::string* v) { return v ? *v : std::string(); }

// The broker's risk levels (12078 of kind "1"), into the engine's JJBZ12078.
WTRequest levelsQuery(std::function<void(const WTOutcome&)> onReply) {
    // Both pages ask for the levels through this, each with its own work to do on the reply. The
    // reply handler is moved into the request, which may outlive this call.
    return {.send = [] { return WTEngine().request12078("1"); },
            .onReply = std::move(onReply),
            .replacesEarlier = true};
}

}  // namespace

WTFundRiskAssessmentViewController::WTFundRiskAssessmentViewController()
    // A level is named by its code's value, as the information page matches it; an answer by its letter.
    : level_([](const ns::Ref<JJBZList>& l) { return l ? ns::intValue(textOf(l->get1322String())) : -1; }, Levels::noItem),
      answer_([](const Answer& a) { return a.letter; }) {
    setTitle(WTLocalized("基金风险测评"));
    // Keeps the ticks in step with the choice, however it changed. Cells on screen are corrected
    // in place; a row that comes into view later gets its tick in cellForRowAtIndexPath. With no
    // choice, at is empty and every visible tick goes off. The list does not exist before
    // loadView, hence the first test.
    answer_.onChange([this](const Answer*, bool) {
        if (!_OptionList) return;
        const auto at = answer_.placeShown();
        for (ui::TableViewCell* cell : _OptionList->visibleCells()) {
            auto path = _OptionList->indexPathForCell(cell);
            if (auto* a = dynamic_cast<WTQuizAnswerCell*>(cell)) a->checkState(path && at && size_t(path->row) == *at);
        }
    });
    // The steps are defined once here and queued by requestQuizsAndScoring at each appearance.
    quizStep_ = trade_.defineStep("requestQueueGetQuizs", [this](const std::optional<ns::Value>&) {
        trade_.ask({.send = [] { return WTEngine().request12076("0", "50"); },
                     .onReply =
                         [this](const WTOutcome&) {
                             // The questions being answered are not replaced under him: a second answer changes
                             // nothing of his answers, his place or his score. (So an ask made again need not give
                             // up the earlier: the first answer that comes serves, the same questions.)
                             if (!_QuizsData.empty()) return;
                             // The elements are references to the question records, so the
                             // answerIndex that setCurrentQuizAnswer writes is what answersText
                             // reads back at the end. An empty reply leaves the list empty, and
                             // the questions are asked for again at the next appearance.
                             _QuizsData = WTEngine().JJTEST12076;
                             _QuizIndex = 0;
                             showQuizOfIndex(0);
                         }});
    });
    // The levels land in the engine, where the scoring reads them.
    scoringStep_ = trade_.defineStep("requestQueueGetScoring", [this](const std::optional<ns::Value>&) {
        trade_.ask(levelsQuery([this](const WTOutcome&) { level_.take(WTEngine().JJBZ12078); }));
    });
}

WTFundRiskAssessmentViewController::~WTFundRiskAssessmentViewController() {
    // The spinner is made in loadView, so a page that was never shown has none to stop.
    if (_IndicatorView) _IndicatorView->stopAnimating();
}

void WTFundRiskAssessmentViewController::loadView() {
    auto page = makePageView();
    setView(page);
    const double W = page->bounds().width(), H = page->bounds().height();

    _MenuBar = std::make_shared<ui::Toolbar>(cg::Rect(0, 0, W, kBarHeight));
    _MenuBar->setBarStyle(ui::BarStyle::Black);
    _MenuBar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    // The page owns the bar items and the items own this handler. A strong reference here would
    // close the circle and the page would never be freed.
    ns::Weak<WTFundRiskAssessmentViewController> weak = ns::self(this);
    auto click = [weak](ui::BarButtonItem& item) { if (auto p = weak.lock()) p->onBtnItemClick(item.tag()); };
    backItem_ = std::make_shared<ui::BarButtonItem>(WTLocalized("返回"), ui::BarButtonItemStyle::Bordered, click);
    backItem_->setWidth(kItemWidth);
    backItem_->setTag(0);
    auto space = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::FlexibleSpace);
    // onBtnItemClick acts on tags 0 and 1; -1 keeps the spacer apart from both.
    space->setTag(-1);
    nextItem_ = std::make_shared<ui::BarButtonItem>(WTLocalized("下一题目"), ui::BarButtonItemStyle::Bordered, click);
    nextItem_->setWidth(kItemWidth);
    nextItem_->setTag(1);
    _MenuBar->setItems({backItem_, space, nextItem_});
    page->addSubview(_MenuBar);

    _QuizLab = std::make_shared<ui::Label>(cg::Rect(kLabelInset, kBarHeight, W - 2 * kLabelInset, kLabelHeight));
    _QuizLab->setNumberOfLines(3);
    _QuizLab->setTextAlignment(cg::TextAlignment::Center);
    _QuizLab->setFont(cg::Font::boldSystemFont(18));
    _QuizLab->setTextColor(kWTLightText);
    _QuizLab->setBackgroundColor(cg::kClear);
    _QuizLab->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    page->addSubview(_QuizLab);

    // The answers take all the height that the bar and the question's label leave.
    const double top = kBarHeight + kLabelHeight;
    _OptionList = std::make_shared<ui::TableView>(cg::Rect(0, top, W, H - top), ui::TableViewStyle::Plain);
    _OptionList->setBackgroundColor(cg::kClear);
    _OptionList->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    _OptionList->setScrollEnabled(false);
    _OptionList->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    _OptionList->setDataSource(WTWeakAs<ui::TableViewDataSource>(this));
    _OptionList->setDelegate(WTWeakAs<ui::TableViewDelegate>(this));
    page->addSubview(_OptionList);

    _IndicatorView = WTAddSpinner(*page);
    trade_.setSpinner(_IndicatorView);
}

void WTFundRiskAssessmentViewController::viewDidLoad() {
    WTViewController::viewDidLoad();
    _QuizsData.clear();
    _Options.clear();
    // -1 stands for no question yet: setCurrentQuizAnswer then scores 0. The first reply with
    // questions moves it to 0.
    _QuizIndex = -1;
    _Point = 0;
    answer_.clear();
}

void WTFundRiskAssessmentViewController::viewWillAppear(bool animated) {
    WTViewController::viewWillAppear(animated);
    trade_.appear();
    requestQuizsAndScoring();
}

void WTFundRiskAssessmentViewController::viewWillDisappear(bool animated) {
    WTViewController::viewWillDisappear(animated);
    trade_.disappear();
}

// ---- requests ----------------------------------------------------------------------------------------

void WTFundRiskAssessmentViewController::requestQuizsAndScoring() {
    // Shown again, the page goes on with the questions he is answering; they are asked until they came.
    if (_QuizsData.empty()) trade_.addStep(quizStep_);
    // The levels are asked for at each appearance, also when the questions are kept, so that the
    // rating at the end uses the latest ones received.
    trade_.addStep(scoringStep_);
}

// ---- the questions -----------------------------------------------------------------------------------

void WTFundRiskAssessmentViewController::showQuizOfIndex(int index) {
    // An index outside the list leaves the question on screen as it is. This also covers an empty
    // reply, for which index 0 is already too high.
    if (index < 0 || size_t(index) >= _QuizsData.size()) return;
    const JJTestList& quiz = *_QuizsData[size_t(index)];
    _QuizLab->setText(quiz.get1360String() ? *quiz.get1360String() : "");
    _Options = quiz.getTitle() ? *quiz.getTitle() : std::vector<std::string>();
    // Each question starts with its first answer ticked.
    std::vector<Answer> answers;
    // The letter is the place in the list counted from 'A': three answers become A, B and C.
    // setCurrentQuizAnswer turns it back into a row.
    for (size_t i = 0; i < _Options.size(); ++i) answers.push_back({char('A' + i)});
    // The letters begin again at 'A' with each question, so a 'C' chosen in the last one would
    // name an answer of this one too. Clearing first drops that choice.
    answer_.clear();
    answer_.take(std::move(answers));
    // Comes last because the row count, heights and ticks are read from _Options and answer_,
    // which must both belong to the new question by then.
    _OptionList->reloadData();
}

void WTFundRiskAssessmentViewController::setSelectedIndex(int row) {
    // A row that cannot be chosen takes the tick away altogether instead of leaving the earlier
    // answer chosen. The negative test must come before the cast, which would turn -1 into a huge
    // number.
    if (row < 0 || !answer_.chooseAt(size_t(row))) answer_.chooseNone();
}

// Gives -1 when nothing is chosen; no row has that number, so no cell is ticked.
int WTFundRiskAssessmentViewController::selectedRow() const {
    const auto at = answer_.placeShown();
    return at ? int(*at) : -1;
}

int WTFundRiskAssessmentViewController::numberOfRowsInSection(ui::TableView&, int) { return int(_Options.size()); }

ns::Ref<ui::TableViewCell> WTFundRiskAssessmentViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                       ui::IndexPath path) {
    // A reused cell still carries another row's text and tick, so both are set below whether the
    // cell is new or not.
    auto cell = std::dynamic_pointer_cast<WTQuizAnswerCell>(table.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = std::make_shared<WTAnswerCell>();
    const std::string text = path.row >= 0 && size_t(path.row) < _Options.size() ? _Options[size_t(path.row)] : "";
    cell->setTitle(text);
    cell->textLabel()->setText(text);
    cell->checkState(path.row == selectedRow());
    return cell;
}

double WTFundRiskAssessmentViewController::heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    const double standard = table.rowHeight();
    if (path.row < 0 || size_t(path.row) >= _Options.size()) return standard;
    const double w = cg::measureText(_Options[size_t(path.row)], *cg::Font::boldSystemFont(kAnswerFontSize)).width;
    const double W = table.bounds().width();
    // An answer that fits on one line beside the indent keeps the standard height. The second test
    // guards the division below: a table no wider than the indent would make the divisor zero or
    // negative.
    if (w + kAnswerIndent <= W || W <= kAnswerIndent) return standard;
    // Whole lines filled, plus one for the rest. With a table 540 wide each line has 500: a text
    // measuring 1200 gives int(2.4) + 1 = 3 standard heights. An exact multiple gets a spare line,
    // 1000 also giving 3.
    return (int(w / (W - kAnswerIndent)) + 1) * standard;
}

void WTFundRiskAssessmentViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // Only the choice is changed here; the onChange handler set in the constructor redraws the
    // ticks. The table's own highlight is then taken off, since the tick marks the answer.
    setSelectedIndex(path.row);
    table.deselectRowAtIndexPath(path, true);
}

// ---- answering ---------------------------------------------------------------------------------------

int WTFundRiskAssessmentViewController::setCurrentQuizAnswer() {
    // With no answer chosen or no current question nothing is stored and the score does not
    // change.
    const Answer* answer = answer_.chosen();
    if (!answer || _QuizIndex < 0 || size_t(_QuizIndex) >= _QuizsData.size()) return 0;
    JJTestList& quiz = *_QuizsData[size_t(_QuizIndex)];
    const int row = answer->letter - 'A';
    quiz.answerIndex = row;
    const WTTextList* points = quiz.getValue();
    // The points stand in the same order as the answers: letter 'C' is row 2 and takes the third
    // entry. An answer without an entry counts 0.
    return points && size_t(row) < points->size() ? ns::intValue((*points)[size_t(row)]) : 0;
}

void WTFundRiskAssessmentViewController::onBtnItemClick(int tag) {
    if (tag == 0) {
        // "返回" sends the default result: an answer that comes after the page or the session went sends nothing.
        _CancelQuizAlert = WTConfirmAlert::show(
            WTLocalized("提示信息"),
            WTLocalized("尊敬的客户: 系统默认您目前的基金风险承受类型为：保守型，您可以通过重新答题来对此类型进行调整，以便与您的风险承受类型相吻合。"),
            WTLocalized("返回"), "", nullptr, whileShown([](WTFundRiskAssessmentViewController& page) { page.quizCancelled(); }));
        return;
    }
    if (tag != 1) return;
    // The points are taken before the index moves, because setCurrentQuizAnswer works on the
    // question at _QuizIndex. With five questions, answering the fourth makes the index 4, which
    // shows the last one and renames the button; the next tap makes it 5 and ends the quiz.
    // Further taps move it past the count and do nothing more, as neither branch matches.
    _Point += setCurrentQuizAnswer();
    _QuizIndex += 1;
    const int count = int(_QuizsData.size());
    if (_QuizIndex < count) {
        showQuizOfIndex(_QuizIndex);
        if (_QuizIndex == count - 1) nextItem_->setTitle(WTLocalized("确定"));
    } else if (_QuizIndex == count) {
        quizsDidFinished();
    }
}

void WTFundRiskAssessmentViewController::quizsDidFinished() {
    TradeDataEngine& e = WTEngine();
    const JJBZList* level = nullptr;
    // The loop runs to the end, so if several ranges contain the score the last one listed is
    // taken.
    for (const auto& l : e.JJBZ12078)
        if (l && l->containsScore(_Point)) level = l.get();
    // Without a matching level, as when the levels have not come, the customer is told so and
    // nothing is sent; the level and score in the engine stay as they were.
    if (!level) {
        WTShowAlert(WTLocalized("提示信息"), WTLocalized("未取到风险等级标准，无法进行风险评级"), WTLocalized("确定"));
        return;
    }
    const std::string code = textOf(level->get1322String()), name = textOf(level->get1336String());
    // Set before the customer answers, because commitFinishedResult reads the level's code from
    // here when he accepts. If he refuses, resultRefused puts the default code in its place.
    e.JJDFSTR = code;
    e.JJVALUE = decimal(_Point);
    const std::string text = "尊敬的客户，\n您的基金风险承受能力测评得分为：" + decimal(_Point) +
                             "，\n，您的基金风险承受类型为：(" + code + ")" + name +
                             "\n选择“接受”完成本次测评，选择“取消”拒绝接受测评结果。\n";
    // Both answers send a result: one that comes after the page or the session went sends nothing.
    _CommitAlert = WTConfirmAlert::show(
        WTLocalized("基金风险承受能力测评"), text, WTLocalized("取消"), WTLocalized("接受"),
        whileShown([](WTFundRiskAssessmentViewController& page) { page.commitFinishedResult(page._QuizIndex); }),
        whileShown([](WTFundRiskAssessmentViewController& page) { page.resultRefused(); }));
}

std::function<void()> WTFundRiskAssessmentViewController::whileShown(
    std::function<void(WTFundRiskAssessmentViewController&)> answer) {
    // The alert can outlive the page, so it holds the page weakly. While the answer runs, the
    // locked reference keeps the page alive; once the page is gone the customer is told that his
    // result was not sent.
    ns::Weak<WTFundRiskAssessmentViewController> weak = ns::self(this);
    return [weak, answer = std::move(answer)] {
        if (auto page = weak.lock()) return answer(*page);
        WTShowAlert(WTLocalized("提示信息"), WTNotSentWords(WTNotSentWhy::PageClosed, WTLocalized("测评结果")),
                    WTLocalized("返回"));
    };
}

std::string WTFundRiskAssessmentViewController::answersText(const std::vector<ns::Ref<JJTestList>>& questions, int n,
                                                            int point) {
    // Layout: the number of questions, each answer's letter with its points, then the total. Two
    // questions answered A for 5 points and C for 3 give "2,A(5);C(3);,8, ,". The points go in as
    // the broker's own text, and the brackets stay empty when an answer has none.
    std::string text = decimal(n) + ",";
    for (int i = 0; i < n && size_t(i) < questions.size(); ++i) {
        const JJTestList& q = *questions[size_t(i)];
        const WTTextList* points = q.getValue();
        const bool known = points && q.answerIndex >= 0 && size_t(q.answerIndex) < points->size();
        text += char('A' + q.answerIndex);
        text += "(" + (known ? (*points)[size_t(q.answerIndex)] : std::string()) + ");";
    }
    return text + "," + decimal(point) + ", ,";
}

void WTFundRiskAssessmentViewController::commitFinishedResult(int answered) {
    if (answered <= 0) return commitDefaultResult();
    // _QuizIndex is passed in as the number answered and can run past the last question, so it is
    // held to the size of the list.
    const int n = std::min(answered, int(_QuizsData.size()));
    TradeDataEngine& e = WTEngine();
    // All answered: the level he was offered and accepted. Fewer: the default level, which the app keeps then.
    std::string level = e.JJDFSTR;
    // Answers to only part of the questions are still sent, but with the default level, since
    // their total does not rate him.
    if (n < int(_QuizsData.size())) {
        level = defaultLevelCode();
        e.JJDFSTR = kDefaultLevelCode;
    }
    commitResult(std::string(wtCutText(answersText(_QuizsData, n, _Point), 1023)), std::string(wtCutText(level, 99)));
}

std::string WTFundRiskAssessmentViewController::defaultLevelCode() {
    // The broker's latest levels, wherever they list the default level; without it no level is named.
    level_.take(WTEngine().JJBZ12078);
    // The list is searched by the code's number, but the code returned is the broker's own text: a
    // level listed as "01" is found as 1 and sent as "01". This can therefore differ from
    // kDefaultLevelCode, which is what the engine keeps.
    return level_.choose(kDefaultLevel) ? textOf((*level_.chosen())->get1322String()) : "";
}

void WTFundRiskAssessmentViewController::commitDefaultResult() {
    // The level he is told of goes (保守型, the code the app keeps); a list without it is taken as no levels.
    const std::string level = defaultLevelCode();
    // In the layout of answersText this says no questions and a score of 0. The points gathered so
    // far are not sent. When the list has no default level, both texts go out empty.
    commitResult(level.empty() ? "" : "0,,0,,", std::string(wtCutText(level, 99)));
}

void WTFundRiskAssessmentViewController::commitResult(const std::string& answers, const std::string& level) {
    // The customer has already answered the page's own alert on each path that leads here, so the
    // step gets the result as confirmed.
    result_.sendAsConfirmed("基金风险承受能力测评", {answers, level});
}

WTConfirmedKind WTFundRiskAssessmentViewController::resultKind() {
    // The function number must be the one resultRequest sends with; the texts are the words in
    // which the customer is told of the outcome.
    return {.functions = {12068},
            .what = WTLocalized("测评结果"),
            .lookIn = WTLocalized(WTResultPage::FundRiskLevel),
            .successWords = [](const WTOutcome&) { return WTLocalized("测评结果已提交。"); }};
}

WTRequest WTFundRiskAssessmentViewController::resultRequest(const Result& r) {
    ns::Weak<WTFundRiskAssessmentViewController> weak = ns::self(this);
    // The texts are copied into the request, so it does not depend on the page's state when it is
    // sent.
    return {.send = [r] { return WTEngine().request12068("0", r.answers, r.level); },
            .onReply =
                [weak](const WTOutcome&) {
                    // Set whether or not the page still exists, as the result has been taken by
                    // then; moving to the information page needs the page itself.
                    WTEngine().Fun11101No1580 = "1";
                    if (auto p = weak.lock()) p->loadRiskInfoPage();
                }};
}

void WTFundRiskAssessmentViewController::loadRiskInfoPage() {
    auto info = ns::Dictionary::create();
    info->setObject(kWTPageName, "FundRiskInfo");
    // Switching pages may drop the last reference to this one while the notification is being
    // delivered, so one is held until the post returns.
    auto keep = shared_from_this();
    ns::NotificationCenter::Default().post(WTLoadSpecifiedPageNotification, this, info);
}

void WTFundRiskAssessmentViewController::resultRefused() {
    TradeDataEngine& e = WTEngine();
    e.JJDFSTR = kDefaultLevelCode;
    // The score he reached is kept beside the default level, and the information page shows the
    // two together, although the result sent carries a score of 0.
    e.JJVALUE = decimal(_Point);
    commitDefaultResult();
}

void WTFundRiskAssessmentViewController::quizCancelled() {
    commitDefaultResult();
    TradeDataEngine& e = WTEngine();
    e.JJDFSTR = kDefaultLevelCode;
    // _Point holds the questions passed so far: going back after two answers worth 3 and 5 leaves
    // "8" here. The answer ticked on the current question is not counted, since its points are
    // added on the next button.
    e.JJVALUE = decimal(_Point);
}

// ---- the information page ----------------------------------------------------------------------------

WTFundRiskInfoViewController::WTFundRiskInfoViewController() { setTitle(WTLocalized("基金风险信息查询")); }

void WTFundRiskInfoViewController::loadView() {
    auto page = makePageView();
    setView(page);
    const double W = page->bounds().width(), H = page->bounds().height();
    _TitleLab = std::make_shared<ui::Label>(cg::Rect(0, 50, W, 38));
    _TitleLab->setFont(cg::Font::boldSystemFont(22));
    _TitleLab->setTextColor(kWTLightText);
    _TitleLab->setTextAlignment(cg::TextAlignment::Center);
    _TitleLab->setBackgroundColor(cg::kClear);
    _TitleLab->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    page->addSubview(_TitleLab);
    // The title's top and height plus a gap of 10 put the text at 98; a change to the title's
    // frame must be made here as well.
    const double top = 50 + 38 + 10;
    _ContentTextView = std::make_shared<ui::TextView>(cg::Rect(0, top, W, H - top));
    _ContentTextView->setEditable(false);
    _ContentTextView->setFont(cg::Font::systemFont(18));
    _ContentTextView->setTextColor(kWTLightText);
    _ContentTextView->setTextAlignment(cg::TextAlignment::Center);
    _ContentTextView->setBackgroundColor(cg::kClear);
    _ContentTextView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    page->addSubview(_ContentTextView);
    _IndicatorView = WTAddSpinner(*page);
    trade_.setSpinner(_IndicatorView);
}

void WTFundRiskInfoViewController::viewWillAppear(bool animated) {
    WTViewController::viewWillAppear(animated);
    trade_.appear();
    // The text is built when the reply comes and not before, so it uses the new levels and
    // whatever level and score the engine holds at that moment.
    trade_.ask(levelsQuery([this](const WTOutcome&) { showRiskInfoMsg(); }));
}

void WTFundRiskInfoViewController::viewWillDisappear(bool animated) {
    WTViewController::viewWillDisappear(animated);
    trade_.disappear();
}

std::string WTFundRiskInfoViewController::brokerName() {
    const auto phone = WTEngine().verifiedPhone();
    // Without a verified phone the name is empty, and the text simply runs on without it.
    return phone ? phone->qsname : "";
}

std::string WTFundRiskInfoViewController::riskInfoText(const std::string& level, const std::string& score,
                                                       const std::vector<ns::Ref<JJBZList>>& levels,
                                                       const std::string& broker) {
    auto text = [](const std::string* v) { return v ? *v : std::string(); };
    std::string out;
    // No level means no rating to show: both lines stay blank and the score passed in is not used.
    if (level.empty()) {
        out = "当前风险评价类型：\n当前风险评价得分：\n\n";
    } else if (level.find("null") != std::string::npos) {
        out = "当前风险评价类型：" + level + "\n当前风险评价得分：" + score + "\n\n";
    } else {
        // With an empty list the line for the type is left out and the score comes first. If there
        // are levels but none matches, the line stands with nothing after it.
        if (!levels.empty()) {
            const JJBZList* match = nullptr;
            // Codes are compared as numbers, so "1" and "01" are the same level; the first match
            // is kept. Level "1" with score "8" gives "(1) 保守型" on the type line, if that is the
            // name listed, and 8 on the next.
            for (const auto& l : levels)
                if (!match && l && ns::intValue(textOf(l->get1322String())) == ns::intValue(level)) match = l.get();
            out = match ? "当前风险评价类型：(" + text(match->get1322String()) + ") " + text(match->get1336String()) + "\n"
                        : "当前风险评价类型：\n";
        }
        out += "当前风险评价得分：" + score + "\n\n";
    }
    out += "得分区间－说明：基金投资人的测评分值区间及风险类型对应表如下所示：\n";
    // One line for each level, its name followed by the two ends of its range: with the ends "0"
    // and "20" it reads "保守型:0-20". Null entries are passed over.
    for (const auto& l : levels)
        if (l) out += "得分区间--" + text(l->get1336String()) + ":" + text(l->get1354String()) + "-" + text(l->get1355String()) + "\n";
    out += "\n\n参考投资比例－说明：" + broker;
    out += "根据每个类型基金投资人对应的基金风险等级，建议您在做基金投资时，参考如下投资比例来分配。\n\n";
    for (const auto& l : levels)
        if (l) out += "参考投资比例－" + text(l->get1336String()) + "客户：\n";
    return out;
}

void WTFundRiskInfoViewController::showRiskInfoMsg() {
    const TradeDataEngine& e = WTEngine();
    _TitleLab->setText(WTLocalized("风险信息查询"));
    // All but the broker's name is read straight from the engine, where the questionnaire page
    // left the level and the score.
    _ContentTextView->setText(riskInfoText(e.JJDFSTR, e.JJVALUE, e.JJBZ12078, brokerName()));
}
