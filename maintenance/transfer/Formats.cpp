/*
 * Describes each CSV format the transfer tool knows, as one fixed table of columns, and answers
 * questions over it: an entry by its format or name, the names to offer, the header to write, the
 * column holding a field, and which format an imported header belongs to. A column is matched by
 * its exact name, says which record field it carries, gives a fixed text for columns that carry
 * nothing, and says whether an imported header may lack it.
 */
#include "maintenance/transfer/Formats.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <set>

namespace tessavo::maintenance::transfer {
namespace {

constexpr auto kOmissible = Presence::Omissible;

const std::array<FormatInfo, 5>& formats() {
    // Built once on first call; its order decides recogniseHeader's choice when a header would fit
    // two entries, and its first entry is formatInfo's fallback.
    static const std::array<FormatInfo, 5> table{{
        {Format::Tessavo,
         "tessavo",
         {false, "\r\n"},
         true,
         nullptr,
         "",
         {{"分类", Carries::Category},
          {"标题", Carries::Title},
          {"网址", Carries::Address},
          {"帐号", Carries::Account},
          {"密码", Carries::Password},
          {"备注", Carries::Notes},
          {"统计", Carries::UseCount}}},
        // KeePassXC writes every field in quotes and ends its lines with LF.
        {Format::KeePassXC,
         "keepassxc",
         {true, "\n"},
         true,
         "KeePassXC导入",
         "Root",
         {{"Group", Carries::Category},
          {"Title", Carries::Title},
          {"Username", Carries::Account},
          {"Password", Carries::Password},
          {"URL", Carries::Address},
          {"Notes", Carries::Notes},
          {"TOTP", Carries::Nothing, "", kOmissible},
          {"Icon", Carries::Nothing, "0", kOmissible},
          {"Last Modified", Carries::ExportTime, "", kOmissible},
          {"Created", Carries::ExportTime, "", kOmissible}}},
        {Format::Bitwarden,
         "bitwarden",
         {false, "\n"},
         true,
         "Bitwarden导入",
         "",
         {{"folder", Carries::Category},
          {"favorite", Carries::Nothing},
          {"type", Carries::Nothing, "login"},
          {"name", Carries::Title},
          {"notes", Carries::Notes},
          {"fields", Carries::Nothing},
          {"reprompt", Carries::Nothing, "0", kOmissible},
          {"login_uri", Carries::Address},
          {"login_username", Carries::Account},
          {"login_password", Carries::Password},
          {"login_totp", Carries::Nothing},
          {"login_fido2Credentials", Carries::Nothing, "", Presence::Tolerated}}},
        // Chrome's format has no place for the category; Edge writes the same.
        {Format::Chrome,
         "chrome",
         {false, "\n"},
         true,
         "Chrome导入",
         "",
         {{"name", Carries::Title},
          {"url", Carries::Address},
          {"username", Carries::Account},
          {"password", Carries::Password},
          {"note", Carries::Notes, "", kOmissible}}},
        {Format::Firefox,
         "firefox",
         {false, "\n"},
         false,
         "Firefox导入",
         "",
         {{"url", Carries::Address},
          {"username", Carries::Account},
          {"password", Carries::Password},
          {"httpRealm", Carries::Nothing},
          {"formActionOrigin", Carries::Nothing},
          {"guid", Carries::Nothing},
          {"timeCreated", Carries::Nothing},
          {"timeLastUsed", Carries::Nothing},
          {"timePasswordChanged", Carries::Nothing}}},
    }};
    return table;
}

const Column* columnNamed(const FormatInfo& info, const std::string& name) {
    const auto at =
        std::find_if(info.columns.begin(), info.columns.end(), [&](const Column& c) { return name == c.name; });
    return at == info.columns.end() ? nullptr : &*at;
}

bool matches(const FormatInfo& info, const std::vector<std::string>& header) {
    const std::set<std::string> distinct(header.begin(), header.end());
    // A header naming any column twice fits no format.
    if (distinct.size() != header.size()) return false;
    const auto known = [&](const std::string& name) { return columnNamed(info, name) != nullptr; };
    const auto present = [&](const Column& column) {
        return column.presence != Presence::Required || distinct.count(column.name) > 0;
    };
    // Every header name must belong to the format and every Required column must appear, in any
    // order: Chrome's name, url, username, password fits without note, while one unknown name such
    // as "folder" rules Chrome out.
    return std::all_of(header.begin(), header.end(), known) &&
           std::all_of(info.columns.begin(), info.columns.end(), present);
}

}  // namespace

const FormatInfo& formatInfo(Format format) {
    for (const FormatInfo& info : formats())
        if (info.format == format) return info;
    // A format missing from the table gets the first entry, the Tessavo one.
    return formats().front();
}

std::optional<Format> formatNamed(const QString& name) {
    for (const FormatInfo& info : formats())
        if (name == QLatin1String(info.name)) return info.format;
    return std::nullopt;
}

QString formatNames(bool exportableOnly) {
    QStringList names;
    for (const FormatInfo& info : formats())
        if (info.exportable || !exportableOnly) names << QLatin1String(info.name);
    return names.join(u'|');
}

std::vector<std::string> headerOf(const FormatInfo& info) {
    std::vector<std::string> header;
    for (const Column& column : info.columns)
        if (column.presence != Presence::Tolerated) header.emplace_back(column.name);
    return header;
}

const char* columnCarrying(const FormatInfo& info, Carries field) {
    for (const Column& column : info.columns)
        if (column.carries == field) return column.name;
    return nullptr;
}

std::optional<Format> recogniseHeader(const std::vector<std::string>& header) {
    for (const FormatInfo& info : formats())
        if (matches(info, header)) return info.format;
    return std::nullopt;
}

}  // namespace tessavo::maintenance::transfer
