#pragma once

#include <QString>
#include <variant>

#include "maintenance/transfer/CsvReader.h"
#include "maintenance/transfer/Formats.h"
#include "maintenance/transfer/TransferRecord.h"

namespace tessavo::maintenance::transfer {

// Why a row cannot be stored.
struct RowRefusal {
    QString reason;
};

// Reads the rows of one manager's file as records: the category from the group or folder (its
// last path element below the format's root group), else the format's source category, one per
// source ("Chrome导入", ...), so that a browser's export lands in one category; the title from the entry's name, else
// the web address's host. Notes of other managers are stored with CR LF line breaks, as the editor stores them; our own
// files are taken exactly as they stand.
class RowReader {
public:
    RowReader(Format format, const CsvRecord& header);

    std::variant<TransferRecord, RowRefusal> read(const CsvRecord& row) const;

private:
    QString field(const CsvRecord& row, Carries carries) const;
    TransferRecord foreignRecord(const CsvRecord& row) const;

    const FormatInfo& info_;
    std::vector<std::string> columns_;
};

// The host of a web address, also of one written without a scheme; empty when there is none.
QString hostOf(const QString& address);

}  // namespace tessavo::maintenance::transfer
