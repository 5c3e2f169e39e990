/*
 * Loads pages over HTTP, from files or from strings, lays them out with litehtml and shows them in
 * a scroll view with a back and forward history. A load gets a generation number, its bytes come
 * from a fetch thread or a direct file read, and the result reaches show() on a later run-loop
 * pass only if the number is still current. show() builds a Page, which holds the document and
 * answers litehtml's calls for fonts, images, drawing and links. layoutSubviews() then renders it
 * to the view's width and sizes DocView, whose drawRect has litehtml paint through the Page. Fetch
 * threads touch no view state; they post their results to the main loop.
 */
#include "uikit/web_view.h"

#include <curl/curl.h>
#include <litehtml.h>
#include <url.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "foundation/encoding.h"
#include "foundation/run_loop.h"
#include "graphics/context.h"
#include "graphics/image.h"
#include "graphics/text.h"
#include "uikit/window.h"

namespace ui {

namespace {

// Default presentation of HTML elements, after the rules browsers share.
const char* kDefaultStyles = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, nav, section, article, aside { display: block; }
li { display: list-item; }
head, script, style, title, meta, link, noscript { display: none; }
body { margin: 8px; font-family: Helvetica; font-size: 16px; color: black; }
table { display: table; border-spacing: 2px; }
tr { display: table-row; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
td, th { display: table-cell; padding: 1px; vertical-align: inherit; }
th { font-weight: bold; text-align: center; }
caption { display: table-caption; text-align: center; }
h1 { font-size: 2em; margin: .67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: .75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: .83em 0; font-weight: bold; }
h4, p, blockquote, ul, fieldset, form, ol, dl, dir, menu { margin: 1.12em 0; }
h4 { font-weight: bold; }
h5 { font-size: .83em; margin: 1.5em 0; font-weight: bold; }
h6 { font-size: .75em; margin: 1.67em 0; font-weight: bold; }
b, strong { font-weight: bold; }
i, cite, em, var, address { font-style: italic; }
pre, tt, code, kbd, samp { font-family: monospace; }
pre { white-space: pre; }
big { font-size: 1.17em; }
small, sub, sup { font-size: .83em; }
ol, ul, dir, menu, dd { margin-left: 40px; }
ol { list-style-type: decimal; }
ul { list-style-type: disc; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
center { text-align: center; }
a:link, a { color: #0000ee; text-decoration: underline; }
hr { border: 1px inset; height: 0; margin: 0.5em auto; }
br { display: block; }
img { display: inline-block; }
)";

Color toColor(const litehtml::web_color& c) { return cg::argb(c.alpha, c.red, c.green, c.blue); }

bool isHttp(const std::string& url) {
    auto lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// Any other scheme is a local file: "file://" is taken off.
std::string filePath(const std::string& url) {
    if (url.rfind("file://", 0) == 0) return url.substr(7);
    return url;
}

std::string resolveUrl(const std::string& base, const std::string& ref) {
    if (ref.empty()) return base;
    if (base.empty()) return ref;
    if (ref.find("://") != std::string::npos) return ref;
    if (!isHttp(base)) {
        if (ref[0] == '/') return ref;
        std::string path = filePath(base);
        size_t slash = path.rfind('/');
        return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ref;
    }
    return litehtml::resolve(litehtml::url(base), litehtml::url(ref)).string();
}

// Text of a page in UTF-8: converted from the Chinese encodings when the page says so.
std::string toUtf8(const std::string& bytes, const std::string& contentType) {
    // The header and the first 1024 bytes are searched together, so a charset named in either
    // place counts.
    std::string probe = contentType + bytes.substr(0, 1024);
    std::transform(probe.begin(), probe.end(), probe.begin(), ::tolower);
    if (!ns::isValidUTF8(bytes) || probe.find("charset=gb") != std::string::npos ||
        probe.find("charset=\"gb") != std::string::npos) {
        // GB18030 also covers GB2312 and GBK, so one decoder serves every "charset=gb..." label.
        // Bytes that fail to decode are returned unchanged below.
        if (auto s = ns::decode(bytes.data(), bytes.size(), ns::Encoding::GB18030)) return *s;
    }
    return bytes;
}

std::atomic<int> inFlight{0};

// Runs a fetch on its own thread; the count lets the process (and tests) know when none is left.
template <class F> void startFetch(F&& job) {
    // Counted on the calling thread, so pendingFetches() sees the fetch as soon as startFetch
    // returns. The count drops only after the job has run, by which time its result has been
    // posted to the main loop.
    ++inFlight;
    std::thread([job = std::forward<F>(job)]() mutable {
        job();
        --inFlight;
    }).detach();
}

// When ok is false only error is meaningful; body may hold the part that arrived before the
// failure. contentType stays empty for local files.
struct FetchResult {
    bool ok = false;
    std::string body, contentType;
    WebError error;
};

FetchResult fetchHttp(const std::string& url, double timeout) {
    static std::once_flag once;
    // Fetches run on several threads at once, so the process-wide curl setup is done by whichever
    // comes first while the others wait for it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    FetchResult r;
    CURL* c = curl_easy_init();
    if (!c) {
        r.error = {"NSURLErrorDomain", -1, "cannot start the request"};
        return r;
    }
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    // Without this curl may use signals for its timeouts, which does not work in a process with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The timeout is in seconds and curl wants milliseconds: 1.5 becomes 1500. It covers the whole
    // transfer, not just the connection.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(timeout * 1000));
    // 64 << 20 bytes is 64 MiB. The cast comes before the shift because curl reads this option as
    // a curl_off_t.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(64) << 20);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    // The plus sign turns the lambda into a plain function pointer, which a variadic call like
    // curl_easy_setopt needs. Returning any count other than s * n would make curl abort the
    // transfer.
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, +[](char* p, size_t s, size_t n, void* out) {
        static_cast<std::string*>(out)->append(p, s * n);
        return s * n;
    });
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
    CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK) {
        r.ok = true;
        char* ct = nullptr;
        curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &ct);
        // The string belongs to the curl handle, so it is copied before the cleanup below. It is
        // null when the server sent no Content-Type.
        if (ct) r.contentType = ct;
    } else {
        int code = -1;
        switch (rc) {
        case CURLE_OPERATION_TIMEDOUT: code = -1001; break;
        case CURLE_UNSUPPORTED_PROTOCOL: case CURLE_URL_MALFORMAT: code = -1002; break;
        case CURLE_COULDNT_RESOLVE_HOST: code = -1003; break;
        case CURLE_COULDNT_CONNECT: code = -1004; break;
        default: break;
        }
        r.error = {"NSURLErrorDomain", code, curl_easy_strerror(rc)};
    }
    curl_easy_cleanup(c);
    return r;
}

// Reads the whole file on the calling thread. Both navigate() and import_css() use it, the latter
// while the document is being built and needs the text at once.
FetchResult readFile(const std::string& url) {
    FetchResult r;
    std::ifstream in(filePath(url), std::ios::binary);
    if (!in) {
        r.error = {"NSURLErrorDomain", -1100, "the file does not exist"};
        return r;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    r.ok = true;
    r.body = ss.str();
    return r;
}

// A page's text as HTML: plain text files are shown as they are.
std::string asHtml(const std::string& url, const FetchResult& r) {
    std::string ct = r.contentType;
    std::transform(ct.begin(), ct.end(), ct.begin(), ::tolower);
    std::string path = filePath(url);
    // The name decides only when there is no content type, as with local files: "notes.txt" is
    // plain text, but the same name served as text/html is not.
    bool plain = ct.rfind("text/plain", 0) == 0 || (ct.empty() && path.size() > 4 && path.substr(path.size() - 4) == ".txt");
    std::string text = toUtf8(r.body, r.contentType);
    if (!plain) return text;
    std::string esc = "<pre>";
    // Escaping these two characters is enough to keep the text from being read as tags or
    // entities; a lone ">" is harmless in HTML text.
    for (char ch : text) esc += ch == '<' ? std::string("&lt;") : ch == '&' ? std::string("&amp;") : std::string(1, ch);
    return esc + "</pre>";
}

}  // namespace

// Everything litehtml asks of its host, drawn through the graphics context.
struct WebView::Page : litehtml::document_container {
    WebView* owner;
    std::string url;
    // Declared before doc so that it outlives it: members are destroyed in reverse order, and the
    // document is created with a pointer to this context.
    litehtml::context context;
    litehtml::document::ptr doc;
    // A font handle is an index into this list plus one, leaving 0 for "no font". Entries are
    // never removed, so handles stay valid for the life of the page. The second value holds the
    // decoration bits that draw_text needs.
    std::vector<std::pair<cg::FontRef, unsigned>> fonts;
    // Keyed by resolved URL. A null entry means the image was asked for but is still loading or
    // could not be loaded.
    std::map<std::string, cg::ImageRef> images;
    // The clips now in force, outermost first; drawing is limited to the intersection of them all.
    std::vector<Rect> clips;
    double width = 0;

