#pragma once

#include <string>

#include "core/form1.h"

namespace vorpa {

// Joins a classic piece set from its first piece NAME.0 into the file its
// header names. A header without its four markers in the first 280 bytes, or
// naming no usable bare file name, is refused with a message.
bool pegavorpaori(Form1& form, const std::string& path);

}  // namespace vorpa
