// Drives a query for a client dataset and packs its rows.
#pragma once

#include "db/components/Component.h"
#include "db/packet/DataPacket.h"

#include <string>
#include <string_view>
#include <vector>

namespace db {

class TSQLQuery;

enum TProviderOption { poAllowCommandText = 1 };

class TDataSetProvider : public Component {
public:
    TDataSetProvider(std::string name, TSQLQuery* dataSet);
    ~TDataSetProvider() override;

    TSQLQuery* DataSet;
    int Options = poAllowCommandText;

    // A client's request: hands the command text (when not empty) and the
    // parameters to the query, opens it and packs up to `count` rows (-1: all),
    // with the column descriptions. A request for all rows closes the query.
    // Errors arrive with trailing blanks, control characters and full stops cut.
    DataPacket GetRecords(int count, const std::string& commandText,
                          const std::vector<std::string>& paramNames);
    // The reset request: closes the query if it is still open.
    void Reset();

private:
    DataPacket packRows(int count);
};

// `message` less the blanks, control characters and full stops at its end.
std::string TrimProviderMessage(std::string_view message);

// The connection's "LocaleCode" read as a hexadecimal number; 0 when absent,
// empty or not a number.
std::uint32_t LocaleCodeValue(std::string_view localeCode);

} // namespace db
