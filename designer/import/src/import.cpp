// Importing records from CSV, tab-separated and XML files into the shown
// result set: each file record becomes a new record set column by column
// through the result set's input checks; failing records are skipped, kept
// with the warning mark or end the import, as the user answers.
#include <algorithm>
#include <exception>
#include <new>

#include "com/safearray.h"
#include "core/querydata.h"
#include "designer/import/dialogs.h"
#include "designer/import/import.h"
#include "designer/import/reader.h"
#include "designer/strings.h"

namespace designer::importing {

namespace {

constexpr SHORT kImportXmlKind = 7;

std::string FileProblemText(FileProblem problem, const std::string& path) {
    UINT id = kIdpFailedToOpenDoc;
    switch (problem) {
        case FileProblem::kNotFound:
            id = kIdpFailedInvalidPath;
            break;
        case FileProblem::kAccessDenied:
            id = kIdpFailedAccessRead;
            break;
        case FileProblem::kBadText:
            id = kIdsImportBadText;
            break;
        default:
            break;
    }
    std::string text = ControlString(id);
    const std::size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, path);
    return text;
}

std::string TextOf(const VARIANT& v) {
    if (v.vt == VT_BSTR) return v.bstrVal.str();
    VARIANT text;
    if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR))) return std::string();
    return text.bstrVal.str();
}

}  // namespace

// What the text and XML imports share: the counts, the errors, the answer
// remembered for every record, the question and the end.
struct RecordImport::Run {
    Run(ImportContext& context, ComPtr<IQueryData> shown) : c(context), result(std::move(shown)) {}
    ImportContext& c;
    ComPtr<IQueryData> result;
    // Whether the question and the report show (DispMessage).
    bool prompts = false;
    LONG count = 0;     // records of the result
    LONG imported = 0;  // records that came in
    CImportErrorArray errors;
    INT_PTR remembered = IDYES;
    bool applyToAll = false;

    // The blank line the insert mode offers goes, so the file's records
    // follow the result's own.
    void DropBlankInsertRecord() {
        result->GetRecordNum(&count);
        if (count <= 0) return;
        const LONG last = count - 1;
        RECORD_KIND kind = RECORD_NORMAL;
        LONG ok = FALSE;
        result->GetRecordKind(last, &kind, &ok);
        if (!(kind & RECORD_INSERT)) return;
        LONG columns = 0;
        result->GetColumnNum(&columns);
        for (LONG col = 0; col < columns; ++col) {
            BSTR value;
            RECORD_KIND ignored = RECORD_NORMAL;
            result->GetRecordColumnIndex(last, col, &ignored, &value);
            if (!value.empty()) return;
        }
        LONG removed = FALSE;
        result->DeleteRecord(last, 0, &removed);
        if (removed) --count;
    }

    void Counted(LONG record, bool warning) {
        ++count;
        ++imported;
        if (warning) {
            RECORD_KIND kind = RECORD_NORMAL;
            LONG ok = FALSE;
            result->GetRecordKind(record, &kind, &ok);
            result->SetRecordKind(record, static_cast<RECORD_KIND>(kind | RECORD_WARNING), &ok);
        }
        const LONG interval = c.NoticeInterval();
        if (interval != 0 && imported % interval == 0) c.FireFetch(count);
    }

    // The record r is in the result; false stops the import.
    bool Settle(LONG r, bool failed) {
        if (!failed) {
            Counted(r, false);
            return true;
        }
        INT_PTR answer = remembered;
        DialogProvider* dialogs = c.Hosts().dialogs;
        if (!applyToAll && prompts && dialogs) {
            CMessage2Dlg dlg;
            dlg.message = ImportPromptText(errors.Last());
            DialogRequest request;
            request.templateId = kIddMessage2;
            request.model = &dlg;
            answer = dialogs->DoModal(request).result;
            applyToAll = dlg.applyToAll != FALSE;
            if (applyToAll) remembered = answer;
        }
        if (answer == kIdIgnore) {
            Counted(r, true);
            return true;
        }
        // Skipped, or the half-filled record of a stop: neither is to reach
        // the database.
        LONG removed = FALSE;
        result->DeleteRecord(r, 0, &removed);
        return answer != IDCANCEL;
    }

