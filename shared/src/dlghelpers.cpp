/*
 * Provides dialog helpers: file and folder name checks on UTF-8 text, folder tests and creation
 * under absolute POSIX paths, messages for bad names, the user's document folders, tiled and
 * stretched picture drawing, and a label control. FolderWalk makes each missing folder along a
 * path and records the last folder that already existed and the last one it made. TestCreateFolder
 * always undoes what it made, and CreateFolderPath does so only on failure, both through
 * RemoveCreatedFolders. CLabelStatic paints its own text with a stored colour and font over a
 * transparent background.
 */
#include "shared/dlghelpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "settings/files.h"
#include "settings/paths.h"
#include "shared/picture.h"
#include "ui/controls.h"
#include "ui/module.h"
#include "ui/system.h"

namespace {

// Fallback when the string table has no IDS_FILENAME_EMPTY; kBadCharsMessage serves likewise for
// IDS_FILENAME_BADCHARS_MSG, with %1 replaced by the character list.
constexpr std::string_view kNameEmpty = "ファイル名を指定してください。";
// The characters shown to the user; the double quote is written twice in the
// string table's source.
constexpr std::string_view kBadChars = "\\/:*?\"<>|";
constexpr std::string_view kBadCharsMessage =
    "ファイル名には次の文字は使えません。\n%1\n別の名前を指定してください。";

// The unsigned cast keeps UTF-8 bytes of 0x80 and above from counting as control characters, as
// they would if char were signed and they were read as negative.
bool IsBadNameChar(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F || kBadChars.find(c) != kBadChars.npos;
}

std::string_view TrimBlanks(std::string_view s) {
    // ASCII blanks and the full-width space.
    static constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
    // Each pass removes one blank, so mixed runs of tabs, spaces and full-width spaces are all
    // stripped.
    for (;;) {
        if (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
            s.remove_prefix(1);
        } else if (s.substr(0, 3) == kIdeographicSpace) {
            s.remove_prefix(3);
        } else {
            break;
        }
    }
    for (;;) {
        if (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
            s.remove_suffix(1);
        } else if (s.size() >= 3 && s.substr(s.size() - 3) == kIdeographicSpace) {
            s.remove_suffix(3);
        } else {
            break;
        }
    }
    return s;
}

// Creation errors are ignored: the path is returned even when the folder could not be made.
std::string MadeFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder.string();
}

}  // namespace

// The high bit of GetKeyState is set while the key is held down.
BOOL IsKeyDown(int nVirtKey) {
    return (GetKeyState(nVirtKey) & 0x8000) != 0;
}

// Keeps a width to height ratio of 50:14, truncated: height 14 gives 50 and height 20 gives 71.
int ButtonWidthFromHeight(int nHeight) {
    return nHeight * 50 / 14;
}

// Only the button-type bits change, so other styles survive; a null button is ignored.
void SetCheckBoxThreeState(CWnd* pButton, BOOL bThreeState) {
    if (!pButton) return;
    if (bThreeState) {
        pButton->ModifyStyle(BS_TYPEMASK, BS_AUTO3STATE);
    } else {
        pButton->ModifyStyle(BS_TYPEMASK, BS_AUTOCHECKBOX);
    }
}

// After trimming, the names . and .. are refused as well as names with bad characters; an empty
// name passes.
BOOL HasInvalidNameChars(std::string_view name) {
    name = TrimBlanks(name);
    if (name == "." || name == "..") return TRUE;
    for (char c : name) {
        if (IsBadNameChar(c)) return TRUE;
    }
    return FALSE;
}

BOOL HasInvalidPathChars(std::string_view path) {
    // UTF-8 has no byte of a multibyte character below 0x80, so a byte test
    // never splits a character.
    for (char c : path) {
        // / is allowed here as the separator between folder names.
        if (c != '/' && IsBadNameChar(c)) return TRUE;
    }
    return FALSE;
}

