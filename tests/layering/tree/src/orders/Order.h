#pragma once
#include "trade_window/Kit.h"
#include "chart/Chart.h"
