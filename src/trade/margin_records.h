#pragma once
// Records of the margin-trading tables, one class per query function. They have no tag fields: their
// decoders always fill WTHead/WTField with every field of the record.
#include "trade/records.h"

#define WT_MARGIN_TABLES(X)                                                                              \
    X(12024) X(12028) X(12050) X(12122) X(12126) X(12130) X(12132) X(12138) X(12140) X(12142) X(12144) \
    X(12146) X(12148) X(12152) X(12154) X(13082)

#define WT_MARGIN_RECORD(n) \
    class List##n : public WTRecord {};
WT_MARGIN_TABLES(WT_MARGIN_RECORD)
#undef WT_MARGIN_RECORD
