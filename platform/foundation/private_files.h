#pragma once
// Files that hold passwords: written through a temporary file and a rename, with mode 0600, into the
// Documents folder, which is created (or narrowed) to mode 0700 first.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/data.h"
#include "foundation/value.h"

namespace ns {

// name is relative to the Documents folder.
bool writePrivateDocument(std::string_view name, const Data& bytes);
bool writePrivatePropertyList(std::string_view name, const Value& v);

// Removes what writes cut short left beside the stores (the Documents folder's and the user defaults'):
// copies of phone passwords, verification codes and the service login. Answers how many files went.
size_t removeStoreLeftovers();

// Where a host without a display keeps its last screen ("<Documents>/snapshots/screen.png"): pictures of what the
// customer saw, his figures among them.
std::string snapshotsFolder();
// The pictures kept there (a picture being written included), in name order.
std::vector<std::string> snapshots();
// Removes them; answers those that stayed.
std::vector<std::string> removeSnapshots();

// A wipe that a stop (a kill, a power cut) must not leave half done: its mark, the empty file "<Documents>/<mark>"
// (or "<mark>.1" where something else stands at that name), is made durable before the wipe's first removal and
// removed after its last, so that the next start knows to finish it. False when the mark could not be made.
bool markWipeBegun(std::string_view mark);
bool wipeBegun(std::string_view mark);
// Makes the wipe's removals durable (the stores' folders synced), then removes the mark.
bool markWipeFinished(std::string_view mark);

}  // namespace ns
