/*
 * GetRecords points the query at the command text and parameter names, then packRows opens it if
 * needed, describes its columns and writes up to count rows into a packet. Any exception closes
 * the query. A common::Exception is rethrown as EDatabaseError with trailing blanks and periods
 * trimmed, keeping the driver code when there is one. The query stays open only when the request
 * was filled exactly, so a later call goes on from where it stopped.
 */
#include "db/components/TDataSetProvider.h"

#include "common/Exception.h"
#include "db/packet/PacketWriter.h"
#include "db/components/TSQLConnection.h"
#include "db/components/TSQLQuery.h"

#include <charconv>

namespace db {

TDataSetProvider::TDataSetProvider(std::string name, TSQLQuery* dataSet)
    : Component(std::move(name)), DataSet(dataSet) {}

TDataSetProvider::~TDataSetProvider() = default;

DataPacket TDataSetProvider::GetRecords(int count, const std::string& commandText,
                                        const std::vector<std::string>& paramNames) {
    try {
        // An empty text keeps the query's own text, which poAllowCommandText does not govern.
        if (!commandText.empty() && !(Options & poAllowCommandText))
            throw common::EDatabaseError("CommandText changes are not allowed");
        if (!DataSet)
            throw common::EDatabaseError("Missing DataSet property");
        if (!commandText.empty())
            DataSet->SetSQLText(commandText);
        DataSet->SetParamNames(paramNames);
        return packRows(count);
    } catch (const common::Exception& error) {
        Reset();
        // The driver's code goes along: callers tell a lost link by it.
        const auto* database = dynamic_cast<const common::EDatabaseError*>(&error);
        throw common::EDatabaseError(TrimProviderMessage(error.Message()),
                                     database != nullptr ? database->Code() : 0);
    } catch (...) {
        Reset();
        throw;
    }
}

DataPacket TDataSetProvider::packRows(int count) {
    if (!DataSet->Active())
        DataSet->Open();
    ISQLCursor& cursor = *DataSet->Cursor();
    std::vector<ColumnDescription> columns;
    if (SQLResult rc = DescribeColumns(cursor, columns))
        DataSet->RaiseError(rc, &cursor);
    // Values gives empty when LocaleCode is missing, and LocaleCodeValue turns that into 0.
    const std::string localeCode = DataSet->SQLConnection->Params.Values("LocaleCode");
    PacketWriter writer(std::move(columns), LocaleCodeValue(localeCode));

    int sent = 0;
    // A count of -1 never equals sent, so every row is read. Example: count 10 on 25 rows sends 10
    // and keeps the cursor open; on 7 rows it sends 7 and closes.
    while (!DataSet->Eof() && sent != count) {
        if (SQLResult rc = writer.WriteRow(cursor))
            DataSet->RaiseError(rc, &cursor);
        ++sent;
        DataSet->Next();
    }
    // Only a request that got exactly what it asked for may come back for more.
    if (sent != count)
        DataSet->Close();
    return writer.Finish();
}

void TDataSetProvider::Reset() {
    if (DataSet)
        DataSet->Close();
}

std::string TrimProviderMessage(std::string_view message) {
    std::size_t end = message.size();
    while (end > 0) {
        const auto c = static_cast<unsigned char>(message[end - 1]);
        // Stops at the last byte above space that is not a period, so "Bad value. " becomes "Bad
        // value".
        if (c > ' ' && c != '.')
            break;
        --end;
    }
    return std::string(message.substr(0, end));
}

std::uint32_t LocaleCodeValue(std::string_view localeCode) {
    std::uint32_t value = 0;
    const char* end = localeCode.data() + localeCode.size();
    const auto result = std::from_chars(localeCode.data(), end, value, 16);
    // Parsed as hexadecimal. Text with any non-hex character, or too large for 32 bits, gives 0.
    // Example: "0409" gives 1033; "409x" gives 0.
    return result.ec == std::errc() && result.ptr == end ? value : 0;
}

} // namespace db
