// Result types that came with Firebird 4 (INT128 and the NUMERIC/DECIMAL
// above 18 digits it holds, DECFLOAT, TIME and TIMESTAMP WITH TIME ZONE),
// read in forms the client dataset already has: the exact decimal as text,
// the time in the session's time zone, as the server's legacy binding gives.
// A Firebird 4 client describes them and the cursor asks for those forms; an
// older client cannot describe them, so the attach has the server send those
// forms instead.
#pragma once

#include <firebird/Interface.h>

namespace fbdriver {

// The output metadata with every column of a newer type in its read form;
// null when there is no such column. Throws FbException.
Firebird::IMessageMetadata* InReadForms(Firebird::IMessageMetadata* meta,
                                        Firebird::ThrowStatusWrapper* status);

// The attach option that binds the newer types, and its values; servers
// before Firebird 4 skip options they do not know. An older client has the
// server send them in their read forms: text rather than the legacy BIGINT
// and DOUBLE PRECISION, which would overflow or lose digits. A newer client
// asks for them as they are, over a server's DataTypeCompatibility setting,
// which would give it those lossy legacy forms (and BOOLEAN as text).
inline constexpr unsigned char kDpbSetBind = 93;
inline constexpr const char* kReadFormBinding =
    "INT128 TO VARCHAR; DECFLOAT TO VARCHAR; TIME ZONE TO LEGACY; BOOLEAN TO NATIVE";
inline constexpr const char* kNativeBinding =
    "INT128 TO NATIVE; DECFLOAT TO NATIVE; TIME ZONE TO NATIVE; BOOLEAN TO NATIVE";

} // namespace fbdriver
