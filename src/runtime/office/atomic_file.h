// Writing a file so that a failure leaves no partial file behind: the content
// goes to a new temporary file in the target's folder, which replaces the
// target by a rename only when it is complete.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/office/table.h"

namespace tovu::office {

// Creates an empty temporary file next to `target`, lets `produce` write the
// whole content to it by its path, and renames it to `target`. When the
// temporary file cannot be made, `produce` fails or throws, or the rename
// fails, the temporary file is removed, the target is left as it was, and the
// failure names the target.
Status writeAtomically(const std::string& target,
                       const std::function<Status(const std::string& tempPath)>& produce);

// The bytes as the whole content of `target`, written as above.
Status writeFileAtomically(const std::string& target, std::string_view bytes);

} // namespace tovu::office
