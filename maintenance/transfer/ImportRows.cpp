/*
 * Turns the rows of an imported file into records by the format table: each field is found by its
 * column name in the file's own header, so the file's column order does not matter and a column it
 * lacks reads as empty. Our own files are copied field by field with the use count checked; rows
 * of other managers get a category and a title derived from group, source and address. On both
 * paths a row with a NUL in any text field is refused.
 */
#include "maintenance/transfer/ImportRows.h"

#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <optional>

#include "store/RecordFields.h"

namespace tessavo::maintenance::transfer {
namespace {

// The last element of a group path below the manager's root group.
QString groupCategory(const FormatInfo& info, const QString& path) {
    // SkipEmptyParts drops the empty pieces around slashes: with a root group, "Root/Work/Mail"
    // gives Mail, while "Root" alone or "" gives empty and the caller falls back to the source
    // category; with no root group nothing is dropped.
    QStringList elements = path.split(u'/', Qt::SkipEmptyParts);
    if (*info.rootGroup != '\0' && !elements.isEmpty()) elements.removeFirst();
    return elements.isEmpty() ? QString() : elements.last();
}

// A use count as our own export writes it: decimal digits only; an empty field counts 0.
std::optional<qint64> useCountOf(const QString& text) {
    if (text.isEmpty()) return 0;
    // At most 18 digits, so toLongLong cannot overflow qint64 as 19 nines would; a sign, space or
    // point refuses the field: "12" gives 12, "-3" and "1.5" give none.
    const bool digitsOnly =
        text.size() <= 18 && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digitsOnly) return std::nullopt;
    return text.toLongLong();
}

bool holdsNul(const TransferRecord& record) {
    const QString* const fields[] = {&record.分类, &record.标题, &record.网址,
                                     &record.帐号, &record.密码, &record.备注};
    return std::any_of(std::begin(fields), std::end(fields),
                       [](const QString* f) { return f->contains(QChar(u'\0')); });
}

}  // namespace

QString hostOf(const QString& address) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) return {};
    const QString host = QUrl(trimmed).host();
    if (!host.isEmpty() || trimmed.contains(QStringLiteral("://"))) return host;
    return QUrl(QStringLiteral("http://") + trimmed).host();
}

RowReader::RowReader(Format format, const CsvRecord& header) : info_(formatInfo(format)), columns_(header.fields) {}

QString RowReader::field(const CsvRecord& row, Carries carries) const {
    const char* const column = columnCarrying(info_, carries);
    if (column == nullptr) return {};
    // The column is looked up by name in the file's header, not by its place in the format table.
    const auto at = std::find(columns_.begin(), columns_.end(), column);
    if (at == columns_.end()) return {};
    return QString::fromStdString(row.fields[static_cast<std::size_t>(at - columns_.begin())]);
}

TransferRecord RowReader::foreignRecord(const CsvRecord& row) const {
    TransferRecord record;
    // The address is read first because the title falls back to its host when the entry has no
    // name.
    record.网址 = field(row, Carries::Address);
    const QString group = groupCategory(info_, field(row, Carries::Category));
    // A site's host would make one category per record: a browser's 300 passwords, 300 categories.
    record.分类 = !group.isEmpty() ? group : QString::fromUtf8(info_.sourceCategory);
    const QString name = field(row, Carries::Title);
    record.标题 = name.isEmpty() ? hostOf(record.网址) : name;
    record.帐号 = field(row, Carries::Account);
    record.密码 = field(row, Carries::Password);
    record.备注 = store::notesWithWindowsLineBreaks(field(row, Carries::Notes));
    return record;
}

std::variant<TransferRecord, RowRefusal> RowReader::read(const CsvRecord& row) const {
    TransferRecord record;
    // A null source category marks our own format: its fields are stored exactly as read, and only
    // it carries a use count.
    if (info_.sourceCategory == nullptr) {
        record.分类 = field(row, Carries::Category);
        record.标题 = field(row, Carries::Title);
        record.网址 = field(row, Carries::Address);
        record.帐号 = field(row, Carries::Account);
        record.密码 = field(row, Carries::Password);
        record.备注 = field(row, Carries::Notes);
        const QString useCount = field(row, Carries::UseCount);
        const auto count = useCountOf(useCount);
        if (!count)
            return RowRefusal{QStringLiteral("the use count \"%1\" is not a whole number of 0 or more").arg(useCount)};
        record.统计 = *count;
    } else {
        record = foreignRecord(row);
    }
    // Checked after both paths, so a NUL from a foreign file is refused too.
    if (holdsNul(record)) return RowRefusal{QStringLiteral("a field holds a NUL character, which cannot be stored")};
    return record;
}

}  // namespace tessavo::maintenance::transfer
