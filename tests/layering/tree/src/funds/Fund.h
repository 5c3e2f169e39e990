#pragma once
#include "trade_window/Kit.h"
#include "orders/Order.h"
