#pragma once
#include "./Popup.h"
#include "../popups/Popup.h"
#include "ui/../toolkit/global.h"
#include "trade_kit/../orders/Order.h"
