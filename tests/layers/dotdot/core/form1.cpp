#include "form1.h"

#include "../split/split_jobs.h"
