// Roots backed by a file: opening with share modes enforced between processes,
// and committing by writing a new file beside the old one and renaming it over
// the old one, so that a failed or interrupted save leaves the old file whole;
// the temporary an interrupted save leaves goes at the next open for writing.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>

#include "internal.h"
#include "settings/atomicfile.h"

namespace storage_detail {

namespace {

constexpr DWORD kAccessMask = 0x3;
constexpr DWORD kShareMask = 0x70;

HRESULT OpenErrno(int err) {
    switch (err) {
        case ENOENT:
            return STG_E_FILENOTFOUND;
        case ENOTDIR:
        case ENAMETOOLONG:
            return STG_E_PATHNOTFOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return STG_E_ACCESSDENIED;
        case EMFILE:
        case ENFILE:
            return STG_E_TOOMANYOPENFILES;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return STG_E_MEDIUMFULL;
        case ENOMEM:
            return STG_E_INSUFFICIENTMEMORY;
        default:
            return STG_E_UNKNOWN;
    }
}

// Share modes between opens of one file, across processes: each open holds
// shared locks on marker bytes far beyond any real data, one for each access
// it has and each access it denies. An open is refused when another open
// denies what it asks for or holds what it denies. Open file description
// locks make two opens in one process see each other too.
enum LockBit : int { kHasRead = 0, kHasWrite = 1, kDeniesRead = 2, kDeniesWrite = 3 };

struct ShareMode {
    bool read = true, write = false, denyRead = false, denyWrite = false;
};

ShareMode ShareOf(DWORD mode) {
    ShareMode s;
    DWORD access = mode & kAccessMask;
    s.read = access != STGM_WRITE;
    s.write = access != STGM_READ;
    switch (mode & kShareMask) {
        case STGM_SHARE_EXCLUSIVE:
            s.denyRead = s.denyWrite = true;
            break;
        case STGM_SHARE_DENY_READ:
            s.denyRead = true;
            break;
        case STGM_SHARE_DENY_WRITE:
            s.denyWrite = true;
            break;
        default:
            break;
    }
    return s;
}

bool LockByte(int fd, int bit, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockBase + bit;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool OthersHold(int fd, int bit) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockBase + bit;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return true;
    return fl.l_type != F_UNLCK;
}

// Takes this open's locks first and then looks at the others', so that of
// two opens racing at least one sees the other.
HRESULT AcquireShare(int fd, const ShareMode& s) {
    const bool mine[4] = {s.read, s.write, s.denyRead, s.denyWrite};
    for (int bit = 0; bit < 4; ++bit) {
        if (mine[bit] && !LockByte(fd, bit, F_RDLCK)) return STG_E_LOCKVIOLATION;
    }
    bool conflict =
        (s.read && OthersHold(fd, kDeniesRead)) || (s.write && OthersHold(fd, kDeniesWrite)) ||
        (s.denyRead && OthersHold(fd, kHasRead)) || (s.denyWrite && OthersHold(fd, kHasWrite));
    if (conflict) {
        for (int bit = 0; bit < 4; ++bit) LockByte(fd, bit, F_UNLCK);
        return STG_E_SHAREVIOLATION;
    }
    return S_OK;
}

std::string BaseOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Temporaries of a document are named ".<name>.~<16 hex digits>.tmp" beside
// it. A writer holds a write lock on kTempInUse of its temporary from just
// after creating it until the rename, so a temporary that can be locked was
// left by a writer that died.
constexpr std::size_t kTempTagDigits = 16;
constexpr std::string_view kTempTagStart = ".~";
constexpr std::string_view kTempEnd = ".tmp";

std::string TempPrefix(const std::string& path) {
    // Appended piece by piece: GCC 12 misreads "." + std::string as an
    // overlapping copy (-Wrestrict) in optimised builds.
    std::string prefix = ".";
    prefix += BaseOf(path);
    prefix += kTempTagStart;
    return prefix;
}

bool IsTempOf(const std::string& prefix, std::string_view name) {
    if (name.size() != prefix.size() + kTempTagDigits + kTempEnd.size() ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.substr(name.size() - kTempEnd.size()) != kTempEnd) {
        return false;
    }
    const std::string_view tag = name.substr(prefix.size(), kTempTagDigits);
    return tag.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// A new empty file beside `path`, with permissions from the umask unless
// `mode` gives the old file's, marked in use until it is closed.
HRESULT CreateTemp(const std::string& path, int mode, std::string* tmp, int* fd) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    for (int attempt = 0; attempt < 16; ++attempt) {
        char tag[kTempTagDigits + 1];
        std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(rng()));
        *tmp = DirOf(path) + "/" + TempPrefix(path) + tag + std::string(kTempEnd);
        *fd = ::open(tmp->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (*fd < 0) {
            if (errno != EEXIST) return OpenErrno(errno);
            continue;
        }
        // Another open's clean-up may have taken the new file for a stale
        // one in the moment before the lock: then it is gone, or going.
        struct stat st {};
        st.st_nlink = 1;
        if (!LockByte(*fd, kTempInUse, F_WRLCK) || ::fstat(*fd, &st) != 0 || st.st_nlink == 0) {
            if (st.st_nlink != 0) ::unlink(tmp->c_str());
            ::close(*fd);
            *fd = -1;
            continue;
        }
        if (mode >= 0) ::fchmod(*fd, static_cast<mode_t>(mode));
        return S_OK;
    }
    return STG_E_WRITEFAULT;
}

// Removes the temporaries of the document at path that no live writer
// holds: a save killed before its rename leaves one behind.
void RemoveStaleTemps(const std::string& path) {
    const std::string dir = DirOf(path);
    const std::string prefix = TempPrefix(path);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (const struct dirent* e = ::readdir(d)) {
        if (!IsTempOf(prefix, e->d_name)) continue;
        const std::string tmp = dir + "/" + e->d_name;
        int fd = ::open(tmp.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st, now;
        // A read lock fails while the writer holds its write lock.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && LockByte(fd, kTempInUse, F_RDLCK) &&
            ::lstat(tmp.c_str(), &now) == 0 && SameFile(now, st)) {
            ::unlink(tmp.c_str());
        }
        ::close(fd);
    }
    ::closedir(d);
}

HRESULT SyncDir(const std::string& path) {
    int d = ::open(DirOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return S_OK;  // the rename is done; durability is best effort here
    ::fsync(d);
    ::close(d);
    return S_OK;
}

bool Unchanged(const struct stat& a, const struct stat& b) {
    return SameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

HRESULT CheckRootMode(DWORD mode) {
    if ((mode & kAccessMask) == kAccessMask) return STG_E_INVALIDFLAG;
    if ((mode & kShareMask) > STGM_SHARE_DENY_NONE) return STG_E_INVALIDFLAG;
    if (mode & (STGM_CONVERT | STGM_DELETEONRELEASE | STGM_PRIORITY | STGM_SIMPLE)) {
        return STG_E_INVALIDFLAG;
    }
    return S_OK;
}

// The old file may only be replaced when it and its folder may be written.
HRESULT CheckWritable(const std::string& path, const struct stat& st) {
    if ((st.st_mode & 0222) == 0) return STG_E_ACCESSDENIED;
    if (::access(path.c_str(), W_OK) != 0) return STG_E_ACCESSDENIED;
    if (::access(DirOf(path).c_str(), W_OK | X_OK) != 0) return STG_E_ACCESSDENIED;
    return S_OK;
}

// Commits replace the file by renaming a new one over it; through a symbolic
// link that would replace the link, so the link's target is what is saved.
std::string TargetOf(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string out = real;
    std::free(real);
    return out;
}

}  // namespace

class FileBacking {
  public:
    ~FileBacking() {
        if (fd >= 0) ::close(fd);
        if (writeFd >= 0) ::close(writeFd);
    }
    std::string path;
    int fd = -1;       // holds this open's share locks
    int writeFd = -1;  // the same file open for writing, once a commit wrote into it
    ShareMode share;
    std::shared_ptr<Image> image;  // the file as last read or written; null before the first
    struct stat ident {};          // the file as this open last saw it
    int fileMode = -1;             // permissions to keep on the new file
    bool replacing = false;        // created over an older file not yet replaced
};

std::string DirOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

RootState::RootState() = default;

Image* RootState::image() const {
    return file ? file->image.get() : nullptr;
}

const std::shared_ptr<Scratch>& RootState::GetScratch() {
    if (!scratch && file && !noScratch) {
        scratch = Scratch::Create(file->path);
        noScratch = !scratch;
    }
    return scratch;
}

RootState::~RootState() {
    // A direct root keeps changes made through children released after it.
    if (file && writable && !transacted && dirty) Commit(STGC_DEFAULT);
}

namespace {

// A descriptor to write the open file through: the open's own is read-only.
// Answers -1 when the path no longer names the file this open holds.
int WritableFd(FileBacking& f) {
    if (f.writeFd >= 0) return f.writeFd;
    int fd = ::open(f.path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat a, b;
    if (::fstat(fd, &a) != 0 || ::fstat(f.fd, &b) != 0 || !SameFile(a, b)) {
        ::close(fd);
        return -1;
    }
    f.writeFd = fd;
    return fd;
}

// The nodes as a whole-file write placed them; changed streams leave memory
// and are read from the new file from now on.
void SettleWritten(const Written& w) {
    for (const Written::Place& p : w.places) {
        Node* n = p.node;
        n->dirId = p.id;
        n->links = p.links;
        n->entryDirty = n->childrenChanged = false;
        if (n->type != STGTY_STREAM) continue;
        n->start = p.start;
        n->pending.reset();
        n->loaded = n->size == 0;
    }
}

}  // namespace

HRESULT RootState::Commit(DWORD flags) {
    if (!file || !writable || !dirty) return S_OK;
    FileBacking& f = *file;
    if (flags & STGC_ONLYIFCURRENT) {
        struct stat now;
        if (::stat(f.path.c_str(), &now) == 0 && !Unchanged(now, f.ident)) {
            return STG_E_NOTCURRENT;
        }
    }
    // Into the file itself when nobody else has it open: others reading it
    // keep the old file, so then a new one replaces it.
    if (f.image && !f.replacing && !writeWhole && !(flags & STGC_CONSOLIDATE) &&
        !OthersHold(f.fd, kHasRead) && !OthersHold(f.fd, kHasWrite)) {
        if (int wfd = WritableFd(f); wfd >= 0) {
            HRESULT hr = CommitInPlace(wfd, f.image, *root, journal);
            if (FAILED(hr)) {
                writeWhole = true;
                return hr;
            }
            if (hr == S_OK) {
                journal.Clear();
                heldBytes = 0;
                ::fstat(f.fd, &f.ident);
                dirty = false;
                return S_OK;
            }
        }
    }

    // Written whole, every element is needed.
    if (HRESULT hr = ExpandAll(*root); FAILED(hr)) return hr;
    std::string tmp;
    int fd = -1;
    if (HRESULT hr = CreateTemp(f.path, f.fileMode, &tmp, &fd); FAILED(hr)) return hr;
    auto fail = [&](HRESULT hr) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return hr;
    };
    // Nobody else knows the new file yet: its locks are taken before its name
    // becomes the file's, so other opens never see it unguarded.
    if (HRESULT hr = AcquireShare(fd, f.share); FAILED(hr)) return fail(hr);
    Written written;
    if (HRESULT hr = WriteCompoundFile(fd, *root, f.image.get(), &written); FAILED(hr)) {
        return fail(hr);
    }
    if (SyncData(fd) != 0) return fail(WriteErrno(errno));
    int readFd = ::dup(fd);
    if (readFd < 0) return fail(STG_E_TOOMANYOPENFILES);
    // What was written is known: the new file's layout needs no reading.
    auto image = std::make_shared<Image>(readFd, std::move(written.layout));

    if (const int error = RenameOver(tmp, f.path); error != 0) return fail(OpenErrno(error));
    LockByte(fd, kTempInUse, F_UNLCK);

    SettleWritten(written);
    journal.Clear();
    heldBytes = 0;
    ::close(f.fd);
    if (f.writeFd >= 0) ::close(f.writeFd);
    f.writeFd = -1;
    f.fd = fd;
    f.image = std::move(image);
    ::fstat(fd, &f.ident);
    f.replacing = false;
    writeWhole = false;
    dirty = false;
    return S_OK;
}

HRESULT RootState::Revert() {
    if (!file || !transacted) return S_OK;
    FileBacking& f = *file;
    DirTree fresh;
    if (f.image) {
        int readFd = ::dup(f.fd);
        if (readFd < 0) return STG_E_TOOMANYOPENFILES;
        std::shared_ptr<Image> image;
        if (HRESULT hr = Image::Open(readFd, &image, &fresh); FAILED(hr)) return hr;
        f.image = std::move(image);
        // The file as it now is, read again: whatever a failed commit left.
        writeWhole = false;
    } else {
        fresh.root = Node::MakeStorage(u"Root Entry");
    }
    // The root object keeps its node: swap the contents under it.
    for (auto& child : root->children) MarkReverted(*child);
    journal.Clear();
    heldBytes = 0;
    root->children = std::move(fresh.root->children);
    root->clsid = fresh.root->clsid;
    root->stateBits = fresh.root->stateBits;
    root->ctime = fresh.root->ctime;
    root->mtime = fresh.root->mtime;
    root->dirId = fresh.root->dirId;
    root->links = fresh.root->links;
    root->entryDirty = fresh.root->entryDirty;
    root->childrenChanged = fresh.root->childrenChanged;
    dirty = f.replacing;
    return S_OK;
}

namespace {

HRESULT MakeFileRoot(const char* name, std::unique_ptr<FileBacking> file, NodePtr root, DWORD mode,
                     bool dirty, IStorage** ppstg) {
    auto rs = std::make_shared<RootState>();
    rs->name = name;
    rs->root = root;
    rs->writable = (mode & kAccessMask) != STGM_READ;
    rs->transacted = (mode & STGM_TRANSACTED) != 0;
    rs->dirty = dirty;
    rs->file = std::move(file);
    return MakeStorageObject(std::move(rs), std::move(root), mode & ~STGM_CREATE, true, ppstg);
}

// Opens the regular file at path for reading. Anything else (a folder, a
// FIFO, a device) answers as a missing file, and is never waited on: opening
// a FIFO without O_NONBLOCK blocks until a writer comes.
HRESULT OpenRegular(const std::string& path, int* fdOut, struct stat* st) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return OpenErrno(errno);
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        ::close(fd);
        return STG_E_FILENOTFOUND;
    }
    *fdOut = fd;
    return S_OK;
}

// Opens the file at path and takes its share locks, making sure the locked
// file is still the one the path names (a commit elsewhere may have renamed
// a new file over it meanwhile).
HRESULT OpenLocked(const std::string& path, const ShareMode& share, int* fdOut,
                   struct stat* stOut) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = -1;
        struct stat st;
        if (HRESULT hr = OpenRegular(path, &fd, &st); FAILED(hr)) return hr;
        if (HRESULT hr = AcquireShare(fd, share); FAILED(hr)) {
            ::close(fd);
            return hr;
        }
        struct stat now;
        if (::stat(path.c_str(), &now) == 0 && SameFile(now, st)) {
            *fdOut = fd;
            *stOut = st;
            return S_OK;
        }
        ::close(fd);
    }
    return STG_E_SHAREVIOLATION;
}

}  // namespace

}  // namespace storage_detail

