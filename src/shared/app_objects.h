// The library's two application objects. Each only names the application
// and holds the standard globals; here those are the Application's own
// members (sqlca, message), which the host creates and connects. Nothing in
// the library refers to either object.
#pragma once

#include <string_view>

namespace tovu {

struct LibraryApplicationObject {
    std::string_view appName;
};

inline constexpr LibraryApplicationObject tovu10_mepa{"tovu10_mepa"};
inline constexpr LibraryApplicationObject tovu_mepa{"tovu_mepa"};

} // namespace tovu
