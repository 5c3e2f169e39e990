/*
 * Loads a day's trades page by page, turns them into text rows and paints a scrollable window of
 * those rows. ChangeStock resets the state and sends the first request; OnNetDataBack then asks
 * for older pages until finishLoad opens the way for the timer's UpdateNet. Requests, replies and
 * the row builder share the dictionary m_StkPKIDict. RedrawView rebuilds m_DataForDisplay from it,
 * and UIB_drawRect shows the part starting at m_IndexRow, which drags move. No row can appear
 * until SetHorOrVer has counted the cells.
 */
#include "detail/CJMXCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/ChartCommon.h"
#include "chart/ChartDelegate.h"
#include "detail/DetailSupport.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "graphics/context.h"
#include "graphics/font.h"
#include "quote/NetDataCenter.h"
#include "quote/QuoteMessages.h"
#include "quote/QuoteItems.h"
#include "quote/QuoteRequests.h"
#include "toolkit/draw_tool.h"
#include "toolkit/hq_util.h"
#include "ui/LoadingCtrl.h"
#include "uikit/gesture.h"

namespace {

// Indexed by dealType - 1, so the entries must keep the order of the codes 1 to 8.
constexpr const char* kXZType[8] = {"多开", "多平", "空开", "空平", "双开", "双平", "多换", "空换"};
constexpr cg::Rect kRound6(6, 6, 6, 6);

// UIB_drawRect splits this text at the bars and skips a cell with fewer than four fields, so both
// must agree on the order.
std::string rowCell(const std::string& text, cg::Color color, int width) {
    return detail::fmt("%s|0x%x|1|%d", text.c_str(), unsigned(color), width);
}

}  // namespace

CJMXCtrl::CJMXCtrl() : m_StkPKIDict(ns::Dictionary::create()) {}

CJMXCtrl::~CJMXCtrl() = default;

bool CJMXCtrl::visible() const { return detail::onScreen(*this); }

int CJMXCtrl::tickCount() const {
    auto list = QuoteReq::Ticks(*m_StkPKIDict);
    return list ? int(list->count()) : 0;
}

// ---- model and requests ----------------------------------------------------------------------------------------

void CJMXCtrl::ChangeStock(const ns::Ref<StockBasicInf>& stock) {
    m_basicInf = stock;
    m_StkPKIDict->removeAllObjects();
    m_IndexRow = 0;
    m_loaddraw = false;
    m_tmpAllCount = 0;
    m_Inited = 0;
    m_heldAtRequest = -1;
    m_bIsQH = stock && HQUtil::isQHType(stock->type);
    // The timer is started once and kept across instruments; while a new day loads, UpdateLock
    // makes its calls return at once.
    if (!m_quote.refreshing()) m_quote.startRefresh(m_RefurbishTime, [this] { UpdateNet(); });
    UpdateLock = true;
    QuoteReq::SetTickPos(*m_StkPKIDict, 0);
    ReqNetData();
    RedrawView();
    if (auto busy = theLoadingCtrl(); busy && visible()) busy->CreateWait(view(), 1);
}

void CJMXCtrl::UpdateNet() {
    if (UpdateLock || !visible() || !m_basicInf) return;
    QuoteReq::SetTickPos(*m_StkPKIDict, tickCount() + 1);
    ReqNetData();
}

void CJMXCtrl::ReqNetData() {
    if (!m_basicInf) return;
    QuoteReq::CompleteTicks(*m_StkPKIDict, m_basicInf, kPage);
    m_quote.send(&NetDataCenter::RequestStkStrikeDetail, m_StkPKIDict, m_quote.appID() + m_basicInf->code);
}

void CJMXCtrl::finishLoad() {
    m_Inited = 2;
    // Replaces the negative page size of the backward load before the lock opens for refreshes,
    // which ask forward.
    QuoteReq::SetTickPageSize(*m_StkPKIDict, kPage);
    UpdateLock = false;
}

