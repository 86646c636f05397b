#include "split_jobs.h"

#include <platform/files/posix_file.h>

#include <vector>

#include "../core/form1.hpp"
#include "core/form1.hpp"
