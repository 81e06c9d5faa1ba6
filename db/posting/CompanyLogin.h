// What the company connection is opened with: the company's database name,
// the user name and the password, written into Params as the window's
// company field writes them.
#pragma once

#include "db/components/ParamList.h"

#include <string>
#include <string_view>

namespace db {

struct CompanyLogin {
    std::string database;
    std::string userName;
    std::string password;
};

// The database is server + "/datos/" + company + "/talvora.fdb", joined as
// they are: nothing is trimmed or tested, so an empty server gives a name
// that begins with "/datos/".
CompanyLogin MakeCompanyLogin(std::string_view server, std::string_view company,
                              std::string userName, std::string password);

// Sets "Database", "User_Name" and the lower-case "password", in this order.
void WriteLogin(ParamList& params, const CompanyLogin& login);

// True when `params` hold exactly this login.
bool HoldsLogin(const ParamList& params, const CompanyLogin& login);

} // namespace db