void CJMXCtrl::OnNetDataBack(int32_t reqType, const ns::Ref<ns::Dictionary>&) {
    if (reqType != QuoteMsg::StkStrikeDetail) return;
    const int n = tickCount();
    // A refresh only rebuilds the rows and leaves m_IndexRow alone, so a reader who has scrolled
    // keeps the place.
    if (m_Inited == 2) {
        RedrawView();
        return;
    }
    if (m_Inited == 0) {
        // The position found after the first reply is taken as one past the day's tick count: 101
        // means 100 ticks to load.
        m_tmpAllCount = QuoteReq::TickPos(*m_StkPKIDict) - 1;
        m_Inited = 1;
        QuoteReq::SetTickPageSize(*m_StkPKIDict, -kPage);
        // A day without a trade yet is complete at once, and refreshes bring its first ticks.
        if (m_tmpAllCount < 1) finishLoad();
    } else if (n <= m_heldAtRequest) {
        // An older page that added nothing: the rest of the day will not come, so the load ends here.
        m_tmpAllCount = std::min(m_tmpAllCount, n);
        // With nothing held the target is now 0 and the block below is skipped, so the load has to
        // finish here.
        if (m_tmpAllCount < 1) finishLoad();
    }
    if (m_tmpAllCount > 0) {
        if (n < m_tmpAllCount) {
            // With 100 ticks in the day and 30 held, the next page is asked at position 70 with
            // size -30, then at 40 once 60 are held. The count noted below exposes a reply that
            // added nothing, which would otherwise repeat the request for ever.
            QuoteReq::SetTickPos(*m_StkPKIDict, m_tmpAllCount - n);
            m_heldAtRequest = n;
            ReqNetData();
        } else {
            finishLoad();
            m_IndexRow = std::max(0, n - m_OneScreenCount);
            RedrawView();
            ns::Log("完成初始加载［%d］.", m_tmpAllCount);
        }
    }
    // Shows the newest ticks as soon as one screen is held, before the whole day is: 90 ticks and
    // a screen of 40 start at row 50. m_loaddraw limits this to once per instrument.
    if ((n >= m_OneScreenCount || m_Inited == 2) && !m_loaddraw) {
        m_IndexRow = std::max(0, n - m_OneScreenCount);
        RedrawView();
        m_loaddraw = true;
        if (auto busy = theLoadingCtrl(); busy && visible()) busy->AddWait(-1);
    }
}

void CJMXCtrl::RedrawView(bool) {
    CreateFBLShowArr(m_DataForDisplay);
    if (isViewLoaded()) view()->setNeedsDisplay();
}

void CJMXCtrl::CreateFBLShowArr(std::vector<std::vector<std::string>>& rows) const {
    rows.clear();
    auto list = QuoteReq::Ticks(*m_StkPKIDict);
    if (!list || !m_basicInf) return;
    const int dec = m_basicInf->decimal;
    const int32_t close = m_basicInf->closeprice;
    rows.reserve(list->count());
    for (const ns::Value& v : *list) {
        auto t = v.objectAs<StkStrikeDetailItem>();
        if (!t) continue;
        const cg::Color side = t->isOuterPan ? 0xFFFF5252 : 0xFF52FF52;
        std::vector<std::string> row;
        row.push_back(rowCell(HQUtil::FormatTimeA(t->time), 0xFFC0C0C0, 60));
        const std::string price = HQUtil::FormatPrice(t->dealPrice, 8, dec);
        const std::string volume = HQUtil::FormatVolume(t->dealVol, 5, 2, "--");
        const cg::Color priceColour = HQUtil::getColorFromPrice(close, t->dealPrice);
        // Both layouts add up to kCellWidth, 230: 60 + 85 + 85, and for futures 60 + 53 + 41 + 41
        // + 35. Widen one cell only by narrowing another.
        if (!m_bIsQH) {
            row.push_back(rowCell(price, priceColour, 85));
            row.push_back(rowCell(volume, side, 85));
        } else {
            row.push_back(rowCell(price, priceColour, 53));
            row.push_back(rowCell(volume, side, 41));
            row.push_back(rowCell(std::to_string(t->incVol), 0x66FFFFFF, 41));
            row.push_back(rowCell(t->dealType >= 1 && t->dealType <= 8 ? kXZType[t->dealType - 1] : "--",
                                  0xFFFEE772, 35));
        }
        rows.push_back(std::move(row));
    }
}

// ---- layout and drawing ------------------------------------------------------------------------------------------

void CJMXCtrl::loadView() {
    VCtrlB::loadView();
    const auto pool = m_quote.pool();
    m_BackColor = cg::Color(chart::userSetting(pool.get(), "UImainBackColor", m_BackColor));
    m_RefurbishTime = chart::refreshPeriod(pool.get(), m_RefurbishTime);
    m_OneScreenCount = 0;
    m_IndexRowBak = 0;
    m_IndexRow = 0;
    Util::addPan(view(), std::dynamic_pointer_cast<PanGestureTarget>(shared_from_this()), 1);
}

void CJMXCtrl::ResetRect(const cg::Rect& rect) { view()->setFrame(rect); }

void CJMXCtrl::SetHorOrVer(const cg::Rect& rect) {
    if (rect.width() > 0 && rect.height() > 0) ResetRect(rect);
    const cg::Rect f = view()->frame();
    const double W = f.width() - 12, H = f.height() - 12;
    const int cols = std::max(0, int(W / kCellWidth)), rows = std::max(0, int(H / kCellHeight));
    m_ItemViewCount = cg::Size(cols, rows);
    // The test also guards the divisions below. With W = 689 two columns fit and 229 points are
    // spare: each column gets 114 and the first one the odd point, 345 + 344 = 689.
    if (cols > 0 && rows > 0) {
        // The spare points go to the cells: an equal share each, then one more to the first ones.
        const int spareW = int(W) % kCellWidth, spareH = int(H) % kCellHeight;
        m_ItemViewSize = cg::Size(kCellWidth + spareW / cols, kCellHeight + spareH / rows);
        m_ItemViewMod = cg::Size(spareW % cols, spareH % rows);
    } else {
        m_ItemViewSize = cg::Size(kCellWidth, kCellHeight);
        m_ItemViewMod = cg::Size(0, 0);
    }
    m_OneScreenCount = cols * rows;
    view()->setNeedsDisplay();
}

