// Opening the company connection when its module cannot be used.
#pragma once

#include "common/Exception.h"
#include "db/components/TSQLConnection.h"

#include <string>

inline std::string OpenError(db::TSQLConnection& connection) {
    try {
        connection.Open();
    } catch (const common::EDatabaseError& error) {
        return error.Message();
    }
    return "no error";
}
