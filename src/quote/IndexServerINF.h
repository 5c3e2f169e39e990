#pragma once
// The server list of message 1000: quote pool servers, trade servers, notice and update flags.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/object.h"

class IndexServerINF : public ns::Object {
public:
    // Absent until a reply has been parsed; entries are "host:port".
    std::optional<std::vector<std::string>> serverAddrlist;
    std::optional<std::vector<std::string>> wtserverAddrlist;
    std::string loginnews;
    std::string newverno;
    std::string downloadaddrs;
    int8_t isupdate = 0;
    int8_t isforceupdate = 0;

    void setWtserverAddrlist(std::vector<std::string> list) { wtserverAddrlist = std::move(list); }
    bool hasQuoteServers() const { return serverAddrlist && !serverAddrlist->empty(); }
};
