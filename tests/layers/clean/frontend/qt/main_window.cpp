#include "main_window.h"

#include "split/split_jobs.h"
