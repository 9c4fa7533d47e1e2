#pragma once
// The designer's undo history: after every editing operation the canvas
// records a complete snapshot of its elements, their selection and the form
// settings under the operation's name; undo and redo make an older or newer
// snapshot current again. Steps are never merged and the history has no
// limit.
#include <memory>
#include <string>
#include <vector>

#include "form/formrecords.h"
#include "form/objectlist.h"

namespace form {
// The names of the recorded operations, in the form module's string table.
inline constexpr UINT kUndoAdd = 23000;
inline constexpr UINT kUndoDelete = 23001;
inline constexpr UINT kUndoTabOrder = 23002;
inline constexpr UINT kUndoItem = 23003;
inline constexpr UINT kUndoSwitch = 23004;
inline constexpr UINT kUndoMove = 23005;
inline constexpr UINT kUndoCopy = 23006;
inline constexpr UINT kUndoCut = 23007;
inline constexpr UINT kUndoPaste = 23008;
inline constexpr UINT kUndoLock = 23009;
inline constexpr UINT kUndoSetKey = 23010;
inline constexpr UINT kUndoClearKey = 23011;
inline constexpr UINT kUndoForm = 23012;
inline constexpr UINT kUndoProperty = 23013;
inline constexpr UINT kUndoFit = 23014;
inline constexpr UINT kUndoAlign = 23015;
inline constexpr UINT kUndoDistribute = 23016;
inline constexpr UINT kUndoOrder = 23017;
inline constexpr UINT kUndoFitText = 23018;
inline constexpr UINT kUndoTextAlign = 23019;
inline constexpr UINT kUndoFontWeight = 23020;
inline constexpr UINT kUndoFontStyle = 23021;
inline constexpr UINT kUndoFontName = 23022;
inline constexpr UINT kUndoFontSize = 23023;
inline constexpr UINT kUndoGrid = 23024;
inline constexpr UINT kUndoDrag = 23025;
// The first step of a form, when it was opened or made.
inline constexpr const char* kInitialStateName = "初期状態";

// The texts of the Undo and Redo commands.
inline constexpr UINT kIdsUndo = 10125;        // "元に戻す"
inline constexpr UINT kIdsCannotUndo = 10126;  // "元に戻せません"
inline constexpr UINT kIdsRedo = 10127;        // "やり直す"
inline constexpr UINT kIdsCannotRedo = 10128;  // "やり直しできません"
inline constexpr UINT kIdsUndoMenu = 10142;    // "%1(&U)"
inline constexpr UINT kIdsRedoMenu = 10143;    // "%1(&R)"
inline constexpr UINT kIdsUndoFormat = 10145;  // "%1を元に戻す"
inline constexpr UINT kIdsRedoFormat = 10146;  // "%1をやり直す"

// A text of the form module's string table.
std::string FormString(UINT id);
// The string's "%1" replaced by the argument.
std::string FormatFormString(UINT id, std::string_view arg);
}  // namespace form

class CUndo {
  public:
    CUndo(const CFeObjectList& list, const CFormInfo& info, std::string name);
    void Set(const CFeObjectList& list, const CFormInfo& info, std::string name);
    // Copies the step into the list (selection by name) and the settings.
    void Restore(CFeObjectList& list, CFormInfo& info, std::string* pName = nullptr) const;

    const CFeObjectList& GetObjects() const { return m_Objects; }
    const CFormInfo& GetFormInfo() const { return m_FormInfo; }
    void SetFormInfo(const CFormInfo& info) { m_FormInfo = info; }
    const std::string& GetName() const { return m_strName; }
    void SetName(std::string name) { m_strName = std::move(name); }

  private:
    CFeObjectList m_Objects;
    CFormInfo m_FormInfo;
    std::string m_strName;
};

class CUndoArray {
  public:
    // Drops the redo steps, appends the snapshot and makes it current; its
    // index.
    int Add(const CFeObjectList& list, const CFormInfo& info, std::string name);
    // FALSE, and nothing changed, when there is no step to go to.
    BOOL Undo(CFeObjectList& list, CFormInfo& info);
    BOOL Redo(CFeObjectList& list, CFormInfo& info);
    void Clear();
    // The command texts; FALSE when the command has nothing to do.
    BOOL GetUndoText(std::string& text) const;
    BOOL GetRedoText(std::string& text) const;

    int GetCount() const { return static_cast<int>(m_Steps.size()); }
    int GetCurrent() const { return m_nCurrent; }
    const CUndo& GetAt(int index) const { return *m_Steps[static_cast<std::size_t>(index)]; }

  private:
    std::vector<std::unique_ptr<CUndo>> m_Steps;
    int m_nCurrent = -1;
};
