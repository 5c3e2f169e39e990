#pragma once
// What the charts pass up to the screen that embeds them (their theDelegate). A container implements the
// calls it answers; a chart sends each only to a container that implements it.
#include "foundation/object.h"

class QuoteRequester;

// A double tap on the chart: the chart, and no further object.
class EvtDblClickTarget {
public:
    virtual ~EvtDblClickTarget() = default;
    virtual void EvtDblClick(ns::Object* sender, ns::Object* obj) = 0;
};

// A one-finger horizontal swipe of more than 50 points, once per gesture: dx > 0 when the finger moved left.
class OnMCETarget {
public:
    virtual ~OnMCETarget() = default;
    virtual void OnMCE(ns::Object* sender, int dx) = 0;
};

// A container that hands the minute chart its own requester: the dynamic quote (2940) the chart asks for
// on the container's behalf goes out through it, so its reply reaches the container's handler. A container
// that is itself a DataPoolProtocol without this gets those replies as its own.
class ChartQuoteHost {
public:
    virtual ~ChartQuoteHost() = default;
    virtual QuoteRequester& chartHostQuote() = 0;
};
