/*
 * Turns an object into a dictionary tagged with its class name and then into property list bytes;
 * on the way back the dictionary is handed out only when that tag matches.
 */
#include "foundation/archive.h"

#include "foundation/plist.h"

namespace ns {

Ref<Dictionary> archiveDictionary(const Archivable& object) {
    auto d = Dictionary::create();
    object.encodeWithCoder(*d);
    // Set after encodeWithCoder, so the class name has the last word on this key.
    d->setObject(kArchiveClassKey, object.archiveClassName());
    return d;
}

std::optional<Data> archivedData(const Archivable& object) {
    return dataFromPropertyList(Value(archiveDictionary(object)), PlistFormat::Binary);
}

bool isArchiveOf(const Ref<Dictionary>& d, std::string_view className) {
    if (!d) return false;
    auto name = d->objectForKey(kArchiveClassKey);
    return name.string() && *name.string() == className;
}

Ref<Dictionary> unarchiveDictionary(const Data& bytes, std::string_view className) {
    auto d = propertyListFromData(bytes).dictionary();
    return isArchiveOf(d, className) ? d : nullptr;
}

}  // namespace ns
