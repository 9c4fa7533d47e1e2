#pragma once
// Small services of the form designer's dialogs, the form canvas and the
// run-time controls: a key test, the button width of the layout generators,
// two- and three-state check boxes, file-name and path checks, the user's
// documents and pictures folders, background pictures, and a transparent
// label.
#include <string>
#include <string_view>

#include "ui/wnd.h"

class CPictureEx;

namespace ui {
class Module;
}

// Message and string numbers of the file-name check.
inline constexpr UINT IDS_FILENAME_EMPTY = 20147;
inline constexpr UINT IDS_FILENAME_BADCHARS = 20148;
inline constexpr UINT IDS_FILENAME_BADCHARS_MSG = 20149;

// TRUE when the key is down now.
BOOL IsKeyDown(int nVirtKey);
// The width the form layout generators give a button of that height.
int ButtonWidthFromHeight(int nHeight);
// Switches a check box between BS_AUTOCHECKBOX and BS_AUTO3STATE.
void SetCheckBoxThreeState(CWnd* pButton, BOOL bThreeState);

// TRUE when a file name holds a character no name may hold: \ / : * ? " < >
// | or a control character, or when it is "." or "..". Blanks at either end
// do not count.
BOOL HasInvalidNameChars(std::string_view name);
// TRUE when a path holds a character no file name may hold; the separator
// "/" is allowed.
BOOL HasInvalidPathChars(std::string_view path);
// TRUE when a folder of that name exists.
BOOL FolderExists(std::string_view folder);
// The path unchanged when it has a folder part, else the name in the current
// folder.
std::string MakeFullPath(std::string_view path);

// What TestCreateFolder finds.
inline constexpr int kFolderCanBeMade = 0;
inline constexpr int kFolderCannotBeMade = 1;  // also a relative path
inline constexpr int kFolderInvalidName = 2;   // a bad character, or a name the system refuses
inline constexpr int kFolderIsFile = 3;        // a component exists as a file
// Whether every folder of the absolute path, its last name included, exists
// or could be made. Folders are made to find out and removed again, so the
// disk is left as it was found; a relative path is refused untouched.
int TestCreateFolder(std::string_view path);
// Removes the folders a walk made, from the last one made up to (not
// including) the last one that existed before.
void RemoveCreatedFolders(std::string_view lastExisting, std::string_view lastCreated);
// Makes every missing folder of the absolute path's folder part (everything
// up to its last "/"), from the root down. Answers the length of the folder
// part (also when every folder existed, 0 for a name without one), or -1 when
// the path is relative or a folder could not be made; the folders made before
// such a failure are removed again.
int CreateFolderPath(std::string_view path);

// Checks a bare file name, trimmed of blanks, and tells the user what is
// wrong in a message box of the module: an empty name, or a character a name
// may not hold (a separator among them, so that a name never reaches another
// folder).
BOOL ValidateFileName(const ui::Module& module, std::string_view name);

// The user's documents and pictures folders, made when missing.
std::string GetMyDocumentsFolder();
std::string GetMyPicturesFolder();

// A form's background picture tiled over the client area from minus the
// scroll origin, drawing only the tiles that are visible; or stretched over
// the rectangle.
void DrawPictureTiled(CDC* pDC, CPictureEx* pPicture, const RECT* pClient, int xScroll,
                      int yScroll);
void DrawPictureStretched(CDC* pDC, CPictureEx* pPicture, const RECT* pRect);

// A label with a text colour and font of its own on a transparent background.
class CLabelStatic : public CWnd {
  public:
    BOOL Create(std::string_view text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return textColor_; }
    void SetLabelFont(const LOGFONT* font);
    CBrush* CtlColor(CDC* dc, UINT ctlColor) override;
    void OnPaint() override;

  private:
    COLORREF textColor_ = 0;
    CFont font_;
    bool hasFont_ = false;
};
