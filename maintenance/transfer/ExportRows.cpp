/*
 * Turns transfer records into the text of a CSV file in one of the known formats: the format's
 * entry gives the columns, quoting and line ending, the header row comes first, then one row per
 * record with each column's field chosen by what it carries.
 */
#include "maintenance/transfer/ExportRows.h"

namespace tessavo::maintenance::transfer {
namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

std::string category(const FormatInfo& info, const TransferRecord& r) {
    const std::string root = info.rootGroup;
    // With a root group the category sits under it, as "Root/邮箱" for KeePassXC; without one it
    // stands alone.
    return root.empty() ? utf8(r.分类) : root + "/" + utf8(r.分类);
}

std::string fieldOf(const FormatInfo& info, const Column& column, const TransferRecord& r, const std::string& time) {
    switch (column.carries) {
        case Carries::Category:
            return category(info, r);
        case Carries::Title:
            return utf8(r.标题);
        case Carries::Address:
            return utf8(r.网址);
        case Carries::Account:
            return utf8(r.帐号);
        case Carries::Password:
            return utf8(r.密码);
        case Carries::Notes:
            return utf8(r.备注);
        case Carries::UseCount:
            return std::to_string(r.统计);
        case Carries::ExportTime:
            return time;
        case Carries::Nothing:
            break;
    }
    // A column that carries nothing writes its fixed text, such as "login" under Bitwarden's type.
    return column.fixed;
}

}  // namespace

std::string exportCsv(const std::vector<TransferRecord>& records, Format format, const QDateTime& exportedAt) {
    const FormatInfo& info = formatInfo(format);
    const std::string time = utf8(exportedAt.toUTC().toString(Qt::ISODate));
    std::string file = csvLine(headerOf(info), info.style);
    std::vector<std::string> fields;
    for (const TransferRecord& record : records) {
        fields.clear();
        // Tolerated columns are skipped here as in headerOf, so each row has as many fields as the
        // header.
        for (const Column& column : info.columns)
            if (column.presence != Presence::Tolerated) fields.push_back(fieldOf(info, column, record, time));
        file += csvLine(fields, info.style);
    }
    return file;
}

}  // namespace tessavo::maintenance::transfer
