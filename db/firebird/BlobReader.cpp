/*
 * Reads one blob into memory through the OO interface: it opens the blob and appends each segment
 * to a vector until the client reports no more data.
 */
#include "db/firebird/BlobReader.h"

namespace fbdriver {

using namespace Firebird;

std::vector<unsigned char> ReadBlob(IAttachment* att, ITransaction* tra, ISC_QUAD id,
                                    ThrowStatusWrapper* status) {
    IBlob* blob = att->openBlob(status, tra, &id, 0, nullptr);
    std::vector<unsigned char> content;
    try {
        unsigned char segment[32768];
        for (;;) {
            unsigned length = 0;
            const int result = blob->getSegment(status, sizeof segment, segment, &length);
            // The ThrowStatusWrapper turns errors into exceptions, so any other result here is the
            // end of the data.
            if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT) break;
            content.insert(content.end(), segment, segment + length);
        }
        blob->close(status);
    } catch (...) {
        blob->release();
        throw;
    }
    return content;
}

} // namespace fbdriver