    explicit Page(WebView* o) : owner(o) { context.load_master_stylesheet(kDefaultStyles); }

    // The handle is the address of the cg::Context that DocView::drawRect passed to litehtml, so
    // it is valid only during that draw.
    static cg::Context& ctx(litehtml::uint_ptr hdc) { return *reinterpret_cast<cg::Context*>(hdc); }
    const cg::Font* font(litehtml::uint_ptr h) const {
        return h > 0 && h <= fonts.size() ? fonts[h - 1].first.get() : nullptr;
    }
    void clipped(cg::Context& c) {
        for (auto& r : clips) c.clipToRect(r);
    }

    litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override {
        (void)italic;
        std::string face = faceName ? faceName : "";
        // Only the first family of the list is used: "'Helvetica Neue', Arial" becomes "Helvetica
        // Neue" once the quotes and outer spaces are gone.
        face = face.substr(0, face.find(','));
        face.erase(std::remove_if(face.begin(), face.end(), [](char ch) { return ch == '"' || ch == '\''; }), face.end());
        while (!face.empty() && face.front() == ' ') face.erase(face.begin());
        while (!face.empty() && face.back() == ' ') face.pop_back();
        if (face.empty() || face == "sans-serif" || face == "serif" || face == "monospace") face = "Helvetica";
        if (weight >= 600) face += "-Bold";
        auto f = cg::Font::withName(face, size > 0 ? size : 16);
        if (fm) {
            // Metrics are rounded up so that the line box is never smaller than the glyphs. The
            // descender is negated because litehtml expects the depth below the baseline as a
            // positive number.
            fm->ascent = int(std::ceil(f->ascender()));
            fm->descent = int(std::ceil(-f->descender()));
            fm->height = int(std::ceil(f->lineHeight()));
            fm->x_height = int(std::ceil(f->xHeight()));
            // Decorated text needs its spaces drawn as well, or the underline would break between
            // words.
            fm->draw_spaces = decoration != 0;
        }
        fonts.push_back({f, decoration});
        return fonts.size();
    }
    // Handles are positions in fonts, so erasing one would shift those after it. The list is also
    // destroyed before doc, so code here must not touch it while the page is going away.
    void delete_font(litehtml::uint_ptr) override {}
    int text_width(const char* text, litehtml::uint_ptr h) override {
        const cg::Font* f = font(h);
        // Rounded up, as litehtml places words at whole pixels and a smaller width would let
        // neighbours overlap.
        return f ? int(std::ceil(cg::measureText(text, *f).width)) : 0;
    }
    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr h, litehtml::web_color color,
                   const litehtml::position& pos) override {
        const cg::Font* f = font(h);
        if (!f) return;
        auto& c = ctx(hdc);
        c.save();
        clipped(c);
        c.setFillColor(toColor(color));
        Size s = cg::drawText(c, text, Point(pos.x, pos.y), *f);
        unsigned deco = fonts[h - 1].second;
        if (deco & (litehtml::font_decoration_underline | litehtml::font_decoration_linethrough)) {
            // With pos.y 100 and an ascender of 12, an underline goes to 113.5, floored to 113,
            // and a strike-through to 107.8, floored to 107. The floor keeps the one-unit line on
            // whole coordinates.
            double y = deco & litehtml::font_decoration_underline ? pos.y + f->ascender() + 1.5 : pos.y + f->ascender() * 0.65;
            c.fillRect(Rect(pos.x, std::floor(y), s.width, 1));
        }
        c.restore();
    }
    // 96 pixels and 72 points to the inch: 12 pt gives 16 px, and 10 pt gives 13 because the
    // division drops the fraction.
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 16; }
    const char* get_default_font_name() const override { return "Helvetica"; }
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& m) override {
        auto& c = ctx(hdc);
        c.save();
        clipped(c);
        c.setFillColor(toColor(m.color));
        c.setStrokeColor(toColor(m.color));
        Rect r(m.pos.x, m.pos.y, m.pos.width, m.pos.height);
        if (m.marker_type == litehtml::list_style_type_circle) c.strokeEllipseInRect(r);
        else if (m.marker_type == litehtml::list_style_type_square) c.fillRect(r);
        else c.fillEllipseInRect(r);
        c.restore();
    }
    void load_image(const char* src, const char* baseurl, bool) override {
        std::string u = resolveUrl(baseurl && *baseurl ? baseurl : url, src ? src : "");
        if (images.count(u)) return;
        // The entry is made before the fetch so that a second use of the same image does not start
        // another. It stays null if the fetch fails, so this page does not try again.
        images[u] = nullptr;
        if (!isHttp(u)) {
            images[u] = cg::Image::fromPNGFile(filePath(u));
            return;
        }
        // Fetched in the background; the page is laid out again when it arrives.
        ns::Weak<View> weak = ns::Weak<View>(ns::self(owner));
        auto* self = this;
        // Read here because the fetch thread must not touch the view.
        double timeout = owner->timeout;
        startFetch([weak, self, u, timeout] {
            auto r = fetchHttp(u, timeout);
            ns::RunLoop::Main().post([weak, self, u, r] {
                auto v = std::static_pointer_cast<WebView>(weak.lock());
                // The view may be gone or showing another page by now. self is dereferenced only
                // after it has been found to be the view's current page.
                if (!v || v->page_.get() != self || !r.ok) return;
                ns::Data d(r.body.begin(), r.body.end());
                self->images[u] = cg::Image::fromPNGData(d);
                // The width has not changed, so without this reset layoutSubviews would skip the
                // render and the image would keep its 0 x 0 size.
                v->laidOutWidth_ = -1;
                v->setNeedsLayout();
            });
        });
    }
    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override {
        std::string u = resolveUrl(baseurl && *baseurl ? baseurl : url, src ? src : "");
        auto it = images.find(u);
        if (it != images.end() && it->second) {
            sz.width = it->second->width();
            sz.height = it->second->height();
        } else {
            // An image without explicit dimensions takes no room until it arrives and the page is
            // laid out again.
            sz.width = sz.height = 0;
        }
    }
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
        auto& c = ctx(hdc);
        c.save();
        clipped(c);
        Rect clip(bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height);
        c.clipToRect(clip);
        // Fully transparent is the usual case, as most elements have no background colour of their
        // own. The colour goes first so that the image lies over it.
        if (bg.color.alpha) {
            c.setFillColor(toColor(bg.color));
            c.fillRect(clip);
        }
        if (!bg.image.empty()) {
            std::string u = resolveUrl(bg.baseurl.empty() ? url : bg.baseurl, bg.image);
            auto it = images.find(u);
            if (it != images.end() && it->second) {
                Rect r(bg.position_x, bg.position_y, bg.image_size.width, bg.image_size.height);
                if (bg.repeat == litehtml::background_repeat_no_repeat) c.drawImageUpright(r, *it->second);
                else c.drawImagePatternUpright(clip, *it->second);
            }
        }
        c.restore();
    }
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& p, bool) override {
        auto& c = ctx(hdc);
        c.save();
        clipped(c);
        // Each side is a filled bar inside the border box: a box at y 10, 50 high, with a bottom
        // border of 2 gets its bar at y 58.
        auto side = [&](const litehtml::border& s, Rect r) {
            if (s.width <= 0 || s.style == litehtml::border_style_none || s.style == litehtml::border_style_hidden) return;
            c.setFillColor(toColor(s.color));
            c.fillRect(r);
        };
        side(b.top, Rect(p.x, p.y, p.width, b.top.width));
        side(b.bottom, Rect(p.x, p.y + p.height - b.bottom.width, p.width, b.bottom.width));
        side(b.left, Rect(p.x, p.y, b.left.width, p.height));
        side(b.right, Rect(p.x + p.width - b.right.width, p.y, b.right.width, p.height));
        c.restore();
    }
    void set_caption(const char*) override {}
    void set_base_url(const char* base) override {
        // Resolved against the page's address, so a relative base works too. Later links and
        // images use the new value, while the history keeps the address that was loaded.
        if (base && *base) url = resolveUrl(url, base);
    }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const char* href, const litehtml::element::ptr&) override {
        // A link to a place within the page starts no load.
        if (!href || !*href || href[0] == '#') return;
        std::string target = resolveUrl(url, href);
        // Deferred: the document must not be replaced while it handles the click.
        ns::Weak<View> weak = ns::Weak<View>(ns::self(owner));
        // The owner is given as the target so that ~WebView can cancel the call.
        ns::RunLoop::Current().performAfter(0, owner, "ui.web.link", [weak, target] {
            if (auto v = std::static_pointer_cast<WebView>(weak.lock())) v->linkClicked(target);
        });
    }
    void set_cursor(const char*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
        if (tt == litehtml::text_transform_uppercase)
            std::transform(text.begin(), text.end(), text.begin(), ::toupper);
        else if (tt == litehtml::text_transform_lowercase)
            std::transform(text.begin(), text.end(), text.begin(), ::tolower);
    }
    // Style sheets from local files only: a remote one would block the page.
    void import_css(litehtml::tstring& text, const litehtml::tstring& href, litehtml::tstring& baseurl) override {
        std::string u = resolveUrl(baseurl.empty() ? url : baseurl, href);
        // Leaves text as it was, so the sheet adds no rules.
        if (isHttp(u)) return;
        auto r = readFile(u);
        if (r.ok) {
            text = r.body;
            // Addresses inside the sheet are relative to the sheet, not to the page that imports
            // it.
            baseurl = u;
        }
    }
    void set_clip(const litehtml::position& p, const litehtml::border_radiuses&, bool, bool) override {
        // Only recorded here. Each drawing method applies the whole list through clipped() between
        // its own save and restore, so no clip stays on the context after the call.
        clips.push_back(Rect(p.x, p.y, p.width, p.height));
    }
    void del_clip() override {
        if (!clips.empty()) clips.pop_back();
    }
    void get_client_rect(litehtml::position& client) const override {
        Rect b = owner->bounds();
        client.x = int(b.origin.x);
        client.y = int(b.origin.y);
        client.width = int(b.size.width);
        client.height = int(b.size.height);
    }
    std::shared_ptr<litehtml::element> create_element(const char*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        // Null lets litehtml create its own element for the tag.
        return nullptr;
    }
    void get_media_features(litehtml::media_features& m) const override {
        Rect b = owner->bounds();
        m.type = litehtml::media_type_screen;
        m.width = int(b.size.width);
        m.height = int(b.size.height);
        m.device_width = int(Window::kScreenWidth);
        m.device_height = int(Window::kScreenHeight);
        m.color = 8;
        m.monochrome = 0;
        m.color_index = 256;
        m.resolution = 96;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "zh";
        culture = "CN";
    }
};