using namespace storage_detail;

HRESULT StgOpenStorage(const char* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                       DWORD, IStorage** ppstg) {
    if (!ppstg) return STG_E_INVALIDPOINTER;
    *ppstg = nullptr;
    if (!pwcsName || !*pwcsName) return STG_E_INVALIDNAME;
    if (pstgPriority || snbExclude) return STG_E_INVALIDFUNCTION;
    if (HRESULT hr = CheckRootMode(grfMode); FAILED(hr)) return hr;
    if (grfMode & STGM_CREATE) return STG_E_INVALIDFLAG;

    auto file = std::make_unique<FileBacking>();
    file->path = TargetOf(pwcsName);
    file->share = ShareOf(grfMode);
    struct stat st;
    if (HRESULT hr = OpenLocked(file->path, file->share, &file->fd, &st); FAILED(hr)) return hr;
    if (file->share.write) {
        if (HRESULT hr = CheckWritable(file->path, st); FAILED(hr)) return hr;
    }
    file->ident = st;
    file->fileMode = static_cast<int>(st.st_mode & 07777);
    if (file->share.write) RemoveStaleTemps(file->path);

    int readFd = ::dup(file->fd);
    if (readFd < 0) return STG_E_TOOMANYOPENFILES;
    DirTree tree;
    if (HRESULT hr = Image::Open(readFd, &file->image, &tree); FAILED(hr)) return hr;
    return MakeFileRoot(pwcsName, std::move(file), tree.root, grfMode, false, ppstg);
}

