// Drives a query for a client dataset and packs its rows.
#pragma once

#include "db/Component.h"

#include <string>

namespace db {

class TSQLQuery;
class DataPacket;

enum TProviderOption { poAllowCommandText = 1 };

class TDataSetProvider : public Component {
public:
    TDataSetProvider(std::string name, TSQLQuery* dataSet);
    ~TDataSetProvider() override;

    TSQLQuery* DataSet;
    int Options = poAllowCommandText;
};

} // namespace db
