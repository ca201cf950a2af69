// The query window's year range chosen on screen, as the clerk picks it
// (again): the two year pickers typed into, which lets 查找 be clicked.
#pragma once

#include <string>

#include "front_end.h"
#include "query/w_query.h"

namespace tovu::bench {

inline void chooseYears(Screen& screen, w_query& q, const std::string& from, const std::string& to)
{
    screen.ui.act([&] {
        q.dw_yy.typeText(1, "yyear", from);
        q.dw_yy.acceptText();
        q.dw_yy1.typeText(1, "yyear", to);
        q.dw_yy1.acceptText();
    });
    Screen::pump();
}

} // namespace tovu::bench
