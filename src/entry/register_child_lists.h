// The child-list form and the code pickers, by class name.
#pragma once

namespace tovu {

class Application;

// Registers w_selectfl, w_dfjhxx_choice and w_multi_input so that the forms
// of every subsystem can open them by name.
void registerChildListWindows(Application& app);

} // namespace tovu
