// The Message object: what OpenWithParm hands to the window it opens and
// what CloseWithReturn hands back to the opener.
#pragma once

#include <any>
#include <string>
#include <type_traits>

namespace tovu {

struct Message {
    std::string StringParm;
    double DoubleParm = 0;
    std::any PowerObjectParm;

    void clear()
    {
        StringParm.clear();
        DoubleParm = 0;
        PowerObjectParm.reset();
    }

    // Sets the parameter that fits the value (text, number or any other
    // object) and clears the other two.
    template <class P>
    void set(P&& p)
    {
        clear();
        using D = std::decay_t<P>;
        if constexpr (std::is_convertible_v<P&&, std::string>)
            StringParm = std::string(std::forward<P>(p));
        else if constexpr (std::is_arithmetic_v<D>)
            DoubleParm = static_cast<double>(p);
        else
            PowerObjectParm = std::forward<P>(p);
    }
};

} // namespace tovu
