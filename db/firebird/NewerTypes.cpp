#include "db/firebird/NewerTypes.h"

namespace fbdriver {

using namespace Firebird;

namespace {

// Firebird 4's codes, spelt out: a build on Firebird 3's headers lacks them.
constexpr unsigned kTimestampTzEx = 32748;
constexpr unsigned kTimeTzEx = 32750;
constexpr unsigned kInt128 = 32752;
constexpr unsigned kTimestampTz = 32754;
constexpr unsigned kTimeTz = 32756;
constexpr unsigned kDec16 = 32760;
constexpr unsigned kDec34 = 32762;

// Room for any INT128 with its sign, point and leading zero, and for any
// DECFLOAT(34) in the server's notation ("-1.234...E-6143", "0.000001...").
constexpr unsigned kDecimalTextLength = 64;

// The type and length to ask for in place of the described one.
struct ReadForm {
    unsigned sqlType;
    unsigned length;
};

// False for the types read as described.
bool NewerTypeForm(unsigned sqlType, ReadForm* form) {
    switch (sqlType) {
    case kInt128:
    case kDec16:
    case kDec34:
        *form = {SQL_VARYING, kDecimalTextLength};
        return true;
    case kTimeTz:
    case kTimeTzEx:
        *form = {SQL_TYPE_TIME, sizeof(ISC_TIME)};
        return true;
    case kTimestampTz:
    case kTimestampTzEx:
        *form = {SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP)};
        return true;
    default:
        return false;
    }
}

} // namespace

IMessageMetadata* InReadForms(IMessageMetadata* meta, ThrowStatusWrapper* status) {
    const unsigned count = meta->getCount(status);
    IMetadataBuilder* builder = nullptr;
    try {
        for (unsigned i = 0; i < count; ++i) {
            const unsigned type = meta->getType(status, i);
            ReadForm form{};
            if (!NewerTypeForm(type & ~1u, &form)) continue;
            if (!builder) builder = meta->getBuilder(status);
            // setType takes the null bit from the type it is given
            builder->setType(status, i, form.sqlType | (type & 1u));
            builder->setLength(status, i, form.length);
            builder->setScale(status, i, 0);
            builder->setSubType(status, i, 0);
        }
        if (!builder) return nullptr;
        IMessageMetadata* read = builder->getMetadata(status);
        builder->release();
        return read;
    } catch (...) {
        if (builder) builder->release();
        throw;
    }
}

} // namespace fbdriver
