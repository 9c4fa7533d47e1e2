/*
 * Turns a stored query command into a CommandModel, then checks and describes that model.
 * LoadFlatCommand parses the flat file bytes, converts its CP932 texts to UTF-8 and lays out the
 * first command's owners, tables, listed columns, setting slots and joins by index. CompoundModel
 * instead builds a model from a stored command and optional per-column NEC descriptions.
 * ApplyConditionValues then overrides runtime condition values, CheckCountQuery and CheckLockQuery
 * decide whether a query kind can use the model, and ModelEntries with DescribeModelNames map
 * displayed slots to result columns. OwnerOf and ColumnName answer with a shared empty name for
 * any index out of range.
 */
#include "zan/querymodel.h"

#include <algorithm>
#include <map>

#include "dbcommon/literals.h"
#include "text/encoding.h"
#include "zan/flatfiles.h"
#include "zan/zan.h"

namespace zan {

namespace {

// The parser hands text over as the file's CP932, already checked.
std::string Utf8(std::string_view cp932) {
    // A failed conversion yields an empty string rather than an error.
    return Cp932ToUtf8(cp932).value_or(std::string());
}

// Shared empty result that OwnerOf and ColumnName can return by reference for out-of-range
// indexes.
const std::string kNoName;

// NEC RDB's decimal types: UDEC, PDEC, NUDC, NPDC and MNY.
constexpr std::int16_t kNecDecimalTypes[] = {5, 6, 9, 10, 19};

SettingSlot SlotOf(const legacy::FlatColumn& block) {
    SettingSlot s;
    s.table = block.table;
    s.column = block.column;
    s.type = block.type;
    s.length = block.length;
    s.scale = block.scale;
    s.use = block.use;
    s.display = block.display;
    s.group = block.group;
    s.groupOperator = block.groupOperator;
    s.distinct = block.distinct;
    s.orConnector = block.andOr;
    s.sort = block.sort;
    s.function = block.operatorOrFunction;
    s.groupExpression = Utf8(block.groupItem);
    s.groupValue = Utf8(block.groupOperatorParam);
    s.functionOperand = Utf8(block.operatorParam);
    s.heading = Utf8(block.columnItem);
    s.references = block.references;
    s.lines.reserve(block.lines.size());
    for (const legacy::FlatConditionLine& l : block.lines) {
        s.lines.push_back({l.andOr, l.parentheses, l.op, l.variable, Utf8(l.param)});
    }
    return s;
}

}  // namespace

const std::string& CommandModel::OwnerOf(std::uint16_t table) const {
    if (table >= tables.size()) return kNoName;
    const std::uint16_t owner = tables[table].owner;
    return owner < owners.size() ? owners[owner] : kNoName;
}

const std::string& CommandModel::ColumnName(const SettingSlot& slot) const {
    if (slot.table >= tables.size()) return kNoName;
    const std::vector<ModelColumn>& columns = tables[slot.table].columns;
    return slot.column < columns.size() ? columns[slot.column].name : kNoName;
}

std::int32_t LoadFlatCommand(const DriverTraits& driver, std::string_view bytes,
                             std::string_view name, CommandModel* out) {
    legacy::FlatFile file;
    if (const std::int32_t r = ParseFlatCommand(driver, bytes, name, &file); r != ZAN_OK) return r;
    const legacy::FlatCommand& command = file.commands.front();

    CommandModel m;
    m.userSql = command.kind != 0;
    m.name = Utf8(command.name);
    // Owner names are read without their padding, as the command model reads them.
    for (const std::string& o : file.owners) m.owners.push_back(Utf8(legacy::WithoutPadding(o)));
    m.tables.reserve(file.tables.size());
    for (const legacy::FlatTable& t : file.tables) {
        ModelTable table;
        table.name = Utf8(t.name);
        table.owner = t.owner;
        // One entry more than the column count, so column numbers 0 through t.columns index the
        // vector directly.
        table.columns.resize(static_cast<std::size_t>(t.columns) + 1);
        m.tables.push_back(std::move(table));
    }
    // The parser has checked that every entry names a column of its table.
    for (const legacy::FlatListedColumn& c : file.columns) {
        m.tables[c.table].columns[c.column].name = Utf8(c.name);
    }
    // Slots are sized from the driver's layout, so each block's slot number addresses its own
    // position, and positions that no block fills stay default slots.
    m.slots.resize(FlatLayout(driver).mapV3);
    if (m.userSql) {
        m.sqlText = Utf8(command.userSql);
        *out = std::move(m);
        return ZAN_OK;
    }

    m.note = command.note;
    for (const legacy::FlatColumn& block : command.columns) {
        SettingSlot slot = SlotOf(block);
        // A slot in use must name a column the statement can be written with.
        if (slot.use != 0 && m.ColumnName(slot).empty()) return ZAN_FILE_ERROR;
        // Blocks are read in stored order, so lastDisplayed ends one past the last displayed block
        // met; a displayed block in slot 4 gives 5.
        if (slot.display == 1) m.lastDisplayed = block.slot + 1;
        // at() throws std::out_of_range for a slot number beyond the layout instead of writing
        // past the vector.
        m.slots.at(block.slot) = std::move(slot);
    }
    m.joins = command.joins;
    for (const legacy::FlatJoin& j : command.joins) {
        ModelTable& table = m.tables[j.table];
        // A join must sit on a named column; the marks let CheckLockQuery and the select builder
        // find join columns table by table.
        if (table.columns[j.column].name.empty()) return ZAN_FILE_ERROR;
        table.hasJoins = true;
        table.columns[j.column].join = j.join;
    }
    *out = std::move(m);
    return ZAN_OK;
}

std::int32_t ReadFlatCommandModel(const DriverTraits& driver, const char* path,
                                  std::string_view name, CommandModel* out) {
    std::string bytes;
    if (const std::int32_t r = ReadLockedFile(path, &bytes); r != ZAN_OK) return r;
    return LoadFlatCommand(driver, bytes, name, out);
}

CommandModel CompoundModel(const DriverTraits& driver, const ZanStoredCommand& command,
                           const ZanNecColumn* nec) {
    CommandModel m;
    m.compound = true;
    m.userSql = command.userSql != 0;
    m.compoundCountByRows = command.countByRows != 0;
    const std::string_view sql = command.sql ? command.sql : "";
    if (m.userSql) {
        m.sqlText = sql;
        m.slots.resize(FlatLayout(driver).mapV3);
        return m;
    }
    m.compoundSql = sql;
    m.compoundColumns = command.columns;
    // Enough slots for every compound column, even when there are more columns than the layout
    // size.
    m.slots.resize(std::max<std::size_t>(FlatLayout(driver).mapV3, command.columns));
    for (std::uint32_t i = 0; i < command.columns; ++i) {
        SettingSlot& s = m.slots[i];
        s.use = 1;
        s.display = 1;
        if (!nec) continue;
        s.type = static_cast<std::uint16_t>(nec[i].type);
        std::int32_t length = nec[i].length;
        // Decimal values take a sign and a point beside their digits.
        if (std::find(std::begin(kNecDecimalTypes), std::end(kNecDecimalTypes), nec[i].type) !=
            std::end(kNecDecimalTypes)) {
            // A decimal of length 7 becomes 9; the sum is then clamped into the 16-bit range.
            length += 2;
        }
        s.length = static_cast<std::uint16_t>(std::clamp(length, 0, 0xFFFF));
        s.scale = static_cast<std::uint16_t>(nec[i].scale);
        s.display = nec[i].display;
        s.function = nec[i].function;
    }
    // This covers every compound column, but ModelEntries still skips used slots whose display
    // from nec is not 1.
    m.lastDisplayed = command.columns;
    return m;
}

bool ApplyConditionValues(const DriverTraits& driver, const char* values, CommandModel* model) {
    if (!values) return true;
    const std::string_view text(values);
    // Longest value allowed, in CP932 bytes.
    const std::size_t lineBytes = FlatLayout(driver).Expression() - 1;
    std::size_t pos = 0;
    // Values come from the tab-separated text in slot order, then line order, one per runtime
    // line: for "12\t\tABC" the first runtime line gets 12, the second keeps its stored value and
    // the third gets ABC.
    for (SettingSlot& slot : model->slots) {
        if (slot.use == 0) continue;
        for (ConditionLine& line : slot.lines) {
            if (line.runtime != 1) continue;
            // The text ended before this line took anything: it and every
            // later line keep their stored values.
            if (pos >= text.size()) return true;
            const std::size_t tab = text.find('\t', pos);
            const std::string_view value = text.substr(
                pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos);
            if (!value.empty()) {
                // A false result leaves the earlier lines already updated.
                if (Cp932ByteCount(value) > lineBytes) return false;
                // Operators below kQuotedEqual write the value unquoted, so the value must be a
                // bare number.
                if (line.op < kQuotedEqual && !sql::IsBareNumber(value)) return false;
                line.value = value;
            }
            // The last field has been used, so the remaining runtime lines keep their values.
            if (tab == std::string_view::npos) return true;
            pos = tab + 1;
        }
    }
    return true;
}

bool CheckCountQuery(const CommandModel& model, std::int32_t queryKind) {
    if (queryKind != ZAN_QUERY_COUNT) return true;
    // A count query is refused for user SQL and for any slot with group 4, whether or not that
    // slot is in use.
    if (model.userSql) return false;
    constexpr std::uint8_t kCountDistinctGroup = 4;
    return std::none_of(model.slots.begin(), model.slots.end(),
                        [](const SettingSlot& s) { return s.group == kCountDistinctGroup; });
}

// A lock query needs every used slot on the first used slot's table, no function, group or
// distinct on slots with use 2, and references only to the slot's own table.
bool CheckLockQuery(const CommandModel& model) {
    const SettingSlot* first = nullptr;
    for (const SettingSlot& s : model.slots) {
        if (s.use == 0) continue;
        if (first && s.table != first->table) return false;
        if (!first) first = &s;
        if (s.use == 2 && (s.function != 0 || s.group != 0 || s.distinct != 0)) return false;
        for (const legacy::FlatReference& r : s.references) {
            if (r.IsSet() && r.table != s.table) return false;
        }
    }
    // A join group that two columns carry joins tables.
    std::map<std::uint8_t, int> carriers;
    for (const ModelTable& t : model.tables) {
        if (!t.hasJoins) continue;
        for (const ModelColumn& c : t.columns) {
            if (c.join != 0 && ++carriers[c.join] > 1) return false;
        }
    }
    return true;
}

// With everyBreak every CR and LF is dropped; otherwise only CRLF pairs are, so "a\r\nb\nc"
// becomes "ab\nc", or "abc" with everyBreak.
std::string JoinSqlLines(std::string_view text, bool everyBreak) {
    // UTF-8 never holds a CR or LF inside a character, so no pair needs care.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (everyBreak && (c == '\r' || c == '\n')) continue;
        if (!everyBreak && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

// Walks the slots up to lastDisplayed: an unused slot yields a non-result entry, a used slot with
// display 1 yields a result entry, and other used slots yield nothing.
std::vector<ModelEntry> ModelEntries(const CommandModel& model) {
    std::vector<ModelEntry> entries;
    for (std::size_t i = 0; i < model.lastDisplayed && i < model.slots.size(); ++i) {
        const SettingSlot& s = model.slots[i];
        if (s.use == 0) {
            entries.push_back({i, false});
        } else if (s.display == 1) {
            entries.push_back({i, true});
        }
    }
    return entries;
}

SlotNames NamesOf(const CommandModel& model, const SettingSlot& slot) {
    SlotNames names;
    names.owner = model.OwnerOf(slot.table);
    if (slot.table < model.tables.size()) names.table = model.tables[slot.table].name;
    names.name = model.ColumnName(slot);
    names.title = slot.heading;
    return names;
}

void DescribeModelNames(const CommandModel& model, const ColumnArrays& arrays, bool withOwners) {
    const std::vector<ModelEntry> entries = ModelEntries(model);
    // The array entry is the position in entries, so unused slots still take array positions,
    // which are left unwritten.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].result) continue;
        const auto entry = static_cast<std::uint32_t>(i);
        const SettingSlot& s = model.slots[entries[i].slot];
        const SlotNames names = NamesOf(model, s);
        if (withOwners) arrays.Owner(entry, names.owner);
        // The table name is written only for an in-range table, while owner and column fall back
        // to empty names.
        if (s.table < model.tables.size()) arrays.Table(entry, names.table);
        arrays.Name(entry, names.name);
        arrays.Title(entry, names.title);
    }
}

}  // namespace zan
