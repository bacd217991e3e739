// A short name for the bytes of a file, to tell whether a file beside it
// was written for these very bytes: their CRC-32 and their length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "1c291ca3-5120": the CRC-32 in eight hexadecimal digits, then the length.
std::string digest(std::string_view bytes);

// The same name for bytes that come in pieces (a file read piece by piece).
class Digester {
  public:
    Digester();
    void add(std::string_view piece);
    std::string text() const;

  private:
    unsigned long m_crc;
    uint64_t m_size = 0;
};
