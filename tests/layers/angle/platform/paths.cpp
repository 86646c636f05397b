#include <core/titles.h>

#include <string>
