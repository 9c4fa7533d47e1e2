#pragma once
// The edit history of one spreadsheet form: steps of a kind, each holding
// copies of the values as they were before the step and as it left them.
// A designer command opens a step; while it is open every setter of the form
// records into it; undo and redo write the copies back through the setters.
#include <memory>
#include <vector>

#include "base/types.h"

// Kinds of step.
enum UndoKind {
    UNDO_INSERT = 0,
    UNDO_DELETE = 1,
    UNDO_CHANGE = 2,
    UNDO_MOVE = 3,
    UNDO_SIZE = 4,
    UNDO_PROPERTY = 5,
};

// What a recorded value is (8, 14 and 16 are not used).
enum UndoItemType {
    UNDO_ITEM_BORDERS = 0,
    UNDO_ITEM_SUM_BORDERS = 1,
    UNDO_ITEM_ALIGNMENT = 2,
    UNDO_ITEM_SUM_ALIGNMENT = 3,
    UNDO_ITEM_BOOKINFO = 4,
    UNDO_ITEM_FONT = 5,
    UNDO_ITEM_SUM_FONT = 6,
    UNDO_ITEM_STYLE = 7,
    UNDO_ITEM_NUMBERFORMAT = 9,
    UNDO_ITEM_SUM_NUMBERFORMAT = 10,
    UNDO_ITEM_PATTERN = 11,
    UNDO_ITEM_SUM_PATTERN = 12,
    UNDO_ITEM_CELL = 13,
    UNDO_ITEM_SHEETFMT = 15,
    UNDO_ITEM_SUM = 17,
    UNDO_ITEM_RECORDAREA = 18,
    UNDO_ITEM_SUMAREA = 19,
};

// The key of values of the whole form.
inline constexpr int kUndoFormKey = -1;

// One recorded value: its type, the item id it belongs to (kUndoFormKey for
// the whole form) and a copy the item owns.
class CUndoItem {
  public:
    // The item keeps its own copy of data.
    template <class T>
    CUndoItem(int nType, int nKey, const T& data)
        : m_nType(nType), m_nKey(nKey), m_pData(std::make_unique<Holder<T>>(data)) {}

    // The copy when it is a T, else null.
    template <class T>
    const T* Data() const {
        auto* holder = dynamic_cast<const Holder<T>*>(m_pData.get());
        return holder ? &holder->value : nullptr;
    }

    int m_nType;
    int m_nKey;

  private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder final : HolderBase {
        explicit Holder(const T& v) : value(v) {}
        T value;
    };
    std::unique_ptr<HolderBase> m_pData;
};

// One step.
class CUndoItemArray {
  public:
    explicit CUndoItemArray(int nKind) : m_nKind(nKind) {}

    template <class T>
    void AddBefore(int nType, int nKey, const T& data) {
        m_arBefore.emplace_back(nType, nKey, data);
    }
    template <class T>
    void AddAfter(int nType, int nKey, const T& data) {
        m_arAfter.emplace_back(nType, nKey, data);
    }
    int GetBeforeCount() const { return static_cast<int>(m_arBefore.size()); }

    int m_nKind;
    std::vector<CUndoItem> m_arBefore;  // in recording order
    std::vector<CUndoItem> m_arAfter;   // in recording order
};

// The form control has a history class of the same name, and both controls'
// libraries are loaded into the program: in a namespace of its own, each
// library's calls reach its own class.
namespace exsht {

// The history: steps below the position are done, the others undone.
class CUndoArray {
  public:
    CUndoArray() = default;
    // A history belongs to its form: copying a form leaves it behind.
    CUndoArray(const CUndoArray&) = delete;
    CUndoArray& operator=(const CUndoArray&) = delete;

    // Drops the undone steps, appends a step of the kind and records into it
    // (an open step is simply followed; there is no nesting).
    BOOL BeginStep(int nKind);
    // Stops recording; a step that recorded nothing is dropped.
    BOOL EndStep();

    // Record into the step at the position - 1; FALSE, with nothing
    // recorded, when there is none.
    template <class T>
    BOOL AddBefore(int nType, int nKey, const T& data) {
        if (m_nPos == 0) return FALSE;
        m_arSteps[static_cast<std::size_t>(m_nPos - 1)]->AddBefore(nType, nKey, data);
        return TRUE;
    }
    template <class T>
    BOOL AddAfter(int nType, int nKey, const T& data) {
        if (m_nPos == 0) return FALSE;
        m_arSteps[static_cast<std::size_t>(m_nPos - 1)]->AddAfter(nType, nKey, data);
        return TRUE;
    }

    BOOL IsRecording() const { return m_bRecording; }
    BOOL CanUndo() const { return !m_arSteps.empty() && m_nPos > 0; }
    BOOL CanRedo() const { return m_nPos < GetStepCount(); }
    // The step to undo (the position - 1), null when none; with bMove the
    // position goes down by one.
    CUndoItemArray* GetUndoStep(BOOL bMove);
    // The step to redo (at the position), null when none; with bMove the
    // position goes up by one.
    CUndoItemArray* GetRedoStep(BOOL bMove);
    void RemoveAll();

    int GetStepCount() const { return static_cast<int>(m_arSteps.size()); }
    int GetPosition() const { return m_nPos; }

  private:
    int m_nPos = 0;
    BOOL m_bRecording = FALSE;
    std::vector<std::unique_ptr<CUndoItemArray>> m_arSteps;
};

}  // namespace exsht
