#pragma once
// The application's folders.
//
// Documents: $QEL_DOCUMENTS, else $XDG_DATA_HOME/qel/Documents, else $HOME/.local/share/qel/Documents.
// Bundle (read-only resources): $QEL_BUNDLE, else the current directory.
// Tests and the application may set either folder; a set folder wins over the environment.
#include <string>
#include <string_view>

namespace ns {

std::string documentsPath();
std::string bundlePath();
void setDocumentsPath(std::string path);  // "" returns to the environment's choice
void setBundlePath(std::string path);

// "<folder>/<name>" (name may hold further folders).
std::string documentPath(std::string_view name);
std::string bundleResourcePath(std::string_view name);

// The last part of a path: how the operator's log names a stored file or folder. The folders above it (the data
// folder's path holds the login name of the machine's user) go to the developer's trace only.
std::string fileNameOf(std::string_view path);

// Creates the Documents folder (and its parents) if missing; the folder itself gets mode 0700.
bool ensureDocumentsFolder();

}  // namespace ns
