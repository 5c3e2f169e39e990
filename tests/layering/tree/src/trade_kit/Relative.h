#pragma once
#include "../chart/Chart.h"
#include "../orders/Order.h"
