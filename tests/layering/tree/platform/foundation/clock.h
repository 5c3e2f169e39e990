#pragma once
#include <bench/common/timer.h>