HRESULT StgCreateDocfile(const char* pwcsName, DWORD grfMode, DWORD, IStorage** ppstg) {
    if (!ppstg) return STG_E_INVALIDPOINTER;
    *ppstg = nullptr;
    if (!pwcsName || !*pwcsName) return STG_E_INVALIDNAME;
    if (HRESULT hr = CheckRootMode(grfMode); FAILED(hr)) return hr;
    if ((grfMode & kAccessMask) == STGM_READ) return STG_E_INVALIDFLAG;

    auto file = std::make_unique<FileBacking>();
    file->path = TargetOf(pwcsName);
    file->share = ShareOf(grfMode);
    NodePtr root = Node::MakeStorage(u"Root Entry");
    struct stat st;
    HRESULT hr = OpenLocked(file->path, file->share, &file->fd, &st);
    if (SUCCEEDED(hr)) {
        // An older file stays as it is until the first commit replaces it.
        if (!(grfMode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
        if (HRESULT w = CheckWritable(file->path, st); FAILED(w)) return w;
        file->ident = st;
        file->fileMode = static_cast<int>(st.st_mode & 07777);
        file->replacing = true;
        RemoveStaleTemps(file->path);
        return MakeFileRoot(pwcsName, std::move(file), root, grfMode, true, ppstg);
    }
    if (hr != STG_E_FILENOTFOUND) return hr;

    // A new file: written complete under a temporary name, then linked to its
    // name, which fails rather than replace a file created meanwhile.
    std::string tmp;
    int fd = -1;
    if (HRESULT c = CreateTemp(file->path, -1, &tmp, &fd); FAILED(c)) return c;
    Written written;
    hr = AcquireShare(fd, file->share);
    if (SUCCEEDED(hr)) hr = WriteCompoundFile(fd, *root, nullptr, &written);
    if (SUCCEEDED(hr) && ::fsync(fd) != 0) hr = STG_E_WRITEFAULT;
    if (SUCCEEDED(hr) && ::link(tmp.c_str(), file->path.c_str()) != 0) {
        hr = errno == EEXIST ? STG_E_FILEALREADYEXISTS : OpenErrno(errno);
    }
    ::unlink(tmp.c_str());
    if (FAILED(hr)) {
        ::close(fd);
        return hr;
    }
    SyncDir(file->path);
    LockByte(fd, kTempInUse, F_UNLCK);
    file->fd = fd;
    ::fstat(fd, &file->ident);
    RemoveStaleTemps(file->path);
    return MakeFileRoot(pwcsName, std::move(file), root, grfMode, false, ppstg);
}

HRESULT StgIsStorageFile(const char* pwcsName) {
    if (!pwcsName || !*pwcsName) return STG_E_INVALIDNAME;
    int fd = -1;
    struct stat st;
    if (HRESULT hr = OpenRegular(pwcsName, &fd, &st); FAILED(hr)) return hr;
    std::uint8_t sig[8];
    ssize_t n = ::pread(fd, sig, sizeof sig, 0);
    ::close(fd);
    static constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (n < 0) return STG_E_READFAULT;
    return n == 8 && std::memcmp(sig, kSignature, 8) == 0 ? S_OK : S_FALSE;
}

HRESULT StgSaveToPath(const char* path, const std::function<HRESULT(IStorage*)>& write) {
    if (!write) return STG_E_INVALIDPOINTER;
    if (!path || !*path) return STG_E_INVALIDNAME;
    struct stat before;
    const bool existed = ::stat(path, &before) == 0;
    ComPtr<IStorage> root;
    HRESULT hr = StgCreateDocfile(
        path, STGM_CREATE | STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE, 0,
        root.put());
    if (FAILED(hr)) return hr;
    hr = write(root.get());
    if (SUCCEEDED(hr)) return root->Commit(STGC_DEFAULT);
    // A transacted root released without a commit leaves an older file
    // alone; a file that this call made is taken away again.
    root = nullptr;
    if (!existed) ::unlink(path);
    return hr;
}