    // The end: a fresh insert record when nothing is left, the count to the
    // hosted controls, the report.
    void End() {
        if (count == 0 && imported == 0 && c.Data()) {
            LONG made = FALSE;
            c.Data()->CreateInsertQueryData(c.Command(), &made);
            if (made) count = 1;
        }
        c.FireFetch(count);
        Neighbours& hosts = c.Hosts();
        if (hosts.grid) hosts.grid.SetRecordCount(count);
        if (hosts.form) hosts.form.ReportSpool();
        c.FinishProgress();
        // Kept in every case, so a caller without the report learns both
        // counts.
        c.LastError() = ImportReportText(imported, errors);
        if (!prompts || !hosts.dialogs) return;
        CEndImportDlg dlg;
        dlg.message = c.LastError();
        dlg.hasErrors = !errors.IsEmpty();
        dlg.errors = errors;
        DialogRequest request;
        request.templateId = kIddEndImport;
        request.model = &dlg;
        hosts.dialogs->DoModal(request);
    }
};

bool RecordImport::CanImport() {
    const SHORT mode = context_->ImportMode();
    return context_->Data() && !context_->IsFetchBusy() && (mode == 1 || mode == 4);
}

ComPtr<IQueryData> RecordImport::ShownResult() const {
    IVantorData* data = context_->Data();
    if (!data) return nullptr;
    ComPtr<IDispatch> made;
    data->GetQueryData(made.put());
    return made.As<IQueryData>();
}

std::vector<std::string> RecordImport::ResultColumnItems(IQueryData* result) const {
    LONG columns = 0;
    result->GetColumnNum(&columns);
    std::vector<std::string> names;
    for (LONG i = 0; i < columns; ++i) {
        BSTR item;
        result->GetColumnItem(i, &item);
        names.push_back(item.str());
    }
    return names;
}

bool RecordImport::Import(SHORT nKind, bool fHeader, const std::string& path) {
    if (!CanImport()) return false;
    // The value still in the editor is decided first: a refused one stops
    // the import.
    if (!context_->CommitPendingEdit()) return false;
    // Held busy as an output run is: no fetch fills the result meanwhile,
    // and CancelQuery asks the import to stop.
    if (!context_->BeginImport()) return false;
    const bool form = context_->ShowsForm();
    LONG formRecord = 0;
    if (form) {
        if (ComPtr<IQueryData> result = ShownResult()) {
            LONG records = 0;
            result->GetRecordNum(&records);
            formRecord = std::max<LONG>(records - 1, 0);
        }
    }
    Neighbours& hosts = context_->Hosts();
    ui::BusyScope busy(hosts.busy);
    context_->OpenProgress();
    if (hosts.grid) hosts.grid.SetUpdateFlag(FALSE);
    if (hosts.form) hosts.form.SetUpdateFlag(FALSE);
    BOOL done = FALSE;
    // Nothing thrown while reading leaves the member: the import fails with
    // its reason and the control stays usable.
    try {
        done = nKind == kImportXmlKind ? ImportXml(path) : ImportText(nKind, fHeader, path);
    } catch (const std::bad_alloc&) {
        if (nKind == kImportXmlKind) context_->Data()->CloseXML();
        done = RefuseFile("メモリが足りないため '" + path + "' を取り込めません。");
    } catch (const std::exception& e) {
        if (nKind == kImportXmlKind) context_->Data()->CloseXML();
        done = RefuseFile("'" + path + "' を取り込めません。" + e.what());
    }
    context_->EndImport();
    if (hosts.grid) hosts.grid.SetUpdateFlag(TRUE);
    if (hosts.form) hosts.form.SetUpdateFlag(TRUE);
    if (form && hosts.form) hosts.form.SetCurrentPos(0, formRecord);
    return done != FALSE;
}

