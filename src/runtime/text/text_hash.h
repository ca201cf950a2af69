// The 32-bit hash PostgreSQL's hashtext() gives a text of a deterministic
// collation (Bob Jenkins' lookup3 over its bytes, as a little-endian server
// reads them): a check sum of a set of keys that the server and the program
// both make, the server's part at the cost of a count.
#pragma once

#include <cstdint>
#include <string_view>

namespace tovu::text {

std::int32_t serverTextHash(std::string_view bytes);

} // namespace tovu::text
