/*
 * Keeps a tree of registry keys and values in a text file per store, caches the parsed tree per
 * file in the process, and rewrites the file whole when a change is made. SerializeTree and
 * ParseTree convert between RegNode trees and a tab-separated line format: a header line, then "K"
 * lines naming a backslash-joined key path, each followed by the "V" lines of that key.
 * RegStore::Refresh re-reads the file only when its stat identity differs from the cached one.
 * Load hands out the cached tree; Modify takes a lock file, refreshes, runs the caller's change on
 * a copy and writes only when something changed. StoreFor and the store methods expect the caller
 * to hold RegistryMutex.
 */
#include "registry_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <map>
#include <memory>

#include "file_util.h"
#include "settings/registry.h"

namespace settings_detail {

namespace {

// ParseTree rejects any text whose first line differs from this header by even one byte.
constexpr std::string_view kHeader = "VANTOR-REGISTRY\t1";
// A store is small; anything larger is not ours and is left alone.
constexpr std::size_t kMaxStoreSize = 256u << 20;

// Values of these two types are written as escaped text; every other type is written as a decimal
// DWORD or as hexadecimal.
bool IsTextType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// Appends s with control bytes, DEL and '%' written as %XX in upper-case hex: a tab (0x09) becomes
// "%09" and '%' becomes "%25". Tabs and line feeds are the field and line separators, so they
// never appear raw. Bytes of 0x80 and above pass through unchanged.
void Escape(std::string& out, std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F || c == '%') {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
}

// Accepts both cases of hex digit and returns -1 for anything else, which callers treat as
// malformed input.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Inverse of Escape. It returns false on a '%' not followed by two hex digits, and out may then
// hold a partial result.
bool Unescape(std::string_view s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out.push_back(s[i]);
            continue;
        }
        // Two characters must follow the '%'. For "a%4" (size 3, i = 1), 3 >= 3 rejects the line;
        // "a%41" (size 4) passes.
        if (i + 2 >= s.size()) return false;
        const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

// Decodes pairs of hex digits. Odd lengths and non-hex characters fail, while an empty string
// gives empty data.
bool ParseHex(std::string_view s, std::string& out) {
    out.clear();
    if (s.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

// Always returns at least one field, so parts[0] can be read safely. An empty line gives {""}, and
// "a\tb\t" gives {"a", "b", ""}.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            parts.push_back(line.substr(start));
            return parts;
        }
        parts.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// Writes the tree depth-first: a node's K line, then its values, then each child in turn. path is
// one shared buffer that each child extends and then trims back.
void SerializeNode(const RegNode& node, std::string& path, bool isRoot, std::string& out) {
    // The root gets a K line with an empty path only when it has values. ParseTree maps an empty
    // path back to the root, and it also attaches values that come before any K line to the root.
    if (!isRoot || !node.values.empty()) {
        out += "K\t";
        Escape(out, path);
        out += '\n';
    }
    for (const auto& v : node.values) {
        out += "V\t";
        out += std::to_string(v.type);
        out += '\t';
        Escape(out, v.name);
        out += '\t';
        if (IsTextType(v.type)) {
            Escape(out, v.data);
        } else if (v.type == REG_DWORD && v.data.size() == 4) {
            DWORD d = 0;
            // Builds the DWORD little-endian from byte 3 down to byte 0: bytes 78 56 34 12 give
            // 0x12345678, written as 305419896.
            for (int i = 3; i >= 0; --i) d = (d << 8) | static_cast<unsigned char>(v.data[i]);
            out += std::to_string(d);
        } else {
            static const char* hex = "0123456789abcdef";
            for (unsigned char c : v.data) {
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 15]);
            }
        }
        out += '\n';
    }
    for (const auto& child : node.subkeys) {
        // mark is restored after the recursive call, so siblings start from the parent's path.
        const std::size_t mark = path.size();
        // The root's children carry no leading backslash, which keeps ParseTree from seeing an
        // empty first component.
        if (!isRoot) path += '\\';
        path += child.name;
        SerializeNode(child, path, false, out);
        path.resize(mark);
    }
}

}  // namespace