BOOL RecordImport::RefuseFile(const std::string& text) {
    context_->LastError() = text;
    if (context_->ShowsMessages()) ControlModule().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL RecordImport::ImportText(SHORT kind, BOOL header, const std::string& path) {
    Run run(*context_, ShownResult());
    if (!run.result) return FALSE;
    const bool prompts = context_->ShowsMessages();
    run.prompts = prompts;
    TextRecords file(kind);
    const FileProblem problem = file.Open(path);
    if (problem != FileProblem::kNone) return RefuseFile(FileProblemText(problem, path));

    const std::vector<std::string> names = ResultColumnItems(run.result.get());
    std::vector<WORD> mapping;
    Neighbours& hosts = context_->Hosts();
    if (prompts) {
        CMatchingColumnDlg dlg;
        file.ReadFields(dlg.samples);
        if (dlg.samples.size() < names.size()) dlg.samples.resize(names.size());
        dlg.columnNames = names;
        dlg.OnInitDialog();
        DialogRequest request;
        request.templateId = kIddMatchingColumn;
        request.model = &dlg;
        if (!hosts.dialogs || hosts.dialogs->DoModal(request).result != IDOK) {
            return FALSE;
        }
        dlg.OnOK();
        mapping = std::move(dlg.mapping);
        file.Rewind();
    } else {
        for (std::size_t i = 0; i < names.size(); ++i) mapping.push_back(static_cast<WORD>(i));
    }

    run.DropBlankInsertRecord();
    int line = 0;
    std::vector<std::string> fields;
    bool more = true;
    if (header) {
        more = file.ReadFields(fields) && !file.RecordCut();
        ++line;
    }
    while (more) {
        fields.clear();
        if (!file.ReadFields(fields)) break;
        if (hosts.pump) hosts.pump->Pump();
        ++line;
        LONG r = -1;
        run.result->InsertRecord(-1, &r);
        if (r < 0) break;
        const std::size_t before = static_cast<std::size_t>(run.errors.GetSize());
        for (std::size_t c = 0; c < mapping.size(); ++c) {
            if (hosts.pump) hosts.pump->Pump();
            const WORD field = mapping[c];
            if (field == kNoField || field >= fields.size()) continue;
            SHORT code = 0;
            run.result->SetRecordColumnIndex(r, static_cast<LONG>(c), BSTR(fields[field]), &code);
            if (code < 0) {
                run.errors.Add(
                    {code, line, static_cast<int>(c) + 1, ImportErrorMessage(code, fields[field])});
            }
        }
        if (file.RecordCut()) {
            run.errors.Add({kImportCutRecord, line, -1, ImportErrorMessage(kImportCutRecord)});
        }
        const bool failed = static_cast<std::size_t>(run.errors.GetSize()) > before;
        if (!run.Settle(r, failed)) break;
        if (context_->StopRequested()) break;
    }
    run.End();
    return TRUE;
}

BOOL RecordImport::ImportXml(const std::string& path) {
    Run run(*context_, ShownResult());
    if (!run.result) return FALSE;
    // The question, the report and a refused file follow DispMessage as in
    // a text import; the wizard always shows, as the record element has no
    // default.
    run.prompts = context_->ShowsMessages();
    IVantorData* data = context_->Data();
    Neighbours& hosts = context_->Hosts();
    ComPtr<IDispatch> element;
    data->OpenXML(BSTR(path), element.put());
    if (!element) {
        BSTR text;
        LONG code = 0;
        data->GetLastError(&text, &code);
        return RefuseFile(text.str());
    }
    CXmlImportSheet sheet(hosts.dialogs);
    sheet.recordPage.element = element;
    sheet.columnPage.columnNames = ResultColumnItems(run.result.get());
    sheet.OnInitDialog();
    const INT_PTR answer = sheet.DoModal();
    if (answer != kIdWizFinish) {
        data->CloseXML();
        return TRUE;
    }
    const std::vector<LONG>& mapping = sheet.mapping;
    VARIANT columns;
    columns.vt = VT_ARRAY | VT_I4;
    columns.parray = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(mapping.size()));
    if (!columns.parray) {
        data->CloseXML();
        return FALSE;
    }
    for (LONG i = 0; i < static_cast<LONG>(mapping.size()); ++i) {
        SafeArrayPutElement(columns.parray, &i, &mapping[static_cast<std::size_t>(i)]);
    }
    LONG records = 0;
    data->SetXMLFieldList(sheet.recordPosition, columns, &records);

    run.result->GetRecordNum(&run.count);
    if (records > 0) run.DropBlankInsertRecord();
    for (LONG k = 0; k < records; ++k) {
        if (hosts.pump) hosts.pump->Pump();
        LONG r = -1;
        run.result->InsertRecord(-1, &r);
        if (r < 0) break;
        VARIANT values;
        data->ReadXML(k, &values);
        LONG lower = 0, upper = -1;
        if ((values.vt & VT_ARRAY) && values.parray) {
            SafeArrayGetLBound(values.parray, 1, &lower);
            SafeArrayGetUBound(values.parray, 1, &upper);
        }
        bool failed = false;
        for (LONG i = lower; i <= upper && !failed; ++i) {
            const LONG column = i - lower;
            // A column the wizard gave no item receives no value.
            if (static_cast<std::size_t>(column) >= mapping.size() ||
                mapping[static_cast<std::size_t>(column)] == -1) {
                continue;
            }
            VARIANT value;
            SafeArrayGetElement(values.parray, &i, &value);
            SHORT code = 0;
            const std::string text = TextOf(value);
            run.result->SetRecordColumnIndex(r, column, BSTR(text), &code);
            if (code < 0) {
                run.errors.Add({code, static_cast<int>(k) + 1, static_cast<int>(column) + 1,
                                ImportErrorMessage(code, text)});
                failed = true;
            }
        }
        if (!run.Settle(r, failed)) break;
        if (context_->StopRequested()) break;
    }
    run.End();
    data->CloseXML();
    return TRUE;
}

}  // namespace designer::importing