bool CJMXCtrl::UIB_drawRect(UIB& v, cg::Context& c) {
    if (!isViewLoaded() || &v != view()) return false;
    const double w = v.bounds().width(), h = v.bounds().height();
    detail::fillRounded(c, cg::Rect(0, 0, w, h), kRound6, 0x22FFFFFF);
    detail::fillRounded(c, cg::Rect(1, 1, w - 2, h - 2), kRound6, 0x44000000);
    detail::fillRounded(c, cg::Rect(6, 6, w - 12, h - 12), kRound6, m_BackColor);
    detail::fillRounded(c, cg::Rect(6, 6, w - 12, h - 12), kRound6, 0x0BFFFFFF);
    const int cols = int(m_ItemViewCount.width), rows = int(m_ItemViewCount.height);
    const cg::Font& font = chart::plainFont(15);
    const int rowsHeld = int(m_DataForDisplay.size());
    double x = 6;
    for (int col = 0; col < cols; ++col) {
        const double colW = m_ItemViewSize.width - 1 + (col < int(m_ItemViewMod.width) ? 1 : 0);
        if (col > 0) {
            c.save();
            c.setShouldAntialias(false);
            DrawTool::PRTL(c, cg::Rect(x - 1, 9, x - 1, h - 9), 0x22FFFFFF, 2, cg::Size(3, 1));
            c.restore();
        }
        double y = 6;
        for (int r = 0; r < rows; ++r) {
            const double rowH = m_ItemViewSize.height - 1 + (r < int(m_ItemViewMod.height) ? 1 : 0);
            // Rows run down one column before the next: with 20 rows and m_IndexRow 40, r = 3 in
            // the second column shows index 63. Cells past the end stay empty.
            const int index = m_IndexRow + col * rows + r;
            if (index >= 0 && index < rowsHeld) {
                // Centres the 230 point text block: a colW of 344 shifts it by 57. At the least
                // colW, 229, trunc turns -0.5 into 0, so the text never moves left.
                double offset = std::trunc((colW - kCellWidth) / 2);
                for (const std::string& cellText : m_DataForDisplay[size_t(index)]) {
                    const auto fields = ns::split(cellText, "|");
                    if (fields.size() < 4) continue;
                    const int align = std::atoi(fields[2].c_str());
                    const double width = std::atoi(fields[3].c_str());
                    const cg::Color colour = cg::Color(std::strtoul(fields[1].c_str(), nullptr, 16));
                    DrawTool::PRTT(c, cg::Rect(x + offset, y + 2, width, rowH), fields[0], colour,
                                   align == -1 ? 0 : align == 1 ? 2 : 1, font, true);
                    offset += width;
                }
            }
            y += rowH + 1;
        }
        x += colW + 1;
    }
    return false;
}

// ---- gestures ------------------------------------------------------------------------------------------------------

void CJMXCtrl::handlePanFrom(ui::PanGestureRecognizer& recognizer) {
    if (!isViewLoaded() || recognizer.view() != view()) return;
    panOnList(recognizer.state(), recognizer.locationInView(view()));
}

void CJMXCtrl::panOnList(ui::GestureState state, cg::Point p) {
    if (state == ui::GestureState::Began) {
        m_touchPos = p;
        m_IndexRowBak = m_IndexRow;
        m_lockMove = 0;
        return;
    }
    if (state != ui::GestureState::Changed) return;
    const int dx = int(m_touchPos.x - p.x), dy = int(m_touchPos.y - p.y);
    const int cellH = std::max(1, int(m_ItemViewSize.height));
    // The direction is decided once and holds until the next Began; a vertical drag must be longer
    // than it is wide and at least one cell high.
    if (m_lockMove == 0) {
        if (std::abs(dx) < std::abs(dy) && std::abs(dy) >= cellH)
            m_lockMove = 1;
        else if (std::abs(dx) > 50)
            m_lockMove = 2;
    }
    if (m_lockMove == 1) {
        // Dragging up makes dy positive and moves to later ticks: 50 points at a cell height of 22
        // are 2 rows, so a drag begun at row 40 shows 42.
        const int steps = dy / cellH;
        if (steps == 0) return;
        // Keeps the last screen full: 100 rows and a screen of 40 stop at 60, and a list that fits
        // stays at 0.
        const int last = std::max(0, int(m_DataForDisplay.size()) - m_OneScreenCount);
        const int first = std::clamp(m_IndexRowBak + steps, 0, last);
        if (first != m_IndexRow) {
            m_IndexRow = first;
            view()->setNeedsDisplay();
        }
    } else if (m_lockMove == 2) {
        if (auto target = delegateAs<OnMCETarget>()) target->OnMCE(this, dx);
        // Set even when there is no target, so one drag reports at most one swipe.
        m_lockMove = 3;
    }
}

void CJMXCtrl::killObject() {
    // Closed before the base tears down, because its timer and reply callbacks run on this object.
    m_quote.close();
    VCtrlB::killObject();
}
