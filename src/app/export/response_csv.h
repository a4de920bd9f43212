#pragma once

#include <string>

#include "model/response.h"

namespace modal {

// The response's rows as CSV: header "t,x,u", then the initial row and one row per step,
// each stored value with "." and nine significant digits ("%.9g" whatever the locale),
// which read back to the same float.
std::string ResponseCsv(const Response& response);

}  // namespace modal
