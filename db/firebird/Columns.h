// Where each column of a result row lies in the fetch buffer, and which
// interface type it is reported as.
#pragma once

#include "db/driver/DriverInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fbdriver {

struct Column {
    std::string name;       // the alias the statement gives it
    unsigned sqlType;       // SQL_TEXT, SQL_LONG, ... without the null bit
    int sqlScale;           // Firebird's: 0 or negative
    unsigned length;        // bytes in the buffer (the text's, for SQL_VARYING)
    unsigned offset;
    unsigned nullOffset;
    bool nullable;
    bool supported;         // false for arrays: no getter reads them
    db::TFieldType fieldType;
    std::uint32_t reportedLength;  // getColumnLength
};

struct RowLayout {
    std::vector<Column> columns;
    unsigned messageLength = 0;
};

// Sets `supported`, `fieldType` and `reportedLength` from the column's type.
void ClassifyColumn(Column& column);

} // namespace fbdriver