// Upper-cases only ASCII a-z. Other bytes, including multi-byte characters, stay as they are, so
// two names match only when they are equal after this folding. The length never changes.
std::string FoldName(std::string_view name) {
    std::string f(name);
    for (char& c : f) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return f;
}

namespace {
// Binary search over subkeys by folded name. It is correct only while subkeys stay sorted, which
// Child keeps by inserting at the position this returns.
template <typename Node>
auto LowerBound(Node& subkeys, const std::string& folded) {
    return std::lower_bound(subkeys.begin(), subkeys.end(), folded,
                            [](const RegNode& n, const std::string& f) { return n.folded < f; });
}
}  // namespace

// The pointer refers into subkeys, so inserting into or removing from that vector invalidates it.
RegNode* RegNode::Find(std::string_view name) {
    const std::string f = FoldName(name);
    auto it = LowerBound(subkeys, f);
    return (it != subkeys.end() && it->folded == f) ? &*it : nullptr;
}

const RegNode* RegNode::Find(std::string_view name) const {
    return const_cast<RegNode*>(this)->Find(name);
}

// created is only ever set to true, so the caller must start it at false. An existing key keeps
// the case it was first written with.
RegNode& RegNode::Child(std::string_view name, bool& created) {
    const std::string f = FoldName(name);
    auto it = LowerBound(subkeys, f);
    if (it != subkeys.end() && it->folded == f) return *it;
    RegNode node;
    node.name = std::string(name);
    node.folded = f;
    created = true;
    // Inserting at the lower bound keeps the order: with folded names "A" and "C", adding "b"
    // (folded "B") goes between them.
    return *subkeys.insert(it, std::move(node));
}

// Removes the whole subtree and returns false when no key of that name exists.
bool RegNode::RemoveChild(std::string_view name) {
    const std::string f = FoldName(name);
    auto it = LowerBound(subkeys, f);
    if (it == subkeys.end() || it->folded != f) return false;
    subkeys.erase(it);
    return true;
}

// Linear scan in insertion order. The length check skips folding names that cannot match, since
// FoldName never changes length.
RegValue* RegNode::FindValue(std::string_view name) {
    const std::string f = FoldName(name);
    for (auto& v : values) {
        if (v.name.size() == f.size() && FoldName(v.name) == f) return &v;
    }
    return nullptr;
}

const RegValue* RegNode::FindValue(std::string_view name) const {
    return const_cast<RegNode*>(this)->FindValue(name);
}

bool RegNode::RemoveValue(std::string_view name) {
    RegValue* v = FindValue(name);
    if (!v) return false;
    // The index comes from the pointer's offset into values. erase keeps the remaining values in
    // their order.
    values.erase(values.begin() + (v - values.data()));
    return true;
}

std::string SerializeTree(const RegNode& root) {
    std::string out(kHeader);
    out += '\n';
    std::string path;
    SerializeNode(root, path, true, out);
    return out;
}

