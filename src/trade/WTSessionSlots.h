#pragma once
// The customer's trade session as the engine holds it: the result slots of every area, whole.
//
// Each result-slot area (WTLoginSlots, WTStockSlots, ...) keeps every slot its replies fill, and the caller tags
// its requests set, in one struct of its own, named by its `Results`; the area derives from it. The engine is
// made of the areas it lists here, and ending a session or opening one gives each area's struct its default value
// whole (clearSlots): a slot added to an area's struct is the session's without a line anywhere else, and an area added
// to the list cannot be left out (it must name its Results). What belongs to the device (the verified phones, the
// column layouts, the settings) is kept outside these structs.
#include <string>

// What the answer being told said besides its reply's slots: the server's refusal words and code, and whether
// the request was not sent at all. The engine's own slots, the session's like the areas'.
struct WTAnswerSlots {
    using Results = WTAnswerSlots;
    std::string Str21009;  // the words of the last refusal (the server's, or the engine's own when not sent)
    std::string STR1459;   // the server's error code of the last refusal
    // Of the answer being told: true when it is the engine's own refusal of a request it could not write,
    // false when it is the server's (a reply, a refusal or a handshake result).
    bool requestNotSent = false;

    bool operator==(const WTAnswerSlots&) const = default;
};

template <class... Areas> class WTSessionSlots : public Areas... {
public:
    // Whether the slots of area Results read as a fresh session's (tests and tools look at one area at a time).
    template <class Results> bool freshSlots() const {
        return static_cast<const Results&>(*this) == Results{};
    }

protected:
    // Gives every area's slots their default value: the session they held has ended, or another opens.
    void clearSlots() { ((static_cast<typename Areas::Results&>(*this) = typename Areas::Results{}), ...); }
};
