#include "foundation/plist.h"

#include "foundation/encoding.h"
#include "foundation/log.h"
#include "foundation/paths.h"

#include <cstring>

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace ns {
namespace {

// Property-list dates count from 2001-01-01 00:00:00 UTC.
constexpr double kPlistEpoch = 978307200.0;

struct PlistFree {
    void operator()(plist_t p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// The binary form stores texts as UTF-16; the library writes a broken file, not an error, for a text
// that is not valid UTF-8, so such a text makes the value unwritable in that form.
plist_t toPlist(const Value& v, bool binary) {
    switch (v.type()) {
    case Value::Type::Bool: return plist_new_bool(v.boolValue());
    // Integers are kept as their 64-bit pattern: negative numbers are written signed.
    case Value::Type::Int: return plist_new_uint(static_cast<uint64_t>(v.longLongValue()));
    case Value::Type::Real: return plist_new_real(v.doubleValue());
    case Value::Type::String:
        if (binary && !isValidUTF8(*v.string())) return nullptr;
        return plist_new_string(v.string()->c_str());
    case Value::Type::Data: {
        const Data& d = *v.data();
        return plist_new_data(reinterpret_cast<const char*>(d.data()), d.size());
    }
    case Value::Type::Date: {
        // The library takes whole seconds and microseconds after them. An XML date holds whole seconds: the
        // second the instant falls in (the library would round a date before 2001 towards 2001).
        double s = v.date()->seconds - kPlistEpoch;
        double whole = std::floor(s);
        if (whole < INT32_MIN || whole > INT32_MAX) return nullptr;
        const auto micros = binary ? static_cast<int32_t>(std::lround((s - whole) * 1e6)) : 0;
        return plist_new_date(static_cast<int32_t>(whole), micros);
    }
    case Value::Type::Dictionary: {
        PlistPtr dict(plist_new_dict());
        for (auto& [key, item] : *v.dictionary()) {
            if (binary && !isValidUTF8(key)) return nullptr;
            plist_t node = toPlist(item, binary);
            if (!node) return nullptr;
            plist_dict_set_item(dict.get(), key.c_str(), node);
        }
        return dict.release();
    }
    case Value::Type::Array: {
        PlistPtr array(plist_new_array());
        for (auto& item : *v.array()) {
            plist_t node = toPlist(item, binary);
            if (!node) return nullptr;
            plist_array_append_item(array.get(), node);
        }
        return array.release();
    }
    default: return nullptr;  // null, other objects
    }
}

Value fromPlist(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        return Value(static_cast<int64_t>(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return Value(d);
    }
    case PLIST_STRING: {
        // Read with its length: the copying getter aborts on a text holding a NUL byte, which a
        // damaged file can carry. The library keeps nothing reliable past the NUL, so the text ends there.
        uint64_t n = 0;
        const char* s = plist_get_string_ptr(node, &n);
        return Value(s ? std::string(s, strnlen(s, n)) : std::string());
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t n = 0;
        plist_get_data_val(node, &bytes, &n);
        Data d;
        if (bytes) append(d, bytes, n);
        std::free(bytes);
        return Value(std::move(d));
    }
    case PLIST_DATE: {
        // The library gives the seconds cut towards 2001 and the size of the fraction, whatever its side: a
        // date before 2001 lies the fraction below its seconds. (Within the second before 2001 the side is
        // lost; such a date reads as the same fraction after.)
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        const double fraction = std::abs(usec) / 1e6;
        return Value(Date{kPlistEpoch + sec + (sec < 0 ? -fraction : fraction)});
    }
    case PLIST_DICT: {
        auto dict = Dictionary::create();
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            if (!item) {
                std::free(key);
                break;
            }
            Value v = fromPlist(item);
            if (key && !v.isNull()) dict->setObject(key, std::move(v));
            std::free(key);
        }
        std::free(it);
        return Value(dict);
    }
    case PLIST_ARRAY: {
        auto array = Array::create();
        uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; ++i) {
            Value v = fromPlist(plist_array_get_item(node, i));
            if (!v.isNull()) array->addObject(std::move(v));
        }
        return Value(array);
    }
    case PLIST_UID: {  // only in archives of another system: keep the number
        uint64_t u = 0;
        plist_get_uid_val(node, &u);
        return Value(static_cast<int64_t>(u));
    }
    default: return Value();
    }
}

// Whether a binary property list has a dictionary key in UTF-16 that holds U+0000. The library aborts the
// process (an assertion) when such a key is read, so a damaged file of that kind is refused before it gets
// there. Anything else malformed is left to the library, which refuses it.
bool binaryKeyHoldsZero(const Data& b) {
    const uint64_t size = b.size();
    if (size < 8 + 32 || std::memcmp(b.data(), "bplist00", 8) != 0) return false;
    auto be = [&](uint64_t pos, uint64_t n, uint64_t& out) {
        if (n < 1 || n > 8 || pos > size || size - pos < n) return false;
        out = 0;
        for (uint64_t i = 0; i < n; ++i) out = out << 8 | b[pos + i];
        return true;
    };
    const uint64_t offsetSize = b[size - 26], refSize = b[size - 25];
    uint64_t objects = 0, table = 0;
    be(size - 24, 8, objects);
    be(size - 8, 8, table);
    if (offsetSize < 1 || offsetSize > 8 || objects > size) return false;
    auto offsetOf = [&](uint64_t index, uint64_t& at) {
        return index < objects && table <= size && be(table + index * offsetSize, offsetSize, at) && at < size;
    };
    // The count after a marker: its low half, or, when that is 0xF, the integer object that follows.
    auto countOf = [&](uint64_t at, uint64_t& count, uint64_t& start) {
        if ((b[at] & 0xF) != 0xF) {
            count = b[at] & 0xF;
            start = at + 1;
            return true;
        }
        if (at + 1 >= size || (b[at + 1] & 0xF0) != 0x10 || (b[at + 1] & 0xF) > 3) return false;
        const uint64_t n = uint64_t(1) << (b[at + 1] & 0xF);
        start = at + 2 + n;
        return be(at + 2, n, count) && count <= size;
    };
    for (uint64_t i = 0; i < objects; ++i) {
        uint64_t at = 0, count = 0, start = 0;
        if (!offsetOf(i, at) || (b[at] >> 4) != 0xD || !countOf(at, count, start)) continue;
        for (uint64_t k = 0; k < count; ++k) {
            uint64_t ref = 0, key = 0, units = 0, text = 0;
            if (!be(start + k * refSize, refSize, ref)) break;
            if (!offsetOf(ref, key) || (b[key] >> 4) != 0x6 || !countOf(key, units, text)) continue;
            for (uint64_t u = 0; u < units && text + 2 * u + 1 < size; ++u)
                if (b[text + 2 * u] == 0 && b[text + 2 * u + 1] == 0) return true;
        }
    }
    return false;
}

}  // namespace

Value propertyListFromData(const Data& bytes) {
    if (bytes.empty() || bytes.size() > UINT32_MAX) return Value();
    if (binaryKeyHoldsZero(bytes)) return Value();
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &root);
    if (!root) return Value();
    PlistPtr owner(root);
    return fromPlist(root);
}

