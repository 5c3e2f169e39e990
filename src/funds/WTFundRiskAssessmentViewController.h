#pragma once
// The risk-tolerance questionnaire ("FundRiskAssessment") and the risk information page ("FundRiskInfo").
//
// The questionnaire loads its questions (12076) and the broker's risk levels (12078), one after the
// other as steps of the page kit's requester, then shows one question at a time with its answers, the first one
// ticked. "下一题目" scores the ticked answer and moves on ("确定" on the last question); after the last,
// the level whose score band holds the total (the last such level) is offered: "接受" commits the answers
// (12068), "取消" commits the default result. "返回" leaves with the default result. The default result names the
// level he is told of, 保守型 (code "1", which the app keeps), wherever the broker's latest levels list it; levels
// without it are taken as no levels (nothing is named). The customer's answer on
// those alerts is the result's confirmation: one result at a time goes, in its turn (WTConfirmedStep). Once
// committed the customer has an assessment on record and the information page opens. Shown again (the
// trade window covered and uncovered), it goes on where he was: the questions he is answering are neither
// asked again nor replaced by a later answer, so that his answers and his score stay his.
//
// The information page asks for the levels (12078) and shows the customer's level and score with the
// table of levels. A refusal of any of their requests shows the server's words and ends the spinner; the
// page can ask again.
#include <string>
#include <vector>

#include "trade/JJTestList.h"
#include "trade_kit/WTChoice.h"
#include "trade_kit/WTConfirmedStep.h"
#include "trade_kit/WTPageRequester.h"
#include "trade_kit/WTViewController.h"
#include "uikit/activity_indicator.h"
#include "uikit/alert_view.h"
#include "uikit/label.h"
#include "uikit/table_view.h"
#include "uikit/text_view.h"
#include "uikit/toolbar.h"

class WTFundRiskAssessmentViewController : public WTViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate {
public:
    static constexpr double kBarHeight = 44, kLabelInset = 20, kLabelHeight = 90, kItemWidth = 80;

    WTFundRiskAssessmentViewController();
    ~WTFundRiskAssessmentViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The questions (12076), then the levels (12078), as two steps.
    void requestQuizsAndScoring();

    void showQuizOfIndex(int index);
    void setSelectedIndex(int row);
    // The toolbar's buttons: tag 0 "返回", tag 1 "下一题目".
    void onBtnItemClick(int tag);
    // Records the ticked answer of the question shown; its points (0 when none is recorded).
    int setCurrentQuizAnswer();
    void quizsDidFinished();
    void commitFinishedResult(int answered);
    void commitDefaultResult();
    void loadRiskInfoPage();

    // The answers text of the first n questions: "n," then "%c(%@);" per question (its answer's letter and
    // points), then ",%d, ," with the score.
    static std::string answersText(const std::vector<ns::Ref<JJTestList>>& questions, int n, int point);

    int numberOfRowsInSection(ui::TableView&, int section) override;
    ns::Ref<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    int quizIndex() const { return _QuizIndex; }
    int point() const { return _Point; }
    // The answer ticked on the question shown; -1 for none.
    int selectedRow() const;
    const std::vector<std::string>& options() const { return _Options; }
    ui::Label* quizLabel() const { return _QuizLab.get(); }
    ui::TableView* optionList() const { return _OptionList.get(); }
    ui::BarButtonItem* nextItem() const { return nextItem_.get(); }
    ui::BarButtonItem* backItem() const { return backItem_.get(); }
    ui::ActivityIndicatorView* indicatorView() const { return _IndicatorView.get(); }

private:
    // A result as committed (12068): the answers text and the level code.
    struct Result {
        std::string answers, level;
    };
    // The answers of the questionnaire's alerts: the score refused ("取消"), the questionnaire left ("返回").
    void resultRefused();
    void quizCancelled();
    // An alert's answer that runs while the page lives; once it is gone, the customer is told nothing was sent.
    std::function<void()> whileShown(std::function<void(WTFundRiskAssessmentViewController&)> answer);
    // Sends the result in its turn; its reply opens the information page.
    void commitResult(const std::string& answers, const std::string& level);
    // The code of the default level in the broker's latest levels; "" when they lack it.
    std::string defaultLevelCode();
    WTRequest resultRequest(const Result& result);

    std::vector<ns::Ref<JJTestList>> _QuizsData;
    std::vector<std::string> _Options;
    int _QuizIndex = -1;
    int _Point = 0;
    // The broker's risk levels (12078), by their code's value.
    using Levels = WTChoice<ns::Ref<JJBZList>, int>;
    Levels level_;
    // The answers of the question shown, by letter; the one ticked.
    struct Answer {
        char letter;
    };
    WTChoice<Answer, char> answer_;
    ns::Weak<ui::AlertView> _CommitAlert, _CancelQuizAlert;
    ns::Ref<ui::Toolbar> _MenuBar;
    ns::Ref<ui::BarButtonItem> backItem_, nextItem_;
    ns::Ref<ui::Label> _QuizLab;
    ns::Ref<ui::TableView> _OptionList;
    ns::Ref<ui::ActivityIndicatorView> _IndicatorView;
    WTPageRequester trade_;
    WTStep quizStep_, scoringStep_;
    // What it sends, and how the customer's words name it.
    static WTConfirmedKind resultKind();
    WTConfirmedStep<Result> result_{trade_, resultKind(), [this](const Result& r) { return resultRequest(r); }};
};

class WTFundRiskInfoViewController : public WTViewController {
public:
    WTFundRiskInfoViewController();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void showRiskInfoMsg();
    // The information text for a level code, a score, the levels and the broker's name.
    static std::string riskInfoText(const std::string& level, const std::string& score,
                                    const std::vector<ns::Ref<JJBZList>>& levels, const std::string& broker);
    // The broker the phone in use was verified with; "" when the engine has no such phone.
    static std::string brokerName();

    ui::Label* titleLabel() const { return _TitleLab.get(); }
    ui::TextView* contentView() const { return _ContentTextView.get(); }
    ui::ActivityIndicatorView* indicatorView() const { return _IndicatorView.get(); }

private:
    ns::Ref<ui::Label> _TitleLab;
    ns::Ref<ui::TextView> _ContentTextView;
    ns::Ref<ui::ActivityIndicatorView> _IndicatorView;
    WTPageRequester trade_;
};
