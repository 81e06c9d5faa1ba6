// Writing an option's value into the caller's buffer for GetOption.
#pragma once

#include "db/driver/DriverInterface.h"

#include <cstdint>
#include <string>

namespace fbdriver {

db::SQLResult WriteNumber(std::int32_t number, void* value, std::int32_t maxLength,
                          std::int32_t* length);
db::SQLResult WriteNumber64(std::int64_t number, void* value, std::int32_t maxLength,
                            std::int32_t* length);
db::SQLResult WriteText(const std::string& text, void* value, std::int32_t maxLength,
                        std::int32_t* length);

} // namespace fbdriver
