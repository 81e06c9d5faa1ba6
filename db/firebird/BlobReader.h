// Reading a blob whole.
#pragma once

#include <firebird/Interface.h>

#include <vector>

namespace fbdriver {

// Throws FbException.
std::vector<unsigned char> ReadBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra,
                                    ISC_QUAD id, Firebird::ThrowStatusWrapper* status);

} // namespace fbdriver
