#pragma once
// Keyed archives: an object stored as a binary property list of a dictionary of its keys plus its
// class name under "$class". Nested objects are nested dictionaries of the same form, arrays of them
// arrays of such dictionaries. Restoring an object is its own class's work (it reads the dictionary
// back); this file only checks the class name and the bytes.
#include <optional>
#include <string>
#include <string_view>

#include "foundation/data.h"
#include "foundation/value.h"

namespace ns {

inline constexpr std::string_view kArchiveClassKey = "$class";

class Archivable {
public:
    virtual ~Archivable() = default;
    virtual std::string archiveClassName() const = 0;
    // Puts the object's keys into `keys` (plain values, or archiveDictionary() of nested objects).
    virtual void encodeWithCoder(Dictionary& keys) const = 0;
};

// The object's keys plus its class name.
Ref<Dictionary> archiveDictionary(const Archivable& object);
// Binary property list of archiveDictionary(); nothing when a key holds a value that cannot be stored.
std::optional<Data> archivedData(const Archivable& object);

// True when `d` is an archive dictionary of that class.
bool isArchiveOf(const Ref<Dictionary>& d, std::string_view className);
// The archive dictionary in `bytes`, or null when the bytes are not an archive of that class.
Ref<Dictionary> unarchiveDictionary(const Data& bytes, std::string_view className);

}  // namespace ns