// The document's surface inside the scroll view.
class WebView::DocView : public View {
public:
    explicit DocView(WebView* owner) : owner_(owner) {
        // A page need not paint all of its area, and the web view's background shows through the
        // rest.
        setOpaque(false);
        // A page laid out to a new size has new content, so stretching the cached drawing would
        // show the wrong thing.
        setContentMode(ContentMode::Redraw);
    }
    void drawRect(cg::Context& ctx, const Rect& r) override {
        // A second reference keeps the page alive until the drawing is done.
        auto page = owner_->page_;
        if (!page || !page->doc) return;
        // The size is rounded up so that a fractional last row or column is still painted.
        litehtml::position clip(int(r.origin.x), int(r.origin.y), int(std::ceil(r.size.width)), int(std::ceil(r.size.height)));
        page->doc->draw(reinterpret_cast<litehtml::uint_ptr>(&ctx), 0, 0, &clip);
    }

private:
    WebView* owner_;
};

WebView::WebView(const Rect& frame) : ScrollView(frame) {
    setBackgroundColor(cg::kWhite);
    doc_ = std::make_shared<DocView>(this);
    addSubview(doc_);
    tap_ = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& g) {
        if (!page_ || !page_->doc) return;
        // DocView draws the document at 0, 0, so a point in its coordinates is also a point in the
        // document.
        Point p = g.locationInView(doc_.get());
        litehtml::position::vector redraw;
        // The click runs document code that calls back into this view, so the page is held until
        // both calls have returned.
        auto keep = page_;
        // A tap is known only once the finger is up, so press and release are sent together at one
        // point. litehtml reports a clicked link on the release, through on_anchor_click.
        keep->doc->on_lbutton_down(int(p.x), int(p.y), int(p.x), int(p.y), redraw);
        keep->doc->on_lbutton_up(int(p.x), int(p.y), int(p.x), int(p.y), redraw);
        if (!redraw.empty()) doc_->setNeedsDisplay();
    });
    tap_->setCancelsTouchesInView(false);
    addGestureRecognizer(tap_);
}

