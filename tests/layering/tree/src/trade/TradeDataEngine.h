#pragma once
class TradeDataEngine {
    friend struct WTEngineWireForTests;
};
