#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "maintenance/transfer/CsvWriter.h"

// The comma-separated files of the password managers we move records to and from. Each format is
// one table: its name, its header column by column with what each column carries, how its lines
// are written and where its records land; reading and writing both follow that table.
namespace tessavo::maintenance::transfer {

enum class Format { Tessavo, KeePassXC, Bitwarden, Chrome, Firefox };

// What a column carries: one of the record's fields, the time of the export, or nothing of ours
// (an export writes the column's fixed text there).
enum class Carries { Nothing, Category, Title, Address, Account, Password, Notes, UseCount, ExportTime };

enum class Presence {
    Required,   // written by this program; a file of that manager must hold it
    Omissible,  // written by this program; older versions of the manager leave it out
    Tolerated,  // not written; a file of that manager may hold it
};

struct Column {
    const char* name;
    Carries carries;
    const char* fixed = "";  // what an export writes in a column that carries nothing
    Presence presence = Presence::Required;
};

struct FormatInfo {
    Format format;
    const char* name;  // as the command line names it
    CsvStyle style;
    bool exportable;
    // The category of a record whose file names no group for it; none for our own files, whose
    // every field is taken exactly as it stands.
    const char* sourceCategory;
    // The first element of every group path, the manager's root group, which names no category.
    const char* rootGroup;
    std::vector<Column> columns;  // in the order an export writes them
};

const FormatInfo& formatInfo(Format format);
// The format with this command-line name; none for an unknown name.
std::optional<Format> formatNamed(const QString& name);
// Every command-line name, joined by "|", for messages.
QString formatNames(bool exportableOnly);

// The header an export of this format writes.
std::vector<std::string> headerOf(const FormatInfo& info);
// The column that carries this field; nullptr when the format has none.
const char* columnCarrying(const FormatInfo& info, Carries field);

// The format whose file starts with this header: it holds every column the format requires,
// each once, and no column the format does not know. None when no format matches.
std::optional<Format> recogniseHeader(const std::vector<std::string>& header);

}  // namespace tessavo::maintenance::transfer
