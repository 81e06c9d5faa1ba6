// Result types that came with Firebird 4 (INT128 and the NUMERIC/DECIMAL
// above 18 digits it holds, DECFLOAT, TIME and TIMESTAMP WITH TIME ZONE),
// read in forms the client dataset already has: the exact decimal as text,
// the time in the session's time zone, as the server's legacy binding gives.
// A Firebird 4 client describes them and the cursor asks for those forms; an
// older client cannot describe them, so the attach asks the server to send
// those forms instead.
#pragma once

#include "db/firebird/ClientLibrary.h"

#include <firebird/Interface.h>

namespace fbdriver {

// A read form: the type and length to ask for in place of the described one.
struct ReadForm {
    unsigned sqlType;
    unsigned length;
};

// The form a column of this type (without the null bit) is read in; false
// for the types read as described.
bool NewerTypeForm(unsigned sqlType, ReadForm* form);

// The output metadata with every column of a newer type in its read form;
// null when there is no such column. Throws FbException.
Firebird::IMessageMetadata* InReadForms(Firebird::IMessageMetadata* meta,
                                        Firebird::ThrowStatusWrapper* status);

// True for a client library older than Firebird 4.
bool PredatesNewerTypes(const ClientLibrary& client);

// The attach option, and its value, that has a Firebird 4 server send the
// newer types in their read forms; earlier servers skip options they do not
// know. Text rather than the legacy BIGINT and DOUBLE PRECISION, which would
// overflow or lose digits.
inline constexpr unsigned char kDpbSetBind = 93;
inline constexpr const char* kReadFormBinding =
    "INT128 TO VARCHAR; DECFLOAT TO VARCHAR; TIME ZONE TO LEGACY";

} // namespace fbdriver
