#pragma once
// Helpers of the widget tests: an owner that records the drawn buttons' callbacks, and grid images written
// to the scratch folder (each cell one flat colour) for the image buttons.
#include <string>
#include <vector>

#include "graphics/context.h"
#include "ui/BtnEventDelegate.h"
#include "ui/UIB.h"
#include "ui_fixture.h"

namespace widgettest {

class Recorder : public ns::Object, public BtnEventDelegate {
public:
    void OnBtnEvent(UIB* btn) override { log.push_back("event:" + std::to_string(btn ? btn->tag() : -1)); }
    std::vector<std::string> log;
};

// A file of this test process: tests running side by side write pictures of the same name.
inline std::string scratch(const std::string& name) { return uifwtest::scratchPath(name); }

// A cols x rows grid of cw x ch cells; cell (i, j) is colours[j * cols + i]. Returns the file's path.
inline std::string writeGrid(const std::string& name, int cols, int rows, int cw, int ch,
                             const std::vector<cg::Color>& colours) {
    auto ctx = cg::Context::createBitmap(cols * cw, rows * ch, cg::Origin::TopLeft);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            ctx->setFillColor(colours[size_t(j * cols + i) % colours.size()]);
            ctx->fillRect(cg::Rect(i * cw, j * ch, cw, ch));
        }
    std::string path = scratch(name);
    ctx->makeImage()->writePNG(path);
    return path;
}

}  // namespace widgettest
