// One posting through the same components as the window: the company
// connection, then the statement on the client dataset's result path.
#pragma once

#include <cstddef>
#include <string>

namespace cli {

// Every text is 8-bit Windows-1252, as the window's fields hand them over.
struct PostingRequest {
    std::string server;
    std::string user;
    std::string password;
    std::string company;
    std::string startDate;  // short-date text
    std::string endDate;    // short-date text
    std::string prefix;
};

// The number of rows the posting procedure returned. Errors leave as
// common::Exception with the database layer's composed text.
std::size_t RunPosting(const PostingRequest& request);

} // namespace cli
