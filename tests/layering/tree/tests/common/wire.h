/*
 * Defines the struct that TradeDataEngine names as a friend, so its members could reach the
 * engine's private ones.
 */
#pragma once
#include "trade/socket_thread.h"
struct WTEngineWireForTests {};
