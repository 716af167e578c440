#pragma once

#include <string>

// Every byte value a text can hold, once each, in order.
inline std::string AllBytesFrom1To255()
{
    std::string Bytes;
    for (int Byte = 1; Byte <= 255; ++Byte)
        Bytes += static_cast<char>(Byte);
    return Bytes;
}
