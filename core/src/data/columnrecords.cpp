/*
 * Builds one fixed-size byte record per command column, for servers that need column descriptions
 * with a query. ColumnRecords sizes a buffer for every column, reads each column's attributes and
 * its optional setting, and hands them to PutColumnRecord. PutColumnRecord fills the record's slot
 * with little-endian 16-bit fields, single bytes and the item text.
 */
#include "data/columnrecords.h"

#include <algorithm>
#include <cstring>

#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "text/encoding.h"
#include "zan/zan.h"

namespace vdata {

namespace {

// Low byte first: 0x1234 is written as 34 12.
void Put16(BYTE* out, std::uint16_t value) {
    out[0] = static_cast<BYTE>(value & 0xFF);
    out[1] = static_cast<BYTE>(value >> 8);
}

}  // namespace

void PutColumnRecord(BYTE* out, const ColumnRecordValues& v) {
    std::memset(out, 0, kZanColumnRecord);
    Put16(out + kZanColumnRecordType, static_cast<std::uint16_t>(v.type));
    // Only the low 16 bits survive: a length of 70000 is stored as 4464.
    Put16(out + kZanColumnRecordLength, static_cast<std::uint16_t>(v.length & 0xFFFF));
    Put16(out + kZanColumnRecordScale, static_cast<std::uint16_t>(v.scale));
    out[kZanColumnRecordDisplay] = static_cast<BYTE>(v.display & 0xFF);
    out[kZanColumnRecordOperator] = static_cast<BYTE>(v.op & 0xFF);
    out[kZanColumnRecordFunction] = static_cast<BYTE>(v.function & 0xFF);
    // The field keeps its terminating zero: a longer item is cut, never
    // written past the field.
    constexpr std::size_t kItemBytes = kZanColumnRecordItemField - 1;
    const std::string item = Utf8ToCp932Lossy(Cp932Truncate(v.item, kItemBytes));
    // The copy is bounded by the field, even if the converted text comes out longer.
    std::memcpy(out + kZanColumnRecordItem, item.data(), std::min(item.size(), kItemBytes));
}

std::vector<BYTE> ColumnRecords(ICommandInfo* command) {
    LONG count = 0;
    command->GetColumnNum(0, &count);
    // A negative count yields an empty buffer, and the loop below does not run.
    std::vector<BYTE> records(static_cast<std::size_t>(std::max<LONG>(count, 0)) *
                              kZanColumnRecord);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> d;
        command->GetColumn(i, 0, d.put());
        ComPtr<IColumnInfo> column;
        // A skipped column leaves its slot all zeros, because the vector is zero-initialized.
        if (!d || FAILED(d.As(&column))) continue;
        ColumnRecordValues v;
        BSTR item;
        column->get_Type(&v.type);
        column->get_Length(&v.length);
        column->get_Scale(&v.scale);
        column->get_Display(&v.display);
        column->get_ColumnItem(&item);
        v.item = item.view();
        ComPtr<IDispatch> s;
        ComPtr<IColumnSetting> setting;
        // Without a usable setting, op and function stay 0.
        if (SUCCEEDED(column->GetSetting(s.put())) && s && SUCCEEDED(s.As(&setting))) {
            setting->get_Operator(&v.op);
            setting->get_Function(&v.function);
        }
        PutColumnRecord(records.data() + static_cast<std::size_t>(i) * kZanColumnRecord, v);
    }
    return records;
}

}  // namespace vdata
