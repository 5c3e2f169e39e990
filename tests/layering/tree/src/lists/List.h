#pragma once
// #include "app/MainFrame.h" in a comment is no include
#include "chart/Chart.h"
#include "List.h"