// Drops the deferred loads and link clicks scheduled with this view as their target. Network
// results are not covered; they find their weak reference empty.
WebView::~WebView() { ns::RunLoop::Current().cancelPerforms(this); }

// A negative index_ means the history holds no page yet.
std::string WebView::url() const { return index_ >= 0 ? history_[size_t(index_)] : std::string(); }

std::string WebView::stringByEvaluatingJavaScript(const std::string&) { return ""; }

// Counts the fetches of all web views together, images included. Local files are read directly and
// do not count.
int WebView::pendingFetches() { return inFlight.load(); }

Size WebView::documentSize() const {
    if (!page_ || !page_->doc) return Size();
    return Size(page_->doc->width(), page_->doc->height());
}

void WebView::loadRequest(const std::string& u) { navigate(u, NavigationType::Other, -1); }

void WebView::linkClicked(const std::string& u) { navigate(u, NavigationType::LinkClicked, -1); }

void WebView::reload() {
    // Passing the current index makes show() keep the history as it is instead of adding an entry.
    if (index_ >= 0) navigate(history_[size_t(index_)], NavigationType::Reload, index_);
}

void WebView::goBack() {
    // index_ itself moves only in show(), so a load that is refused or fails leaves the history
    // position where it was.
    if (canGoBack()) navigate(history_[size_t(index_ - 1)], NavigationType::BackForward, index_ - 1);
}

