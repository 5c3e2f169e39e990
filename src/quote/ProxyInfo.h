#pragma once
// The system HTTP proxy settings as the quote connection last read them.
#include <cstdint>
#include <string>

struct ProxyInfo {
    int8_t proxyEnable = 0;
    int32_t proxyType = 0;
    std::string proxy;  // host; empty stands for none
    int32_t port = 0;
    int8_t authenticated = 0;
    std::string userName;
    std::string passWord;
};
