#pragma once
// What the charts pass up to the screen that embeds them (their theDelegate). A container implements the
// calls it answers; a chart sends each only to a container that implements it.
#include "foundation/object.h"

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