// The tree is reset first, so a wrong header leaves an empty tree. current is the key of the last
// K line and starts at the root. A malformed line is skipped and makes the result false, while the
// lines around it still load.
bool ParseTree(std::string_view text, RegNode& root) {
    root = RegNode{};
    // Lines end as in INI files: a store edited by hand keeps its entries
    // whatever line ends the editor wrote. We write LF only, and CR never
    // stands unescaped inside a line.
    std::size_t pos = 0;
    if (NextLine(text, pos) != kHeader) return false;
    bool clean = true;
    RegNode* current = &root;
    std::string name, data;
    while (pos < text.size()) {
        const std::string_view line = NextLine(text, pos);
        // Blank lines are skipped and do not count as damage.
        if (line.empty()) continue;
        const auto parts = SplitTabs(line);
        if (parts[0] == "K" && parts.size() == 2 && Unescape(parts[1], name)) {
            std::vector<std::string_view> path;
            bool ok = true;
            // Splits at backslashes: "A\B" gives {"A", "B"}, while "A\", "\A" or "A\\B" contain an
            // empty component and make ok false. An empty name gives no components and means the
            // root.
            for (std::size_t start = 0; !name.empty();) {
                const std::size_t sep = name.find('\\', start);
                path.push_back(std::string_view(name).substr(
                    start, sep == std::string::npos ? std::string::npos : sep - start));
                ok = ok && !path.back().empty();
                if (sep == std::string::npos) break;
                start = sep + 1;
            }
            // Values of a key we cannot place are dropped with it.
            current = ok ? &root : nullptr;
            bool created = false;
            // Child creates any missing intermediate keys, so "A\B" is placed even with no earlier
            // K line for "A". A repeated K line reopens the same node.
            for (std::size_t k = 0; ok && k < path.size(); ++k) {
                current = &current->Child(path[k], created);
            }
            if (!ok) clean = false;
            continue;
        }
        // This branch runs only when a key is placed; after an unplaceable K line, current is null
        // and every V line falls through to be counted as damage.
        if (parts[0] == "V" && parts.size() == 4 && current) {
            DWORD type = 0;
            const auto t = parts[1];
            // The type must be a decimal number that uses up the whole field. from_chars rejects
            // signs, blanks and values too large for a DWORD.
            const auto r = std::from_chars(t.data(), t.data() + t.size(), type);
            bool ok = r.ec == std::errc() && r.ptr == t.data() + t.size() && !t.empty() &&
                      Unescape(parts[2], name);
            if (ok && IsTextType(type)) {
                ok = Unescape(parts[3], data);
            } else if (ok && type == REG_DWORD) {
                DWORD d = 0;
                const auto s = parts[3];
                const auto rd = std::from_chars(s.data(), s.data() + s.size(), d);
                ok = rd.ec == std::errc() && rd.ptr == s.data() + s.size() && !s.empty();
                // The inverse of the serializer's byte order: 305419896 is stored as bytes 78 56
                // 34 12.
                data.assign(4, '\0');
                for (int i = 0; i < 4; ++i) data[i] = static_cast<char>((d >> (8 * i)) & 0xFF);
            } else if (ok) {
                ok = ParseHex(parts[3], data);
            }
            // When a value name repeats within a key, ignoring case, the first one is kept and
            // each later one counts as damage.
            if (ok && !current->FindValue(name)) {
                current->values.push_back(RegValue{name, type, data});
                continue;
            }
        }
        clean = false;
    }
    return clean;
}

RegStore::FileId RegStore::Identify(const std::filesystem::path& file) {
    FileId id;
    struct stat st;
    // When stat fails for any reason, the id reports that the file does not exist.
    if (::stat(file.c_str(), &st) != 0) return id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = static_cast<unsigned long long>(st.st_size);
    id.mtimeSec = st.st_mtim.tv_sec;
    id.mtimeNsec = st.st_mtim.tv_nsec;
    id.ctimeSec = st.st_ctim.tv_sec;
    id.ctimeNsec = st.st_ctim.tv_nsec;
    return id;
}

LONG RegStore::Refresh() {
    // Identify before reading: if the file is replaced in between, the next
    // call sees a new identity and reads again.
    const FileId id = Identify(file_);
    // The file is not re-read when the identity is unchanged. Identity covers device, inode, size,
    // mtime and ctime, so both a rename over the file and an in-place edit are noticed. A file
    // that stays missing is not re-read either.
    if (loaded_ && id == id_) return ERROR_SUCCESS;
    std::string text;
    const int err = id.exists ? ReadWholeFile(file_, kMaxStoreSize, text) : ENOENT;
    // A missing file is an empty tree and counts as success.
    if (err == ENOENT) {
        tree_ = RegNode{};
        damaged_ = false;
        rawText_.clear();
    } else if (err == EACCES || err == EPERM) {
        return ERROR_ACCESS_DENIED;
    } else if (err == EFBIG) {
        return ERROR_REGISTRY_CORRUPT;
    } else if (err != 0) {
        return ERROR_REGISTRY_IO_FAILED;
    } else {
        damaged_ = !ParseTree(text, tree_);
        // The raw text is kept only while damaged, for Modify to copy aside before it writes over
        // the file.
        rawText_ = damaged_ ? std::move(text) : std::string();
    }
    id_ = id;
    loaded_ = true;
    return ERROR_SUCCESS;
}

