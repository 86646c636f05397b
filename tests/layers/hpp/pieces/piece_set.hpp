#pragma once
#include "join/pro_joiner.h"
