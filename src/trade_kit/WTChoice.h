#pragma once
// One chosen item of a list that a reply can bring again: a bank, a fund or shareholder account, a broker and
// its phone entry, an area, a grid row, a risk level. The choice holds the latest list and the item chosen in
// it by the key the list names once, where the list is described (a bank by its id, an account by account and
// currency, a grid row by its table's key tags).
//
// Its rules, the same for every page:
//   - a list that comes again keeps the chosen item by its key, wherever the list puts it (at its place when
//     an item of its key still stands there, so that of two alike the one chosen stays chosen; else the first
//     of its key), or chooses none when the list lacks it: never another item in its place;
//   - a list that came empty chooses none;
//   - the first list with items chooses its default (the first item unless the list's description names
//     another rule, or none);
//   - what comes after none depends on who chooses (WTChosenBy): on a page where he chooses (a selector, a
//     tapped row), none stays none when the item comes back, until he chooses; on a page where he cannot (the
//     collection account, which only the lists choose), the item last chosen comes back, by its key, when a
//     later list holds it again;
//   - stepping: from none, forward is the first item and back the last; from an item, one place on, wrapping
//     at either end.
// Pages show and send the chosen item itself (chosen()), never a place in the list: a place read before a list
// came again names another item after it. Only a view that marks the chosen row reads placeShown().
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Who chooses the item of a choice: he (a selector, a tapped row), or the lists alone (a page that shows the item
// its lists give and has no selector: the collection account).
enum class WTChosenBy { Customer, ListsAlone };

template <class Item, class Key>
class WTChoice {
public:
    // The key of an item, as its list names it.
    using KeyOf = std::function<Key(const Item&)>;
    // The place of the item the first list chooses, or none.
    using DefaultOf = std::function<std::optional<size_t>(const std::vector<Item>&)>;
    // Told after every list taken and every choice made: the chosen item (null: none) and whether it is
    // another item than before (by key; none to an item and an item to none are other items too). A list
    // that keeps the item tells it with `another` false: its values may have moved (an amount, a price). The
    // first list's default is no other item either: it replaces nothing, and what the page took before any
    // list came (a password typed while the first list was on its way) was for the item that list brings.
    using Told = std::function<void(const Item* chosen, bool another)>;

    static std::optional<size_t> firstItem(const std::vector<Item>& list) {
        return list.empty() ? std::nullopt : std::optional<size_t>(0);
    }
    static std::optional<size_t> noItem(const std::vector<Item>&) { return std::nullopt; }

    explicit WTChoice(KeyOf keyOf, DefaultOf defaultOf = firstItem, WTChosenBy chosenBy = WTChosenBy::Customer)
        : keyOf_(std::move(keyOf)), defaultOf_(std::move(defaultOf)), chosenBy_(chosenBy) {}

    // What the page does when the choice changes (the field that shows it, a secret typed for it).
    void onChange(Told told) { told_ = std::move(told); }

    // ---- lists ----------------------------------------------------------------------------------------
    // A list come, under the rules above.
    void take(std::vector<Item> list) {
        const std::optional<Key> before = chosenKey();
        const std::optional<size_t> was = at_;
        items_ = std::move(list);
        at_.reset();
        bool firstDefault = false;
        if (items_.empty()) {
        } else if (!listed_) {
            listed_ = firstDefault = true;
            if (auto d = defaultOf_ ? defaultOf_(items_) : std::nullopt; d && *d < items_.size()) at_ = d;
        } else if (const std::optional<Key> kept = chosenBy_ == WTChosenBy::ListsAlone ? held_ : before) {
            if (before && was && *was < items_.size() && keyOf_(items_[*was]) == *before) at_ = was;
            else at_ = placeOf(*kept);
        }
        tell(before, firstDefault);
    }
    // No list and nothing chosen: the next list is a first list again.
    void clear() {
        const std::optional<Key> before = chosenKey();
        items_.clear();
        at_.reset();
        held_.reset();
        listed_ = false;
        tell(before);
    }

    // ---- choosing -------------------------------------------------------------------------------------
    // One step on (-1 back, 1 forward); false, changing nothing, with no items.
    bool step(int direction) {
        if (items_.empty()) return false;
        const long n = long(items_.size());
        const long from = at_ ? long(*at_) : direction > 0 ? -1 : 0;
        return chooseAt(size_t((((from + direction) % n) + n) % n));
    }
    // The item at a place of the list as it is (a tapped row); false, changing nothing, past its end.
    bool chooseAt(size_t place) {
        if (place >= items_.size()) return false;
        const std::optional<Key> before = chosenKey();
        at_ = place;
        tell(before);
        return true;
    }
    // The first item of the key; false, changing nothing, when the list has none.
    bool choose(const Key& key) {
        const auto at = placeOf(key);
        return at && chooseAt(*at);
    }
    // The first item for which `holds` answers true; false, changing nothing, when there is none.
    template <class Holds> bool chooseWhere(Holds holds) {
        for (size_t i = 0; i < items_.size(); ++i)
            if (holds(items_[i])) return chooseAt(i);
        return false;
    }
    void chooseNone() {
        const std::optional<Key> before = chosenKey();
        at_.reset();
        held_.reset();
        tell(before);
    }
    // The item the list's rule names as its default, or none when it names none (a page that returns to its
    // default on purpose: the internal transfer after a success).
    void chooseDefault() {
        const std::optional<size_t> d = defaultOf_ && !items_.empty() ? defaultOf_(items_) : std::nullopt;
        if (!d || !chooseAt(*d)) chooseNone();
    }

    // ---- reading --------------------------------------------------------------------------------------
    // The chosen item; null while none is.
    const Item* chosen() const { return at_ ? &items_[*at_] : nullptr; }
    std::optional<Key> chosenKey() const { return at_ ? std::optional<Key>(keyOf_(items_[*at_])) : std::nullopt; }
    // The latest list, in its order.
    const std::vector<Item>& items() const { return items_; }
    // Where the chosen item stands in the latest list, for a view that marks its row.
    std::optional<size_t> placeShown() const { return at_; }

private:
    std::optional<size_t> placeOf(const Key& key) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (keyOf_(items_[i]) == key) return i;
        return std::nullopt;
    }
    void tell(const std::optional<Key>& before, bool firstDefault = false) {
        if (at_) held_ = keyOf_(items_[*at_]);
        if (told_) told_(chosen(), !firstDefault && chosenKey() != before);
    }

    KeyOf keyOf_;
    DefaultOf defaultOf_;
    Told told_;
    std::vector<Item> items_;
    WTChosenBy chosenBy_;
    std::optional<size_t> at_;
    // The key of the item last chosen: while none is, the item a page where he cannot choose shows again.
    std::optional<Key> held_;
    bool listed_ = false;  // a list with items came (and chose its default) since the start or the last clear
};
