#pragma once
// Property lists through libplist: XML and binary read, XML (or binary) written.
//
// A property list holds dictionaries, arrays, texts, integers, reals, booleans, data and dates; a
// value holding null or another object cannot be written. Files are always written through a
// temporary file and a rename, so a reader sees the old file or the new one, never half a file.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/data.h"
#include "foundation/value.h"

namespace ns {

enum class PlistFormat { XML, Binary };

// Null when the bytes are not a property list (XML or binary).
Value propertyListFromData(const Data& bytes);
// Nothing when the value cannot be written as a property list.
std::optional<Data> dataFromPropertyList(const Value& v, PlistFormat format = PlistFormat::XML);

// Null when the file is missing or unreadable.
Value readPropertyList(const std::string& path);
bool writePropertyList(const Value& v, const std::string& path, PlistFormat format = PlistFormat::XML);

// Whole-file helpers used by the above. writeFileAtomically writes a temporary file beside the path, syncs it and
// renames it over the path; mode applies to the new file.
std::optional<Data> readFile(const std::string& path);
bool writeFileAtomically(const std::string& path, const Data& bytes, unsigned mode = 0644);
// The temporary files that writes through writeFileAtomically left in `folder` when they were cut short (the
// process killed before its rename): "<name>.tmp-XXXXXX". They may hold what the stores hold (passwords), and
// nothing else ever removes them. A write of this process still under way keeps its own. Answers how many went.
size_t removeWriteLeftovers(const std::string& folder);
// The temporary files a cut write of the file at `path` left beside it, in name order.
std::vector<std::string> writeLeftoversOf(const std::string& path);

// A stored file that exists but could not be read (not a property list, or not the kind its reader expects) is
// set aside before its store is written again, so that nothing the user kept is destroyed by a rewrite: moved to
// "<path>.unreadable" (".unreadable-2" and on when taken), or with `copy` copied there, the file staying in place
// (a file read only in part). Logged either way. Answers the set-aside path, or "" when there is no such file or
// it could not be set aside.
// The same bytes are set aside once: when a copy already kept holds them, nothing is copied again (a file read in part
// at every start), and a file to move out of the way is removed, its bytes being kept already.
std::string setAsideUnreadable(const std::string& path, bool copy = false);
// The copies setAsideUnreadable kept of the file at `path` ("<path>.unreadable", "-2" and on), in name order.
std::vector<std::string> setAsideCopies(const std::string& path);
// Removes every copy setAsideUnreadable kept of the file at `path`: a wipe of a store wipes them too. False (logged)
// when one could not be removed.
bool removeSetAside(const std::string& path);
// Removes a stored file: true when it is gone or was never there, false (logged) when it stays.
bool removeStoredFile(const std::string& path);
// Makes what was written or removed in `folder` outlive a power cut.
bool syncFolder(const std::string& folder);

// Test seam: while set, called with a short name ("write defaults.plist", "remove mobileaccount.qel") before each
// operation a store makes on the disk, on the thread that makes it. A test ends a wipe there as a kill would.
void setStoreOperationHook(std::function<void(const std::string& what)> hook);
// Test seam: while set, asked before each such operation whether the disk refuses it (true): a read-only disk
// refuses every one, a disk with no free inode the ones that make a file ("write ...", "mark ..."). A refused
// operation fails as the disk would fail it, and changes nothing.
void setStoreRefusal(std::function<bool(const std::string& what)> refuses);
// Runs the hook; false when the operation is refused.
bool beforeStoreOperation(const std::string& what);

}  // namespace ns
