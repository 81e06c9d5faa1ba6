/*
 * Builds the company connection's login and moves it into and out of a ParamList; WriteLogin and
 * HoldsLogin use the same three keys, so a list just written holds that login.
 */
#include "db/posting/CompanyLogin.h"

namespace db {

CompanyLogin MakeCompanyLogin(std::string_view server, std::string_view company,
                              std::string userName, std::string password) {
    std::string database(server);
    database += "/datos/";
    database += company;
    // Server "srv" and company "01" give "srv/datos/01/talvora.fdb".
    database += "/talvora.fdb";
    return {std::move(database), std::move(userName), std::move(password)};
}

void WriteLogin(ParamList& params, const CompanyLogin& login) {
    params.SetValue("Database", login.database);
    params.SetValue("User_Name", login.userName);
    params.SetValue("password", login.password);
}

bool HoldsLogin(const ParamList& params, const CompanyLogin& login) {
    return params.Values("Database") == login.database &&
           params.Values("User_Name") == login.userName &&
           params.Values("password") == login.password;
}

} // namespace db
