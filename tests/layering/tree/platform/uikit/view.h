#pragma once
#include "foundation/object.h"
#include "toolkit/global.h"
