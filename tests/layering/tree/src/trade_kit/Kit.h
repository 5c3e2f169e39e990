#pragma once
#include "ui/Page.h"
#include "chart/Chart.h"
#include "orders/Order.h"
