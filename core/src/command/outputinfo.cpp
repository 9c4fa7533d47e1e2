// Output settings: twelve fields in the storage form, five more in the
// stream form, read from the versions that added them.
#include "core/outputinfo.h"

#include "frame/object.h"
#include "frame/registry.h"

namespace {

// Output settings object: the field list below declares the members, and the two record functions
// tell the storage and stream persistence which of them to read and write, in order.
class COutputInfo final
    : public frame::Object<COutputInfo, IOutputInfo, frame::ErrorInfo<IOutputInfo>,
                           frame::PersistStorageOf<COutputInfo>,
                           frame::PersistStreamOf<COutputInfo>> {
  public:
    // Class identity and ProgId that the registration at the end of the file publishes for this
    // class.
    static constexpr const CLSID& kClsid = CLSID_OutputInfo;
    static constexpr const char* kProgId = "TOLQ.OutputInfo.1";

// Eighteen fields with their types and defaults; the last two arguments are flags of the frame
// macros. FileVersion appears in neither StreamRecord nor StorageRecord, so neither persisted form
// reads or writes it.
#define OUTPUTINFO_FIELDS(F)                                  \
    F(Kind, OUTPUT_KIND, OUTPUT_DISPLAY, Dirty, Copy)         \
    F(Detail, OUTPUT_KIND, OUTPUT_DISPLAY, Dirty, Copy)       \
    F(FormName, BSTR, {}, Dirty, Copy)                        \
    F(ExcelStringData, LONG, 0, Dirty, Copy)                  \
    F(ExcelForm, LONG, 0, Dirty, Copy)                        \
    F(ExcelFormName, BSTR, {}, Dirty, Copy)                   \
    F(BrowserKind, OUTPUT_KIND, BROWSER_DEFAULT, Dirty, Copy) \
    F(UserApp, BSTR, {}, Dirty, Copy)                         \
    F(UserAppFileType, OUTPUT_KIND, FILE_CSV_1, Dirty, Copy)  \
    F(FileName, BSTR, {}, Dirty, Copy)                        \
    F(ColumnName, LONG, 0, Dirty, Copy)                       \
    F(Append, LONG, 0, Dirty, Copy)                           \
    F(ZeroSuppress, LONG, 0, Plain, Copy)                     \
    F(FormPathName, BSTR, {}, Dirty, Copy)                    \
    F(FolderName, BSTR, {}, Dirty, Copy)                      \
    F(ExecProgram, LONG, 0, Plain, Copy)                      \
    F(AfterAction, SHORT, 0, Plain, Copy)                     \
    F(FileVersion, SHORT, 0x1200, Plain, NoCopy)
    // Expands the field list into members and accessors of IOutputInfo; both records name the
    // members it produces.
    FRAME_FIELDS(IOutputInfo, OUTPUTINFO_FIELDS)

    static std::span<const frame::Item<COutputInfo>> StreamRecord() {
        using C = COutputInfo;
        // A static table built once. Entries follow the field order, and StorageRecord takes a
        // prefix of it, so the twelve ungated fields must stay first and in this order.
        static constexpr frame::Item<C> record[] = {
            frame::Field<&C::m_Kind>(),
            frame::Field<&C::m_Detail>(),
            frame::Field<&C::m_FormName>(),
            frame::Field<&C::m_ExcelStringData>(),
            frame::Field<&C::m_ExcelForm>(),
            frame::Field<&C::m_ExcelFormName>(),
            frame::Field<&C::m_BrowserKind>(),
            frame::Field<&C::m_UserApp>(),
            frame::Field<&C::m_UserAppFileType>(),
            frame::Field<&C::m_FileName>(),
            frame::Field<&C::m_ColumnName>(),
            frame::Field<&C::m_Append>(),
            frame::Field<&C::m_ZeroSuppress>(kOutputZeroSuppressVersion),
            frame::Field<&C::m_FormPathName>(kOutputFolderVersion),
            frame::Field<&C::m_FolderName>(kOutputFolderVersion),
            frame::Field<&C::m_ExecProgram>(kOutputFolderVersion),
            frame::Field<&C::m_AfterAction>(kOutputFolderVersion),
        };
        // The span refers to the static array, so it stays valid after the function returns.
        return record;
    }
    // The storage form: the first twelve fields, no gates.
    static std::span<const frame::Item<COutputInfo>> StorageRecord() {
        // first(12) keeps Kind through Append; ZeroSuppress and every later entry belong to the
        // stream form only.
        return StreamRecord().first(12);
    }
};

}  // namespace

// Registers the class under the name "OutputInfo".
FRAME_REGISTER_CLASS(COutputInfo, "OutputInfo");
