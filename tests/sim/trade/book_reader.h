#pragma once
// Reads the server's replies the way a client does, written for the tests alone: the function
// number, an error's code, the paging total and the records of the block.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/trade/trade_sim.h"
#include "trade_client.h"

namespace tradetest {

struct Answer {
    int function = -1;
    std::string error;     // 21008, empty when the request was served
    std::string message;   // 21009
    long total = -1;       // 1289, -1 when absent
    long count = -1;       // 21000 of the first block
    bool closed = false;   // 21001 came
    std::vector<std::map<std::string, std::string>> records;
    const std::string& at(size_t i, const std::string& tag) const {
        static const std::string none = "<none>";
        if (i >= records.size()) return none;
        auto it = records[i].find(tag);
        return it == records[i].end() ? none : it->second;
    }
};

inline Answer readAnswer(const std::string& text) {
    Answer a;
    std::vector<std::string> parts;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\x01', at);
        if (end == std::string::npos) break;  // a field without its separator is not read
        parts.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (parts.size() < 2 || parts[0] != "8=QEL1.0") return a;
    bool inRecord = false;
    for (size_t i = 1; i < parts.size(); ++i) {
        size_t eq = parts[i].find('=');
        std::string tag = parts[i].substr(0, eq), value = eq == std::string::npos ? "" : parts[i].substr(eq + 1);
        if (tag == "21004") a.function = std::stoi(value);
        else if (tag == "21008") a.error = value;
        else if (tag == "21009") a.message = value;
        else if (tag == "1289" && !inRecord) a.total = std::stol(value);
        else if (tag == "21000" && a.count < 0) a.count = std::stol(value);
        else if (tag == "21002") {
            if (std::stoul(value) != a.records.size()) return a;  // records are numbered from 0
            a.records.emplace_back();
            inRecord = true;
        } else if (tag == "21003") inRecord = false;
        else if (tag == "21001") a.closed = true;
        else if (inRecord) a.records.back()[tag] = value;
    }
    return a;
}

// Where a request carries the session head: A after an empty field, B right after the function
// number; some functions follow the head with one empty field.
enum class Head { A, B, AThenEmpty, BThenEmpty };

// The head form of each function these tests send, as the protocol gives each request (A unless listed).
inline Head headOf(int function) {
    switch (function) {
        case 11106: case 11108: case 11114: case 11126: case 11136: case 11150: case 11154: case 11902:
        case 11904: case 11914: case 11918: case 12020: case 12092: case 12094: case 12096: case 12098:
        case 12100:
            return Head::B;
        case 12068: case 12076: case 12078:
            return Head::BThenEmpty;
        case 11130: case 12052:
            return Head::AThenEmpty;
        default:
            return Head::A;
    }
}

// A logged-in demo session that sends requests with the session head of the login.
struct Trader {
    std::unique_ptr<Client> client;
    std::string ticket;

    Trader(sim::TradeSim& server, uint16_t port) : client(std::make_unique<Client>(port)) {
        client->handshake(sim::trade::kDemoCell, sim::trade::kDemoPhonePassword);
        std::string r = client->ask(loginText(sim::trade::kDemoAccount, sim::trade::kDemoTradePassword));
        for (const auto& s : server.sessions())
            if (s.cookie == client->cookie) ticket = s.ticket;
    }
    // The function number, the head in the function's form, then the arguments.
    Answer ask(int function, std::vector<std::pair<std::string, std::string>> args) {
        return ask(function, headOf(function), std::move(args));
    }
    Answer ask(int function, Head form, std::vector<std::pair<std::string, std::string>> args) {
        return readAnswer(reply(function, form, std::move(args)));
    }
    // The reply text as it came.
    std::string reply(int function, std::vector<std::pair<std::string, std::string>> args) {
        return reply(function, headOf(function), std::move(args));
    }
    std::string reply(int function, Head form, std::vector<std::pair<std::string, std::string>> args) {
        std::string t = "8=QEL1.0\x01" "21004=" + std::to_string(function);
        if (form == Head::A || form == Head::AThenEmpty) t += "\x01";
        t += "\x01" "21010=" + ticket + "\x01" "1205=15\x01" "1207=\x01" "1203=13800000000\x01" "1005=0001\x01"
             "1016=880000001\x01" "1030=111111\x01";
        if (form == Head::AThenEmpty || form == Head::BThenEmpty) t += "\x01";
        for (const auto& [tag, value] : args) t += tag + "=" + value + "\x01";
        return client->ask(t);
    }
};

// Cents from a "123.45" text.
inline long long cents(const std::string& s) {
    size_t dot = s.find('.');
    long long whole = std::stoll(s.substr(0, dot));
    long long part = dot == std::string::npos ? 0 : std::stoll((s.substr(dot + 1) + "00").substr(0, 2));
    return whole < 0 || s[0] == '-' ? whole * 100 - part : whole * 100 + part;
}

}  // namespace tradetest
