#pragma once
// Result slots of the trade engine: the column layouts of the table replies.
//
// The server decides which columns a table reply shows and under which titles. The layout of table
// reply n stands in Headers<n> (titles) and fields<n> (tags as decimal text), in column order; list
// screens build their columns from the pair, and the table decoders read a record column by column
// when Headers<n> holds a title (else by their fixed tags).
//
//   11101 login reply   every pair of WT_LAYOUT_TABLES (decoded by WTLoginSlots)
//   12064 -> 12065      the pairs of WT_LAYOUT_TABLES_12065, emptied first
#include <initializer_list>
#include <optional>
#include <string>

#include "trade/WTEnginePort.h"
#include "trade/records.h"

// The tables that can receive a layout.
#define WT_LAYOUT_TABLES(X)                                                                              \
    X(11105) X(11125) X(11133) X(11135) X(11137) X(11141) X(11143) X(11147) X(11149) X(11151) X(11153) \
    X(11907) X(11909) X(11913) X(11917) X(11927) X(12025) X(12029) X(12051) X(12075) X(12093) X(12097) \
    X(12099) X(12123) X(12127) X(12131) X(12133) X(12139) X(12141) X(12143) X(12145) X(12147) X(12149) \
    X(12153) X(12155) X(13083)
// Those of them that reply 12065 owns.
#define WT_LAYOUT_TABLES_12065(X)                                                                        \
    X(11105) X(11125) X(11133) X(11135) X(11137) X(11141) X(11143) X(11147) X(11149) X(11151) X(11153) \
    X(11907) X(11909) X(11913) X(11917) X(11927) X(12025) X(12075) X(12093) X(12097) X(12099)

// Column layout of one table reply: titles and tags in column order.
struct WTColumnLayout {
    WTTextList* headers;
    WTTextList* fields;
};

// A 1325 value asking for the layouts of these tables: their count, then their numbers, comma-separated.
// The count is the list's own: a table added to a list is asked for.
std::string wtLayoutTablesText(std::initializer_list<int> tables);

// Parses one layout text "fn,m,tag=title:X..." (each column closed by ':' and one separator
// character). A malformed column ends the layout; the columns before it are kept.
void wtParseLayout(const std::string& v, int& fn, WTTextList& titles, WTTextList& tags);

class WTColumnLayouts : public virtual WTEnginePort {
public:
    // The decoder of each reply this area fills, for the dispatcher.
    static WTReplyDecoders<WTColumnLayouts> replyDecoders();

#define WT_LAYOUT_DECL(n) WTTextList Headers##n, fields##n;
    WT_LAYOUT_TABLES(WT_LAYOUT_DECL)
#undef WT_LAYOUT_DECL

    // The layout pair of table n, or nothing for a table that cannot have one.
    std::optional<WTColumnLayout> columnLayout(int n);
    // Empties every pair (the login reply does, before it brings the layouts anew).
    void clearColumnLayouts();
    // Appends a parsed layout text to the pair of its table when that is one of WT_LAYOUT_TABLES (login
    // reply) or, with only12065, one of WT_LAYOUT_TABLES_12065; a layout of any other table is dropped.
    void appendLayout(const std::string& layoutText, bool only12065);

    // 12064: asks for the layouts of 18 tables (no screen sends it).
    WTRequestText request12064();
    void ExplanFix12065String(const char* p, int32_t len);
};
