#pragma once
// The page stack of the main frame's page area. Pages are found again by their opening group ("classid")
// and their id ("appDNA"): asking for an open page shows it again, opening a page of an open group
// replaces that group's page and everything above it, going back removes the top page.
//
// Full pages cover the page area and are displayed by the stack with a 0.5 s push from the right; sub
// pages live inside a host full page below them and are displayed by that host ("dele").
//
// Entries (AppCtrLib, bottom first) are dictionaries: "classid", "appDNA", "atitle" (texts), "obj" (the
// page, owned by the entry), "isTop" (YES for a full page) and, for sub pages, "dele" (the host).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/value.h"
#include "ui/VCtrlB.h"

class LoadingCtrl;

// Who displays a page: the stack itself, or the host of a sub page. way YES pushes the page in, NO
// uncovers it.
class AppDisplayProtocol {
public:
    virtual ~AppDisplayProtocol() = default;
    virtual void SetAppDisplay(VCtrlB* page, bool way, ns::Object* anit) = 0;
};

// The stack's owner hears of every page change: the shown page's title and the back title (none when
// there is no page to go back to).
class CenterProtocol {
public:
    virtual ~CenterProtocol() = default;
    virtual void AppCtrlAdded(const std::string& title, const std::optional<std::string>& backTitle) = 0;
};

class CenterCtrl : public VCtrlB, public AppDisplayProtocol {
public:
    static constexpr double kTransitionDuration = 0.5;

    CenterCtrl();

    bool isbusy = false;     // a transition runs; going back and the page creators wait for its end
    bool ShowStatu = false;  // direction of the running transition: YES pushed in, NO slid away
    ns::Ref<ns::Array> AppCtrLib;
    ns::Weak<LoadingCtrl> theLoadingCtrl;  // kept for others; the stack does not use it

    void loadView() override;
    void SetHorOrVer(const cg::Rect& rect) override;
    using VCtrlB::SetHorOrVer;
    void ResetRect(const cg::Rect& rect) override;
    void killObject() override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int from) override;

    // An empty classid opens no group (nothing is replaced).
    void AddViewCtrl(const ns::Ref<VCtrlB>& page, const std::string& classid, const ns::Ref<ns::Object>& dele,
                     const std::string& dna, bool isTop);
    // The page of that group and id, or null. exe YES shows it again (closing the open popup and removing
    // the pages above it).
    ns::Ref<VCtrlB> ShowAppWIN(const std::string& classid, const std::string& appDNA, bool exe);
    void CtrlGoBack();
    // Index of the first entry of the group (and id, when given), or -1.
    int FindAppCtrl(const std::string& classid, const std::optional<std::string>& appDNA = std::nullopt) const;
    // Index of the nearest full page at or below `index`, or -1.
    int FindTopWinById(int index) const;
    // NO when a sub page was removed and another sub page is now on top.
    bool RemoveLastApp();
    // Removes every entry above `index` (each page is hidden, then killed).
    void RemoveApp(int index);
    // Removes the page wherever it stands: going back when it is on top, else its entry alone (hidden, then
    // killed), the pages above it staying as they are.
    void RemovePage(const VCtrlB& page);
    void addCommon(VCtrlB* page, bool way, const ns::Ref<ns::Object>& dele, const std::string& atitle);
    void SetAppDisplay(VCtrlB* page, bool way, ns::Object* anit) override;
    void animationDidStop(bool finished);
    // Runs `then` once no transition runs: at once when none does, else as the running one ends. For what
    // must happen however the customer got there (the trade window going with a logout, the trade window a
    // login leads to), where going back and the page creators would do nothing during a transition.
    void whenIdle(std::function<void()> then);

    // The page of entry i (null when out of range).
    ns::Ref<VCtrlB> pageAt(int i) const;

private:
    void removeEntry(size_t i);
    // The title of the page the top one goes back to.
    std::optional<std::string> backTitle() const;

    std::vector<std::function<void()>> idleWaiters_;
};
