#pragma once
bool WT_SendNetAsk(const unsigned char* data, int length);