// stat follows symbolic links, so a link to a folder counts as a folder.
BOOL FolderExists(std::string_view folder) {
    if (folder.empty()) return FALSE;
    struct stat info {};
    return ::stat(std::string(folder).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Any / at all counts as already full, so a/b is returned unchanged; only bare names are joined to
// the working folder, and if that cannot be read the input comes back as it was.
std::string MakeFullPath(std::string_view path) {
    if (path.find('/') != std::string_view::npos) return std::string(path);
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec) return std::string(path);
    return (here / std::string(path)).string();
}

namespace {

// The walk TestCreateFolder and CreateFolderPath share: every prefix of path
// that ends before a "/" (the root itself skipped) is looked at and made when
// missing.
struct FolderWalk {
    std::string lastExisting;
    std::string lastCreated;
    int result = kFolderCanBeMade;

    // Only prefixes ending before a / are visited, so a last part without a trailing / is never
    // made. Example: /a/b/c/ checks /a, /a/b and /a/b/c.
    void Run(std::string_view path) {
        for (std::size_t at = path.find('/', 1); at != std::string_view::npos;
             at = path.find('/', at + 1)) {
            if (path[at - 1] == '/') continue;  // "//" names the same folder
            std::string prefix(path.substr(0, at));
            struct stat info {};
            if (::stat(prefix.c_str(), &info) == 0) {
                // A file in the way ends the walk; folders made before it stay recorded for Undo.
                if (!S_ISDIR(info.st_mode)) {
                    result = kFolderIsFile;
                    return;
                }
                lastExisting = prefix;
                continue;
            }
            // Once one folder had to be made the later prefixes are new too, so lastExisting stays
            // the deepest folder that was already there.
            if (::mkdir(prefix.c_str(), 0777) != 0) {
                // Errors about the name itself are told apart from other failures to make the
                // folder.
                result = errno == ENAMETOOLONG || errno == EINVAL || errno == EILSEQ
                             ? kFolderInvalidName
                             : kFolderCannotBeMade;
                return;
            }
            lastCreated = prefix;
        }
    }
    void Undo() const { RemoveCreatedFolders(lastExisting, lastCreated); }
};

}  // namespace

// Removes lastCreated and each parent above it, stopping before base: with base /home/u and
// lastCreated /home/u/x/y it removes /home/u/x/y, then /home/u/x. rmdir failures are ignored, so a
// folder that holds anything stays.
void RemoveCreatedFolders(std::string_view lastExisting, std::string_view lastCreated) {
    if (lastCreated.empty()) return;
    // Without an existing folder the walk began at the root.
    std::string_view base = lastExisting.empty() ? std::string_view("/") : lastExisting;
    std::string folder(lastCreated);
    while (folder.size() > base.size() && folder != base) {
        ::rmdir(folder.c_str());
        std::size_t cut = folder.rfind('/');
        if (cut == std::string::npos || cut == 0) break;
        folder.resize(cut);
    }
}

// Really makes the missing folders and removes them again, so the result reflects the file system
// at that moment. Bad characters are checked first; relative or empty paths then give
// kFolderCannotBeMade.
int TestCreateFolder(std::string_view path) {
    if (HasInvalidPathChars(path)) return kFolderInvalidName;
    if (path.empty() || path.front() != '/') return kFolderCannotBeMade;
    std::string work(path);
    // The trailing / makes the walk visit the last part too.
    if (work.back() != '/') work += '/';
    FolderWalk walk;
    walk.Run(work);
    walk.Undo();
    return walk.result;
}

// Makes the folders up to the last /, ignoring the file name after it, and returns that slash's
// index: /data/out/file.csv makes /data and /data/out as needed and returns 9. A path with no /
// returns 0, as does /file. A relative path returns -1, and so does a failed walk after removing
// the folders it made.
int CreateFolderPath(std::string_view path) {
    const std::size_t last = path.rfind('/');
    if (last == std::string_view::npos) return 0;
    if (path.front() != '/') return -1;
    FolderWalk walk;
    walk.Run(path.substr(0, last + 1));
    if (walk.result != kFolderCanBeMade) {
        walk.Undo();
        return -1;
    }
    return static_cast<int>(last);
}

// Only the first %1 is replaced. Returns TRUE for a usable name, or FALSE after telling the user
// why.
BOOL ValidateFileName(const ui::Module& module, std::string_view name) {
    std::string_view trimmed = TrimBlanks(name);
    if (trimmed.empty()) {
        module.MessageBox(module.LoadString(IDS_FILENAME_EMPTY).value_or(std::string(kNameEmpty)),
                          MB_OK);
        return FALSE;
    }
    if (!HasInvalidNameChars(trimmed)) return TRUE;
    std::string text =
        module.LoadString(IDS_FILENAME_BADCHARS_MSG).value_or(std::string(kBadCharsMessage));
    std::string chars = module.LoadString(IDS_FILENAME_BADCHARS).value_or(std::string(kBadChars));
    if (auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, chars);
    module.MessageBox(text, MB_OK);
    return FALSE;
}

// Makes the folder and any missing parents when absent, as GetMyPicturesFolder does for its
// folder, and returns the path either way.
std::string GetMyDocumentsFolder() {
    return MadeFolder(UserDocumentsFolder());
}

std::string GetMyPicturesFolder() {
    return MadeFolder(UserPicturesFolder());
}

void DrawPictureTiled(CDC* pDC, CPictureEx* pPicture, const RECT* pClient, int xScroll,
                      int yScroll) {
    if (!pDC || !pPicture || !pClient) return;
    CSize size = pPicture->GetImageSize(pDC);
    const int w = size.cx, h = size.cy;
    if (w <= 0 || h <= 0) return;
    const int cw = pClient->right - pClient->left, ch = pClient->bottom - pClient->top;
    // The tiling repeats every picture: only the origin's place within one
    // tile matters, and the tiles run from there past the far edge.
    const int dx = ((xScroll % w) + w) % w, dy = ((yScroll % h) + h) % h;
    // Enough tiles to pass the far edge: with dx 70, cw 250 and w 100 there are four columns, at
    // -70, 30, 130 and 230, all placed from 0,0 rather than from the client rectangle's corner.
    const int cols = (dx + cw + w - 1) / w, rows = (dy + ch + h - 1) / h;
    for (int i = 0; i < cols; ++i) {
        for (int j = 0; j < rows; ++j) {
            CRect tile(i * w - dx, j * h - dy, i * w - dx + w, j * h - dy + h);
            // Tiles outside the clipping region are skipped.
            if (pDC->RectVisible(&tile)) pPicture->Render(pDC, &tile);
        }
    }
}

void DrawPictureStretched(CDC* pDC, CPictureEx* pPicture, const RECT* pRect) {
    if (pDC && pPicture && pRect) pPicture->Render(pDC, pRect);
}

BOOL CLabelStatic::Create(std::string_view text, DWORD style, const RECT& rect, CWnd* parent,
                          UINT id) {
    // WS_CHILD is always added to the style.
    if (!CWnd::Create(style | WS_CHILD, rect, parent, id)) return FALSE;
    SetWindowText(text);
    return TRUE;
}

// The colour is only stored; the window is not repainted here, so it shows at the next paint.
void CLabelStatic::SetTextColor(COLORREF color) {
    textColor_ = color;
}

// The old font is dropped first, and the new one is applied at once only if the window already
// exists.
void CLabelStatic::SetLabelFont(const LOGFONT* font) {
    if (!font) return;
    font_.DeleteObject();
    hasFont_ = font_.CreateFontIndirect(font);
    if (hasFont_ && m_hWnd) SetFont(&font_, TRUE);
}

CBrush* CLabelStatic::CtlColor(CDC* dc, UINT) {
    dc->SetTextColor(textColor_);
    dc->SetBkMode(TRANSPARENT);
    // The null stock brush leaves the background unpainted, so the parent shows through behind the
    // text.
    return static_cast<CBrush*>(ui::GetStockObject(NULL_BRUSH));
}

void CLabelStatic::OnPaint() {
    CPaintDC dc(this);
    if (CFont* f = GetFont()) dc.SelectObject(f);
    // Reuses CtlColor so painting and the colour message set the same text colour and background
    // mode.
    CtlColor(&dc, CTLCOLOR_STATIC);
    CRect r;
    GetClientRect(&r);
    // Left aligned and wrapped at word breaks within the client rectangle.
    dc.DrawText(GetWindowText(), &r, DT_LEFT | DT_WORDBREAK);
}