std::optional<Data> dataFromPropertyList(const Value& v, PlistFormat format) {
    PlistPtr root(toPlist(v, format == PlistFormat::Binary));
    if (!root) return std::nullopt;
    char* out = nullptr;
    uint32_t n = 0;
    if (format == PlistFormat::XML)
        plist_to_xml(root.get(), &out, &n);
    else
        plist_to_bin(root.get(), &out, &n);
    if (!out) return std::nullopt;
    Data d;
    append(d, out, n);
    if (format == PlistFormat::XML)
        plist_to_xml_free(out);
    else
        plist_to_bin_free(out);
    return d;
}

Value readPropertyList(const std::string& path) {
    auto bytes = readFile(path);
    return bytes ? propertyListFromData(*bytes) : Value();
}

bool writePropertyList(const Value& v, const std::string& path, PlistFormat format) {
    auto bytes = dataFromPropertyList(v, format);
    return bytes && writeFileAtomically(path, *bytes);
}

std::optional<Data> readFile(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) return std::nullopt;
    Data d;
    uint8_t buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) append(d, buf, n);
    if (std::ferror(f.get())) return std::nullopt;
    return d;
}

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kTemporarySuffix = 6;  // the XXXXXX of mkstemp

// The names of the temporary files of writes under way in this process (mkstemp makes each name unique): a
// sweep for leftovers passes them over.
std::mutex g_writingMutex;
std::set<std::string> g_writing;

