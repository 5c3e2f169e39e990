#pragma once
#include "sim/trade/reply_blocks.h"
