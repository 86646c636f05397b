#pragma once
#include "../platform/files/posix_file.h"
