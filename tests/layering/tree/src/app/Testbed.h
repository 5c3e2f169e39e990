#pragma once
#include "../../tests/common/scratch.h"
