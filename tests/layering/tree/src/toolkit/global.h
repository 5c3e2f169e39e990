#pragma once
#include "foundation/object.h"
