#pragma once
// The developer's trace switched on (or off) for one scope, whatever the build type: a test that reads the
// trace passes in Debug and in optimised builds alike, and the next test finds the level it had.
//
//     testsupport::DebugTrace trace;  // on until the end of the scope
#include "foundation/log.h"

namespace testsupport {

class DebugTrace {
public:
    explicit DebugTrace(bool on = true) : was_(ns::debugLogEnabled()) { ns::setDebugLogEnabled(on); }
    ~DebugTrace() { ns::setDebugLogEnabled(was_); }
    DebugTrace(const DebugTrace&) = delete;
    DebugTrace& operator=(const DebugTrace&) = delete;

private:
    bool was_;
};

}  // namespace testsupport
