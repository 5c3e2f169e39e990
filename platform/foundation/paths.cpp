/*
 * Finds the Documents and bundle folders and builds paths beneath them. A folder set by the
 * application is kept under g_mutex and wins while it is not empty; otherwise the environment is
 * read again on each call.
 */
#include "foundation/paths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace ns {
namespace {

std::mutex g_mutex;
std::string g_documents;
std::string g_bundle;

std::string env(const char* name) {
    // Unset and empty variables both come back as "", so callers fall through to their next
    // choice.
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string join(const std::string& folder, std::string_view name) {
    if (name.empty()) return folder;
    // An empty folder gives the bare name, not "/name", which would point at the root.
    if (folder.empty() || folder.back() == '/') return folder + std::string(name);
    return folder + "/" + std::string(name);
}

}  // namespace

std::string documentsPath() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_documents.empty()) return g_documents;
    }
    if (auto p = env("QEL_DOCUMENTS"); !p.empty()) return p;
    if (auto p = env("XDG_DATA_HOME"); !p.empty()) return p + "/qel/Documents";
    if (auto p = env("HOME"); !p.empty()) return p + "/.local/share/qel/Documents";
    return "Documents";
}

std::string bundlePath() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_bundle.empty()) return g_bundle;
    }
    if (auto p = env("QEL_BUNDLE"); !p.empty()) return p;
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    return ec ? "." : cwd.string();
}

void setDocumentsPath(std::string path) {
    std::lock_guard lock(g_mutex);
    g_documents = std::move(path);
}

void setBundlePath(std::string path) {
    std::lock_guard lock(g_mutex);
    g_bundle = std::move(path);
}

std::string documentPath(std::string_view name) { return join(documentsPath(), name); }
std::string bundleResourcePath(std::string_view name) { return join(bundlePath(), name); }

std::string fileNameOf(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    // "a/b/" has been cut to "a/b" and gives "b"; a lone "/" is returned whole rather than as "".
    return std::string(slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1));
}

bool ensureDocumentsFolder() {
    std::string dir = documentsPath();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Success is judged by the folder being there, since create_directories also returns false
    // when it already existed.
    if (!std::filesystem::is_directory(dir, ec)) return false;
    // Files holding passwords live here: only the owner may list or open them.
    return ::chmod(dir.c_str(), 0700) == 0;
}

}  // namespace ns
