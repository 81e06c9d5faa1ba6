/*
 * Keeps the one settable metadata option, the schema name, and answers the other option queries
 * with fixed values; failures go to error_.
 */
#include "db/firebird/FbMetaData.h"

#include "db/firebird/OptionValue.h"

namespace fbdriver {

using namespace db;

// Only the schema name can be set. Every other option fails, including the ones GetOption answers.
SQLResult FbMetaData::SetOption(TSQLMetaDataOption option, std::intptr_t value) {
    if (option != eMetaSchemaName)
        return error_.Fail(DBXERR_NOTSUPPORTED, "metadata option is read-only");
    // A zero value clears the name.
    schemaName_ = value ? reinterpret_cast<const char*>(value) : "";
    return SQL_SUCCESS;
}

SQLResult FbMetaData::GetOption(TSQLMetaDataOption option, void* value, std::int32_t maxLength,
                                std::int32_t* length) {
    switch (option) {
    case eMetaSchemaName:
        return WriteText(schemaName_, value, maxLength, length);
    case eMetaObjectQuoteChar:
        return WriteText("\"", value, maxLength, length);
    case eMetaSupportsTransaction:
        return WriteNumber(1, value, maxLength, length);
    case eMetaSupportsTransactions:
        // Reports 0, so several transactions at once are not offered.
        return WriteNumber(0, value, maxLength, length);
    }
    return error_.Fail(DBXERR_NOTSUPPORTED, "unknown metadata option");
}

SQLResult FbMetaData::getErrorMessageLen(std::int32_t* length) {
    return error_.MessageLength(length);
}

SQLResult FbMetaData::getErrorMessage(char* message) { return error_.CopyMessage(message); }

} // namespace fbdriver