void WebView::goForward() {
    if (canGoForward()) navigate(history_[size_t(index_ + 1)], NavigationType::BackForward, index_ + 1);
}

void WebView::stopLoading() {
    if (!loading_) return;
    // Makes the pending result stale. The fetch thread still runs to its end, and the delegate is
    // not told.
    ++generation_;
    loading_ = false;
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    // Ends the load in progress first, so its delegate hears of the failure before the new start.
    if (loading_) fail({"NSURLErrorDomain", -999, "cancelled"});
    uint64_t gen = ++generation_;
    loading_ = true;
    auto weak = ns::Weak<WebView>(std::static_pointer_cast<WebView>(ns::self(static_cast<View*>(this))));
    if (auto d = webDelegate_.lock()) d->webViewDidStartLoad(*this);
    // Shown on a later pass, so the caller gets control back before webViewDidFinishLoad, as with
    // loadRequest. With an empty baseURL show() adds nothing to the history.
    ns::RunLoop::Current().performAfter(0, this, "ui.web.load", [weak, gen, html, baseURL] {
        auto v = weak.lock();
        if (!v || v->generation_ != gen) return;
        v->show(baseURL, html, -1);
    });
}

void WebView::navigate(const std::string& u, NavigationType type, int historyIndex) {
    // Holds the view through the delegate calls below, in case one of them drops the last other
    // reference.
    auto keep = std::static_pointer_cast<WebView>(ns::self(static_cast<View*>(this)));
    auto d = webDelegate_.lock();
    // Asked before anything changes, so a refused navigation leaves the current load running.
    if (d && !d->webViewShouldStartLoad(*this, u, type)) return;
    if (loading_) fail({"NSURLErrorDomain", -999, "cancelled"});
    // If load A has number 1 and B is started, fail() moves the counter to 2 and this line to 3.
    // A's late result still carries 1 and is dropped.
    uint64_t gen = ++generation_;
    loading_ = true;
    if (d) d->webViewDidStartLoad(*this);
    ns::Weak<WebView> weak = keep;
    auto finish = [weak, gen, u, historyIndex](const FetchResult& r) {
        auto v = weak.lock();
        if (!v || v->generation_ != gen) return;
        // Conversion to HTML waits until here, so a stale result costs nothing more.
        if (!r.ok) return v->fail(r.error);
        v->show(u, asHtml(u, r), historyIndex);
    };
    if (!isHttp(u)) {
        // Read now, reported on a later pass, as a network load would be.
        auto r = readFile(u);
        ns::RunLoop::Current().performAfter(0, this, "ui.web.load", [finish, r] { finish(r); });
        return;
    }
    // Copied so that the fetch thread does not read the view's field.
    double t = timeout;
    startFetch([finish, u, t] {
        auto r = fetchHttp(u, t);
        ns::RunLoop::Main().post([finish, r] { finish(r); });
    });
}