LONG RegStore::Load(const RegNode*& root) {
    const LONG rc = Refresh();
    // root is set even on error. It always points at tree_, whose contents change on the next
    // refresh or Modify.
    root = &tree_;
    return rc;
}

LONG RegStore::Modify(const std::function<LONG(RegNode& root, bool& changed)>& change) {
    std::error_code ec;
    // Errors here are ignored; a missing folder shows up as a failure of the lock or of the write.
    std::filesystem::create_directories(file_.parent_path(), ec);
    auto lockPath = file_;
    lockPath += ".lock";
    // The lock file beside the store orders writers across processes, while RegistryMutex covers
    // only the threads of this process.
    ExclusiveLock lock(lockPath, mode_);
    if (lock.error() != 0) {
        const int e = lock.error();
        return (e == EACCES || e == EPERM || e == EROFS) ? ERROR_ACCESS_DENIED
                                                         : ERROR_REGISTRY_IO_FAILED;
    }
    // The refresh runs under the lock, so the change sees whatever another process wrote last.
    if (const LONG rc = Refresh(); rc != ERROR_SUCCESS) return rc;
    // The change works on a copy, so a failing change or write leaves the cached tree untouched.
    RegNode copy = tree_;
    bool changed = false;
    // A failing change returns its own code, and an unchanged tree returns ERROR_SUCCESS, without
    // writing in either case.
    if (const LONG rc = change(copy, changed); rc != ERROR_SUCCESS || !changed) return rc;

    if (damaged_) {
        // Keep what we could not read, for a person to look at.
        auto backup = file_;
        backup += ".bad";
        // The result of this backup write is ignored. Each damaged rewrite replaces the previous
        // ".bad" file.
        WriteFileAtomically(backup, rawText_, mode_);
    }
    // Lines that could not be parsed are not in copy, so from here on they exist only in the
    // backup.
    const int err = WriteFileAtomically(file_, SerializeTree(copy), mode_);
    if (err != 0) {
        return (err == EACCES || err == EPERM || err == EROFS) ? ERROR_ACCESS_DENIED
                                                               : ERROR_REGISTRY_IO_FAILED;
    }
    tree_ = std::move(copy);
    // The identity of the file just written is recorded, so the next Refresh does not re-read this
    // process's own write.
    id_ = Identify(file_);
    damaged_ = false;
    rawText_.clear();
    return ERROR_SUCCESS;
}

namespace {
std::map<std::string, std::unique_ptr<RegStore>>& Stores() {
    // Allocated and never deleted, so the map stays usable during static destruction.
    static auto* stores = new std::map<std::string, std::unique_ptr<RegStore>>();
    return *stores;
}
}  // namespace

RegStore& StoreFor(const std::filesystem::path& file, mode_t mode) {
    // Stores are keyed by the path string, so two spellings of one file get separate stores. mode
    // takes effect only when the store is first created.
    auto& slot = Stores()[file.string()];
    if (!slot) slot = std::make_unique<RegStore>(file, mode);
    return *slot;
}

std::mutex& RegistryMutex() {
    static auto* m = new std::mutex;
    return *m;
}

// Takes RegistryMutex itself, so a caller already holding it would deadlock. Clearing destroys
// every store, and references obtained from StoreFor no longer refer to a live store.
void ForgetStoresForTesting() {
    std::lock_guard lock(RegistryMutex());
    Stores().clear();
}

}  // namespace settings_detail
