#pragma once
// The control's property page (dialog 108) without a display, shown by the
// control's properties verb: the run mode list (1007) and the SQL mode list
// (1008) exchanged by their selected index with the properties Mode and
// SQLMode through the control's late-bound interface; the form mode list
// (1006) has no property behind it and stays disabled.
#include "com/dispatch.h"
#include "com/latebound.h"
#include "ui/dialogs.h"

namespace formctl {

inline constexpr UINT kIddPropPage = 108;
inline constexpr int kIdcFormMode = 1006;
inline constexpr int kIdcRunMode = 1007;
inline constexpr int kIdcSqlMode = 1008;
// The verbs a container gives the control.
inline constexpr LONG kVerbPrimary = 0;
inline constexpr LONG kVerbProperties = -7;
inline constexpr HRESULT kInvalidVerb = static_cast<HRESULT>(0x80040000L);

class CFormPropPage final : public ui::DialogModel {
  public:
    static constexpr const char* kFrameCaption = "プロパティ";
    static constexpr const char* kCaption = "全般";
    static constexpr const char* kRunModeLabel = "実行モード";
    static constexpr const char* kFormModeLabel = "フォームのモード";
    static constexpr const char* kSqlModeLabel = "SQLタイプ";
    // The lists' items: index i stands for the value i.
    static constexpr const char* kRunModes[] = {"デザイン", "実行"};
    static constexpr const char* kSqlModes[] = {"検索",     "挿入",     "キー削除",
                                                "一括削除", "キー更新", "一括更新"};

    explicit CFormPropPage(ComPtr<IDispatch> control) : control_(std::move(control)) {}

    // The selected indexes; -1: nothing selected (a value the list has no
    // item for), and nothing is written back for it.
    int runMode = -1;
    int sqlMode = -1;

    // Reads the properties into the fields.
    HRESULT Load();
    // Writes the fields through the control's setters: Mode, then SQLMode.
    HRESULT Apply();

  private:
    LateBound control_;
};

}  // namespace formctl