void WebView::fail(const WebError& e) {
    // The state is settled before the delegate is called, so the delegate may start another load
    // from within the callback.
    loading_ = false;
    ++generation_;
    if (auto d = webDelegate_.lock()) d->webViewDidFailLoad(*this, e);
}

void WebView::show(const std::string& u, const std::string& html, int historyIndex) {
    auto page = std::make_shared<Page>(this);
    page->url = u;
    // Replaces the old page before the new document is built. Image results still on their way to
    // the old page no longer match page_ and are ignored.
    page_ = page;
    page->doc = litehtml::document::createFromString(html.c_str(), page.get(), &page->context);
    // Reload, back and forward only move within the history. A new address drops the entries
    // ahead: with a, b, c and index_ 1, showing d leaves a, b, d and index_ 2. Loading the current
    // address again adds no second entry.
    if (historyIndex >= 0) {
        index_ = historyIndex;
    } else if (!u.empty() && (index_ < 0 || history_[size_t(index_)] != u)) {
        history_.resize(size_t(index_ + 1));
        history_.push_back(u);
        index_ = int(history_.size()) - 1;
    }
    // No real width equals -1, so the next layout must render the new document.
    laidOutWidth_ = -1;
    setContentOffset(Point());
    setNeedsLayout();
    // Laid out now rather than at the next update, so that documentSize() is already right when
    // the delegate hears of the finish.
    layoutIfNeeded();
    loading_ = false;
    if (auto d = webDelegate_.lock()) d->webViewDidFinishLoad(*this);
}

void WebView::layoutSubviews() {
    double w = bounds().size.width;
    // Rendering is the costly step, so it runs only for a new width or after a reset to -1, not on
    // every layout pass.
    if (page_ && page_->doc && w != laidOutWidth_) {
        laidOutWidth_ = w;
        page_->doc->render(int(w));
        // Needed even with ContentMode::Redraw, since a new document may come out at the same size
        // as the last.
        doc_->setNeedsDisplay();
    }
    // A short page still fills the view: with a view 480 high, a 300 high document gets 480 and a
    // 1200 high one gets 1200, which can be scrolled.
    double h = std::max(bounds().size.height, double(page_ && page_->doc ? page_->doc->height() : 0));
    doc_->setFrame(Rect(0, 0, w, h));
    setContentSize(Size(w, h));
}

}  // namespace ui