bool isTemporaryName(const std::string& name) {
    const size_t at = name.size() >= kTemporaryMark.size() + kTemporarySuffix + 1
                          ? name.size() - kTemporarySuffix - kTemporaryMark.size()
                          : std::string::npos;
    if (at == std::string::npos || name.compare(at, kTemporaryMark.size(), kTemporaryMark) != 0) return false;
    for (size_t i = name.size() - kTemporarySuffix; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

std::mutex g_hookMutex;
std::function<void(const std::string&)> g_storeOperationHook;
std::function<bool(const std::string&)> g_storeRefusal;

// The entries of `folder` whose names pass `wanted` (regular files only with `regularOnly`), in name order: what store
// operations on them do comes out in the same order on every file system.
std::vector<std::string> entriesNamed(const std::filesystem::path& folder,
                                      const std::function<bool(const std::string&)>& wanted, bool regularOnly) {
    std::vector<std::string> out;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!wanted(it->path().filename().string())) continue;
        if (regularOnly && !std::filesystem::is_regular_file(it->symlink_status(kind))) continue;
        out.push_back(it->path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool sameBytes(const std::string& a, const std::string& b) {
    std::error_code ec, ec2;
    if (std::filesystem::file_size(a, ec) != std::filesystem::file_size(b, ec2) || ec || ec2) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> fa(std::fopen(a.c_str(), "rb"), std::fclose);
    std::unique_ptr<FILE, int (*)(FILE*)> fb(std::fopen(b.c_str(), "rb"), std::fclose);
    if (!fa || !fb) return false;
    static constexpr size_t kChunk = 64 * 1024;
    std::vector<char> x(kChunk), y(kChunk);
    for (;;) {
        const size_t n = std::fread(x.data(), 1, kChunk, fa.get());
        if (std::fread(y.data(), 1, kChunk, fb.get()) != n || std::memcmp(x.data(), y.data(), n) != 0) return false;
        if (n < kChunk) return !std::ferror(fa.get()) && !std::ferror(fb.get());
    }
}

}  // namespace

void setStoreOperationHook(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(g_hookMutex);
    g_storeOperationHook = std::move(hook);
}

void setStoreRefusal(std::function<bool(const std::string&)> refuses) {
    std::lock_guard lock(g_hookMutex);
    g_storeRefusal = std::move(refuses);
}

bool beforeStoreOperation(const std::string& what) {
    std::function<void(const std::string&)> hook;
    std::function<bool(const std::string&)> refuses;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_storeOperationHook;
        refuses = g_storeRefusal;
    }
    if (hook) hook(what);
    if (!refuses || !refuses(what)) return true;
    errno = EROFS;
    return false;
}

bool writeFileAtomically(const std::string& path, const Data& bytes, unsigned mode) {
    if (!beforeStoreOperation("write " + fileNameOf(path))) return false;
    std::string tmp = path + std::string(kTemporaryMark) + std::string(kTemporarySuffix, 'X');
    // Held from before the file exists until it is renamed or removed.
    std::unique_lock lock(g_writingMutex);
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    const std::string name = std::filesystem::path(tmp).filename().string();
    g_writing.insert(name);
    lock.unlock();
    struct Done {
        const std::string& name;
        ~Done() {
            std::lock_guard lock(g_writingMutex);
            g_writing.erase(name);
        }
    } writing{name};
    ::fchmod(fd, mode);  // the umask must not widen or narrow what the caller asked for
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        ok = w > 0;
        if (ok) done += static_cast<size_t>(w);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

size_t removeWriteLeftovers(const std::string& folder) {
    size_t removed = 0;
    for (const std::string& path : entriesNamed(folder, isTemporaryName, true)) {
        const std::string name = fileNameOf(path);
        {
            std::lock_guard lock(g_writingMutex);
            if (g_writing.count(name)) continue;
        }
        if (!beforeStoreOperation("remove " + name)) continue;
        std::error_code kind;
        std::lock_guard lock(g_writingMutex);
        if (!g_writing.count(name) && std::filesystem::remove(path, kind)) ++removed;
    }
    if (removed) {
        Log("%zu temporary files left by interrupted writes removed from %s", removed, fileNameOf(folder).c_str());
        DebugLog("(in %s)", folder.c_str());
    }
    return removed;
}

std::vector<std::string> writeLeftoversOf(const std::string& path) {
    const std::filesystem::path file(path);
    const std::string prefix = file.filename().string() + std::string(kTemporaryMark);
    return entriesNamed(
        file.parent_path(),
        [&](const std::string& name) {
            return isTemporaryName(name) && name.size() == prefix.size() + kTemporarySuffix && name.rfind(prefix, 0) == 0;
        },
        true);
}

std::string setAsideUnreadable(const std::string& path, bool copy) {
    struct stat st{};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return "";
    for (const std::string& kept : setAsideCopies(path)) {
        if (!sameBytes(path, kept)) continue;
        if (!copy && !removeStoredFile(path)) return "";
        Log("%s cannot be read whole: its bytes are kept already as %s", fileNameOf(path).c_str(),
            fileNameOf(kept).c_str());
        return kept;
    }
    std::string aside = path + ".unreadable";
    for (int n = 2; ::access(aside.c_str(), F_OK) == 0; ++n) aside = path + ".unreadable-" + std::to_string(n);
    std::error_code ec;
    if (!beforeStoreOperation("set aside " + fileNameOf(path))) ec = std::make_error_code(std::errc::read_only_file_system);
    else if (copy) std::filesystem::copy_file(path, aside, ec);
    else std::filesystem::rename(path, aside, ec);
    if (ec) {
        Log("%s cannot be read and cannot be set aside (%s): it is left as it is", fileNameOf(path).c_str(),
            ec.message().c_str());
        DebugLog("(%s)", path.c_str());
        return "";
    }
    ::chmod(aside.c_str(), st.st_mode & 0600);  // stores hold passwords: the copy kept is the owner's only
    Log("%s cannot be read whole: %s kept as %s", fileNameOf(path).c_str(), copy ? "a copy" : "it is",
        fileNameOf(aside).c_str());
    DebugLog("(%s)", aside.c_str());
    return aside;
}

std::vector<std::string> setAsideCopies(const std::string& path) {
    if (path.empty()) return {};
    const std::filesystem::path file(path);
    const std::string aside = file.filename().string() + ".unreadable";
    auto isAside = [&](const std::string& name) {
        if (name == aside) return true;
        if (name.size() <= aside.size() + 1 || name.compare(0, aside.size() + 1, aside + "-") != 0) return false;
        return name.find_first_not_of("0123456789", aside.size() + 1) == std::string::npos;
    };
    return entriesNamed(file.parent_path(), isAside, false);
}

bool removeSetAside(const std::string& path) {
    if (path.empty()) return true;
    const std::filesystem::path file(path);
    std::error_code ec;
    std::filesystem::directory_iterator probe(file.parent_path(), ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        Log("the copies of %s cannot be looked for (%s)", file.filename().c_str(), ec.message().c_str());
        return false;
    }
    bool gone = true;
    for (const std::string& copy : setAsideCopies(path)) gone = removeStoredFile(copy) && gone;
    return gone;
}

bool removeStoredFile(const std::string& path) {
    struct stat st{};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return true;
    std::error_code ec;
    if (!beforeStoreOperation("remove " + fileNameOf(path))) ec = std::make_error_code(std::errc::read_only_file_system);
    else if (std::filesystem::remove(path, ec) || !ec) return true;
    Log("%s cannot be removed (%s)", fileNameOf(path).c_str(), ec.message().c_str());
    DebugLog("(%s)", path.c_str());
    return false;
}

bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace ns
